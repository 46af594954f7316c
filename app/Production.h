#pragma once

// Production on the stock ledger: a production document ("GY") books the
// boxes of a product made into stock and takes out the raw materials and
// packaging they took. Its lines come from the product's bill of materials
// (quantity per 1000 boxes x boxes / 1000); the actual consumption may be
// edited and is what is posted. The batch is a lot of the product, its mark
// on the product's line (SARZS, LEJARAT); a line of consumption that names a
// lot takes its quantity from that lot.
//
// Lots need no table of their own: posted lines are only ever inserted and
// each that carries a mark makes exactly one stock move, so a lot's balance
// is the sum of the moves of the lines that carry its mark (item kind, item
// key and mark).
//
// Widget-free, on app::ledger: refusals pass as ledger::Refused, engine
// failures as data::DbError; either way nothing is written.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "app/Ledger.h"

namespace zendor::data {
class Database;
}

namespace zendor::app::production {

// One line of the bill of materials scaled to a production run.
struct PlannedLine {
    ledger::ItemKind kind = ledger::ItemKind::RawMaterial;
    qint32 itemId = 0;
    QString name;
    QString unit;  // as the components window shows it ("Kg", "Db")
    double perThousand = 0;
    double planned = 0;  // perThousand x boxes / 1000
    double stock = 0;    // KESZLET as it stands
};

// The product's bill of materials for BOXES boxes: raw materials, then
// packaging, each in the order it was entered.
QList<PlannedLine> plannedLines(data::Database& db, qint32 productId, int boxes);

// The plan of the posted production DOCUMENT as it stood when it was
// posted, in the same form (per 1000 boxes worked back from the plan);
// the bill of materials as it stands for one posted before plans were kept.
//
// Posting keeps the plan on the document's lines (TERVEZETT, signed as
// the quantity): the product's line holds the boxes, which marks the
// document as planned; an item of the plan holds its planned quantity on
// its first line and 0 on its further ones (other lots); an item the plan
// did not hold is Null. An item of the plan that the run did not use gets a
// line of quantity 0, which moves nothing.
QList<PlannedLine> postedPlan(data::Database& db, const ledger::Document& document);

// A production run as the window edits it. Consumption quantities are
// positive (what was used); a line of a lot-tracked item carries its lot.
struct Production {
    qint32 draftId = 0;  // TZ_ID of its draft, 0 for a new one
    qint32 productId = 0;
    int boxes = 0;
    QDate date;
    QString lot;          // the batch's lot mark
    QDate bestBefore;     // "Minőségét megőrzi"; invalid where none
    QString responsible;  // who is responsible (ATVEVO)
    QString note;
    QList<ledger::Line> consumption;  // kind, item, quantity, lot, best-before

    bool operator==(const Production&) const = default;
};

// The batch's proposed lot mark: "L" + yyMMdd + "-" + the product's key.
QString proposedLot(qint32 productId, const QDate& date);
// The proposed best-before: DATE plus the product's shelf life in days;
// invalid where the product has none.
QDate proposedBestBefore(data::Database& db, qint32 productId, const QDate& date);

// Whether the item's stock is kept by lots (its own column on Alapanyag and
// Csomagoló; false on a database without it).
bool isLotTracked(data::Database& db, ledger::ItemKind kind, qint32 itemId);

// One lot of an item with its balance (the sum of its moves).
struct Lot {
    QString mark;
    QDate bestBefore;  // invalid where none was given
    double balance = 0;
};
// The item's lots holding stock, first-expiry-first-out (a lot without a
// best-before last; equal dates in the order the lots came in).
QList<Lot> lotsOf(data::Database& db, ledger::ItemKind kind, qint32 itemId);

// QUANTITY of the item taken from its lots first-expiry-first-out on DATE,
// one line per lot, expired lots (best-before before DATE) left out.
// Refused, naming the item, when the lots in date do not hold enough.
QList<ledger::Line> proposeFromLots(data::Database& db, ledger::ItemKind kind, qint32 itemId,
                                    double quantity, const QDate& date);

// A new production of BOXES boxes on DATE: the proposed lot and best-before,
// and the planned consumption as the actual one (a lot-tracked item taken
// from its lots; where they hold too little, the rest without a lot, which
// posting refuses).
Production propose(data::Database& db, qint32 productId, int boxes, const QDate& date);

// The document of a production, and back.
ledger::Document toDocument(const Production& production);
Production fromDocument(const ledger::Document& document);

// Saves the production as a draft (a new one, or its draftId's), keeping
// every line as edited; gives the draft's TZ_ID.
qint32 saveDraft(data::Database& db, const Production& production);
// The production of a stored draft; nullopt when there is none.
std::optional<Production> loadDraft(data::Database& db, qint32 draftId);

// Posts the draft in one transaction, one number: +boxes of the product
// (the batch as its lot), -consumption of each item. Refused when the boxes
// are not a whole number above 0, the date is in the future, the lot mark is
// empty or already used for the product, a lot-tracked line has no lot, a
// lot is expired or would go below zero, or any item would go below zero
// (naming each), or an actual quantity is negative. A line whose actual
// quantity is 0 moves nothing: it is left out of the document, save one
// line of an item of the plan the run did not use at all, which keeps the
// plan (see postedPlan).
ledger::Posted post(data::Database& db, qint32 draftId, const QString& recordedBy);

// Reverses a posted production: the materials back, the boxes out. Refused
// when the batch's boxes were used already (its lot or the product's stock
// would go below zero).
ledger::Posted reverse(data::Database& db, qint32 documentId, const QString& recordedBy,
                       const QDate& date = {});

}  // namespace zendor::app::production
