#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "data/Database.h"

namespace zendor::ui {
class ComboBox;
struct NumberRules;
}  // namespace zendor::ui

// The module state and shared procedures every window uses.
namespace zendor::shell {

// The workspace and the database file the program works on; set by Main,
// released by Shutdown. Tests set them to their own files.
extern std::unique_ptr<data::Workspace> AppWorkspace;
extern std::unique_ptr<data::Database> AppDatabase;
// The database Null, written into optional columns left blank.
extern QVariant NullValue;

// The key for a new row of the table named by tableKey, from its Seq counter;
// 0 when Seq has no row for the key (Seq is then left unchanged). A counter
// behind its table (a file filled by another tool) never hands out a key in
// use: the key is one above the larger of the counter and the table's
// largest key, and the counter is left naming it. Engine failures pass to
// the caller.
//
// Called inside a write transaction (data::Transaction, see
// InsertWithNewKey), the counter is taken and stored in it, so the key and
// the row it is taken for are saved together or not at all, and a second
// program waits for both. Called outside one, it runs in one of its own.
qint32 NextId(const QString& tableKey);

// Saves a new row with a key of its own: in one write transaction, takes the
// key from NextId(tableKey) and calls insert(key), which writes the row (a
// record set's addNew/update or an execute). Either both are saved or, when
// anything throws, neither (the DbError passes on). Returns the key.
//
// Without its Seq row (another tool deleted it) NextId gives 0, a key that
// is never a new row's (0 is the own company's in Beszállítók): the save is
// refused with a message naming the missing counter, nothing is written,
// and the result is 0. The caller then keeps its window as it was, with
// the typed values.
//
//     const qint32 key = shell::InsertWithNewKey("KésztermékAlapanyag", [&](qint32 key) {
//         shell::AppDatabase->execute("insert into ... values (?, ...)", {key, ...});
//     });
//     if (key == 0) return;  // refused, already said
[[nodiscard]] qint32 InsertWithNewKey(const QString& tableKey,
                                      const std::function<void(qint32)>& insert);

// InsertWithNewKey for a row that a look-up decides on ("one row per pair",
// "not yet among the components"): in the same write transaction, before
// the key is taken, LOOK_UP runs (holding what it reads with
// Database::lockRow on a server) and gives whether the row may be inserted.
// When it gives false nothing is written, no key is taken, nothing is said,
// and the result is 0; so another program doing the same never passes the
// look-up between this one's look-up and its insert.
[[nodiscard]] qint32 InsertWithNewKey(const QString& tableKey, const std::function<bool()>& lookUp,
                                      const std::function<void(qint32)>& insert);

// The program's number text for its number boxes (ui::NumberBox).
const ui::NumberRules& BoxNumberRules();

// Selects the first entry of combo whose item data is id, raising the
// combo's click event; false (selection unchanged) when none carries it.
bool SelectComboItemById(ui::ComboBox* combo, qint32 id);

}  // namespace zendor::shell
