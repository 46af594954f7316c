#pragma once

// The stock ledger: every change of a stock is a numbered document. A draft
// (Tervezet) may be edited or deleted; posting ("Véglegesítés") numbers it,
// writes its lines, its stock moves and the items' KESZLET in one
// transaction; a posted document is never changed, only reversed
// ("Sztornó") by a new document of its type. For every item KESZLET equals
// the sum of its moves (the opening balance is a document too).
//
// Widget-free: the windows and zendor-db use the same procedures on any
// data::Database. Each procedure runs in a write transaction of its own, or
// inside the caller's when one is open (data::Database::inTransaction()).
// Engine failures pass as data::DbError; a refusal by the ledger's rules
// passes as ledger::Refused, whose message a window shows as it stands.
// Either way nothing is written.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

#include "data/Database.h"
#include "data/Transaction.h"

namespace zendor::app::ledger {

// A document's type; its code is stored in TIPUS and starts its number.
enum class DocType {
    Receipt,     // "BE": purchase receipt of raw materials and packaging
    Production,  // "GY"
    Count,       // "LE": stock count
    Correction,  // "KO"
    Opening,     // "NY": opening balance
};
QString typeCode(DocType type);
// The type of a stored code; nullopt for one the ledger does not know.
std::optional<DocType> typeOfCode(const QString& code);

// The kind of an item a line names; its code is stored in TETEL_TIPUS.
enum class ItemKind {
    RawMaterial,      // "A": Alapanyag, A_ID
    Packaging,        // "C": Csomagoló, CS_ID
    FinishedProduct,  // "K": Késztermék, K_ID
};
QString kindCode(ItemKind kind);
std::optional<ItemKind> kindOfCode(const QString& code);

// A document's number: "BE-2027/00001".
QString numberText(DocType type, int year, int serial);

struct Line {
    qint32 id = 0;  // BT_ID of a posted line, TT_ID of a draft's (0 for a new one)
    ItemKind kind = ItemKind::RawMaterial;
    qint32 itemId = 0;
    // In the item's stock unit; on a reversal, a count or a correction signed.
    double quantity = 0;
    QVariant unitPrice;  // net unit price, Null where none
    // The item's VAT category as it stood when the line was saved or posted
    // (the ledger copies it from the item; Null for packaging).
    QVariant vatCategory;
    QVariant lot;         // SARZS, Null where none
    QVariant bestBefore;  // LEJARAT "YYYY-MM-DD", Null where none
    // TERVEZETT of a posted line: what the posting's plan held of it, signed
    // as QUANTITY; Null where none was kept (every draft's line). A line
    // with a plan may move nothing (quantity 0): the plan had an item the
    // run did not use.
    QVariant planned;

    bool operator==(const Line&) const = default;
};

// A draft or a posted document, as stored.
struct Document {
    qint32 id = 0;  // TZ_ID of a draft, BIZ_ID of a posted document
    DocType type = DocType::Receipt;
    QString number;  // empty for a draft
    int year = 0;    // the number's year and serial; 0 for a draft
    int serial = 0;
    QDate date;
    QVariant partnerId;     // B_ID, Null where none
    QString partnerNumber;  // the partner's own document number
    QString receivedBy;     // who received the goods
    QString note;           // Null in the table when empty
    qint32 reverses = 0;    // BIZ_ID of the document it reverses, 0 for none
    QString recordedBy;     // who recorded (posted) it
    QString recordedAt;     // "YYYY-MM-DD HH:MM:SS", empty for a draft
    QList<Line> lines;      // in the order they were entered

    bool isDraft() const { return number.isEmpty(); }
    bool operator==(const Document&) const = default;
};

// A refusal by the ledger's rules (a stock below zero, a reversal of a
// reversal, a draft without lines...): MESSAGE, in Hungarian, names why.
class Refused : public std::runtime_error {
  public:
    explicit Refused(QString message)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

// Runs F in the caller's write transaction, or in one of its own: a
// posting may be one step of a larger write (a draft saved as read, then
// posted).
template <class F>
auto inWrite(data::Database& db, F f) {
    if (db.inTransaction()) {
        return f();
    }
    data::Transaction transaction(db);
    auto result = f();
    transaction.commit();
    return result;
}

// True when DB holds the ledger's tables (a database made before them lacks
// them until `zendor-db upgrade`).
bool isLedgerPresent(data::Database& db);

// --- drafts ---
// Saves DRAFT (its id ignored) with its lines as a new draft; gives its
// TZ_ID. Lines keep their order. The VAT category of each line is copied from
// its item.
qint32 createDraft(data::Database& db, const Document& draft);
// Writes DRAFT (by its id) and replaces its lines. With AS_READ, the draft
// as the caller read it (loadDraft): refused (DbError errc::kRowChanged,
// nothing written) when the stored draft differs from it, another program
// having changed or deleted it meanwhile; without it, only its deletion is
// refused so.
void updateDraft(data::Database& db, const Document& draft, const Document* asRead = nullptr);
// Deletes the draft and its lines; refused (errc::kRowChanged) when it is gone.
void deleteDraft(data::Database& db, qint32 draftId);
// The stored draft; nullopt when there is none.
std::optional<Document> loadDraft(data::Database& db, qint32 draftId);

// --- posting ---
struct Posted {
    qint32 id = 0;   // BIZ_ID
    QString number;  // "BE-2027/00001"
};

// Posts the draft: in one transaction takes the next number of its type in
// the year of its date, inserts the document, its lines and one move per
// line, changes each item's KESZLET by its move (the items in key order),
// and deletes the draft. Refused (Refused, nothing written, no number used)
// when the draft has no line, a line's quantity is 0 (unless it carries a
// plan), an item is gone, or a stock would go below zero (naming each item
// short, what is held and what is needed). With AS_READ, refused
// (errc::kRowChanged) when the stored draft differs from it; a draft already
// gone is refused so too. With LINES, those are posted in place of the
// stored draft's (a production's, with their plan).
Posted postDraft(data::Database& db, qint32 draftId, const QString& recordedBy,
                 const Document* asRead = nullptr, const QList<Line>* lines = nullptr);

// Whether a posting changes KESZLET, or records a change it already holds.
enum class Stock {
    Apply,
    // The moves record what KESZLET already shows (an opening balance, a
    // change another program made): KESZLET is not written, and no stock
    // rule is checked.
    RecordOnly,
    // A count: each line's quantity is the counted stock; the move is its
    // difference from KESZLET as the posting finds it (a line without one is
    // left out), KESZLET is set to the count, and the line stores the move.
    // Nothing is posted (id 0) when no item differs.
    SetCounted,
};

// Posts DOCUMENT directly, without a draft (a count, a correction): as
// postDraft does. Its number, id, reverses and recorded fields are ignored.
Posted postDocument(data::Database& db, const Document& document, const QString& recordedBy,
                    Stock stock = Stock::Apply);

// Reverses the posted document DOCUMENTID ("Sztornó"): posts a new document
// of its type, dated DATE (today when invalid), whose lines repeat the
// original's with the opposite sign (their plans too) and which names the
// original. Refused
// (Refused) for a reversal, for a document reversed already, for one that is
// not there, and when a stock would go below zero.
Posted reverse(data::Database& db, qint32 documentId, const QString& recordedBy,
               const QDate& date = {});

// --- reading ---
// The posted document; nullopt when there is none.
std::optional<Document> loadDocument(data::Database& db, qint32 documentId);
// The BIZ_ID of the posted document numbered NUMBER; 0 when there is none.
qint32 documentByNumber(data::Database& db, const QString& number);
// The BIZ_ID of the document that reverses DOCUMENTID; 0 when none does.
qint32 reversalOf(data::Database& db, qint32 documentId);
// The numbers of the posted documents that moved the item, oldest first.
QStringList documentsOfItem(data::Database& db, ItemKind kind, qint32 itemId);
// The refusal of deleting an item that has moves, naming its documents (at
// most a few, then how many more); empty when it has none.
QString itemDeletionRefusal(data::Database& db, ItemKind kind, qint32 itemId);

// --- the invariant ---
struct StockDifference {
    ItemKind kind;
    qint32 itemId;
    QString name;
    double stock;  // KESZLET (Null as 0)
    double moves;  // the sum of its moves
};
// Every item whose KESZLET differs from the sum of its moves (another
// program wrote KESZLET), in kind and key order.
QList<StockDifference> stockDifferences(data::Database& db);
// A line of check's report for one difference.
QString differenceText(const StockDifference& d);
// Books the differences as one correction ("KO") document marked as an
// outside change, KESZLET left as it stands; nullopt when there is none.
std::optional<Posted> bookOutsideChanges(data::Database& db, const QString& recordedBy);
// The note (MEGJEGYZES) of such a correction.
inline const QString kOutsideChangeNote =
    QStringLiteral("Külső módosítás: a készletet egy másik program írta át.");

// The opening balance of a database whose ledger starts now: one "NY"
// document holding every item's stock as it stands (KESZLET unchanged).
void bookOpeningBalance(data::Database& db, const QString& recordedBy);

}  // namespace zendor::app::ledger
