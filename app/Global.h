#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "data/Database.h"

namespace zendor::ui {
class ComboBox;
}

// The module state and shared procedures every window uses.
namespace zendor::app {

// The workspace and the database file the program works on; set by Main,
// released by Shutdown. Tests set them to their own files.
extern std::unique_ptr<data::Workspace> AppWorkspace;
extern std::unique_ptr<data::Database> AppDatabase;
// The database Null, written into optional columns left blank.
extern QVariant NullValue;

// The key for a new row of the table named by tableKey, from its Seq counter;
// 0 when Seq has no row for the key (Seq is then left unchanged). Engine
// failures pass to the caller.
qint32 NextId(const QString& tableKey);

// Selects the first entry of combo whose item data is id, raising the
// combo's click event; false (selection unchanged) when none carries it.
bool SelectComboItemById(ui::ComboBox* combo, qint32 id);

}  // namespace zendor::app
