/*
 * Turns drafts and ready-made documents into numbered ledger entries and keeps the stored stock of
 * items in step with their moves. Posting functions run inside inWrite and meet in postLines,
 * which numbers the document, inserts its head and lines, settles the stocks and writes a move for
 * each line that moves something. The Stock mode decides whether the stock is added to, set or
 * only read, and whether a shortage refuses the posting. A posted document is undone by a second
 * one with opposite quantities. Further functions compare stocks with the sum of moves and book
 * what differs.
 */
#include "app/Ledger.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "app/NumberText.h"
#include "data/Database.h"
#include "data/LedgerSchema.h"
#include "data/Transaction.h"
#include "data/Wording.h"

namespace zendor::app::ledger {

namespace {

// Stocks are doubles: a sum of decimal quantities may miss zero by a few
// units in the last place, which is no stock below zero and no difference.
constexpr double kTolerance = 1e-9;

// In doubles 0.3 - 0.1 - 0.2 comes to about -2.8e-17, which has to pass as zero, while -0.001 is a
// real shortage.
bool belowZero(double stock) {
    return stock < -kTolerance;
}

// The names by which one SQL text serves all three item kinds. They are pasted into the
// statements, so they must stay constants of the program; values go in as parameters.
struct ItemTable {
    const char* table;
    const char* key;
    const char* name;
    const char* vat;  // nullptr: the table keeps none
};

// Indexed by the numeric value of ItemKind, so the rows must stand in the enum's order, as must
// kKindCodes and the words in itemGone and differenceText.
const ItemTable& itemTable(ItemKind kind) {
    static const ItemTable tables[] = {
        {"Alapanyag", "A_ID", "NEV", "AFA_KAT"},
        {"Csomagoló", "CS_ID", "DESCRIPTION", nullptr},
        {"Késztermék", "K_ID", "NEV", "AFA_KAT"},
    };
    return tables[static_cast<int>(kind)];
}

// The codes are stored in the rows, and the type's code also begins the document number. A code's
// position is its enum value; a longer list also needs the loop bound raised in typeOfCode or
// kindOfCode.
const char* const kTypeCodes[] = {"BE", "GY", "LE", "KO", "NY"};
const char* const kKindCodes[] = {"A", "C", "K"};

// A key of 0 means that Seq has no counter row for seqKey. It becomes a refusal here, so callers
// can insert the key without testing it.
qint32 newKey(data::Database& db, const QString& seqKey) {
    const qint32 key = db.takeNextKey(seqKey);
    if (key == 0) {
        throw Refused(QString("A bizonylat nem menthető: a 'Seq' táblából hiányzik %1 '%2' "
                              "számláló sora.\rHelyreállítás: zendor-db check --repair")
                          .arg(data::article(seqKey), seqKey));
    }
    return key;
}

// An empty text is stored as Null, and documentOf reads Null back as an empty text, so a draft
// compares equal after a round trip.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString plainQuantity(double value) {
    return PlainText(value);
}

struct ItemInfo {
    QString name;
    QString unit;
    QVariant vat;
    QVariant stock;
};

// The item as it is stored; nullopt when it is gone.
std::optional<ItemInfo> itemInfo(data::Database& db, ItemKind kind, qint32 id) {
    const ItemTable& t = itemTable(kind);
    // A kind without a VAT column selects NULL in its place, so the row keeps its four columns and
    // the indexes below hold for every kind. The LEFT JOIN keeps an item whose unit is not found.
    const QList<QVariantList> rows = db.rows(
        QString("SELECT i.%1, e.EGYSEG, %2, i.KESZLET FROM %3 i LEFT JOIN Alapegységek e ON "
                "e.E_ID = i.EGYSEG WHERE i.%4 = ?")
            .arg(t.name, t.vat != nullptr ? QString("i.") + t.vat : QString("NULL"), t.table,
                 t.key),
        {id});
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    const QVariantList& r = rows.first();
    return ItemInfo{r[0].toString(), r[1].toString(), r[2], r[3]};
}

using ItemKey = QPair<int, qint32>;

// Within the engines' limit on a statement's parameters.
constexpr int kKeysPerStatement = 500;

// Every item LINES name, as stored, read a kind at a time; an item that is
// gone has no entry.
QHash<ItemKey, ItemInfo> itemInfos(data::Database& db, const QList<Line>& lines) {
    QHash<ItemKey, ItemInfo> found;
    for (int k = 0; k < 3; ++k) {
        QVariantList ids;
        // An item is asked for once however many lines name it. A kind that no line names leaves
        // ids empty and runs no statement.
        QSet<qint32> seen;
        for (const Line& l : lines) {
            if (static_cast<int>(l.kind) == k && !seen.contains(l.itemId)) {
                seen.insert(l.itemId);
                ids << l.itemId;
            }
        }
        const ItemTable& t = itemTable(static_cast<ItemKind>(k));
        // With 1201 different items the statements take 500, 500 and 201 keys. The last part may
        // be short, so the number of question marks follows the size of the part.
        for (int from = 0; from < ids.size(); from += kKeysPerStatement) {
            const QVariantList part = ids.mid(from, kKeysPerStatement);
            for (const QVariantList& r :
                 db.rows(QString("SELECT i.%1, i.%2, e.EGYSEG, %3, i.KESZLET FROM %4 i LEFT JOIN "
                                 "Alapegységek e ON e.E_ID = i.EGYSEG WHERE i.%1 IN (%5)")
                             .arg(t.key, t.name,
                                  t.vat != nullptr ? QString("i.") + t.vat : QString("NULL"),
                                  t.table, QStringList(part.size(), "?").join(", ")),
                         part)) {
                // The kind belongs to the key because the same number can occur in each item
                // table: raw material 4 and finished product 4 are different items.
                found.insert(ItemKey(k, r[0].toInt()),
                             ItemInfo{r[1].toString(), r[2].toString(), r[3], r[4]});
            }
        }
    }
    return found;
}

QString itemGone(ItemKind kind, qint32 id) {
    static const char* const what[] = {"alapanyag", "csomagolóanyag", "késztermék"};
    return QString(
               "A bizonylat egyik tétele (%1, azonosító: %2) időközben törlődött; a bizonylat "
               "nem véglegesíthető.")
        .arg(what[static_cast<int>(kind)])
        .arg(id);
}

// Shared by drafts and posted documents. load puts the row's own key in front, so TIPUS is r[1]
// and ROGZITVE r[12] in documentOf; a change of order here must be made there too.
QString documentColumns() {
    return "TIPUS, SZAM, EV, SORSZAM, DATUM, B_ID, PARTNER_SZAM, ATVEVO, MEGJEGYZES, "
           "STORNO_BIZ_ID, ROGZITETTE, ROGZITVE";
}

// Behind the line's key these fill r[1] to r[7] in lineOf. The plan column, where it is asked for,
// comes after them as index 8.
QString lineColumns() {
    return "TETEL_TIPUS, TETEL_ID, MENNYISEG, EGYSEGAR, AFA_KAT, SARZS, LEJARAT";
}

Document documentOf(const QVariantList& r) {
    Document d;
    d.id = r[0].toInt();
    // An unknown code reads as a correction instead of failing the load. Further down, a Null
    // STORNO_BIZ_ID becomes 0, which stands for a document that reverses nothing.
    d.type = typeOfCode(r[1].toString()).value_or(DocType::Correction);
    d.number = r[2].toString();
    d.year = r[3].toInt();
    d.serial = r[4].toInt();
    d.date = QDate::fromString(r[5].toString(), Qt::ISODate);
    d.partnerId = r[6];
    d.partnerNumber = r[7].toString();
    d.receivedBy = r[8].toString();
    d.note = r[9].toString();
    d.reverses = r[10].toInt();
    d.recordedBy = r[11].toString();
    d.recordedAt = r[12].toString();
    return d;
}

Line lineOf(const QVariantList& r) {
    Line l;
    l.id = r[0].toInt();
    l.kind = kindOfCode(r[1].toString()).value_or(ItemKind::RawMaterial);
    l.itemId = r[2].toInt();
    l.quantity = r[3].toDouble();
    l.unitPrice = r[4];
    l.vatCategory = r[5];
    l.lot = r[6];
    l.bestBefore = r[7];
    return l;
}

// Reads a head and its lines from either pair of tables, whose names the caller supplies. The
// lines come sorted by their own key, so two reads of an unchanged draft give the same list and
// holdDraft can compare them.
std::optional<Document> load(data::Database& db, const char* table, const char* key,
                             const char* lineTable, const char* lineKey, const char* parentKey,
                             qint32 id, bool plans) {
    const QList<QVariantList> rows = db.rows(
        QString("SELECT %1, %2 FROM %3 WHERE %1 = ?").arg(key, documentColumns(), table), {id});
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    Document d = documentOf(rows.first());
    const QString columns = lineColumns() + (plans ? QString(", ") + data::kPlanColumn : QString());
    for (const QVariantList& r : db.rows(QString("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1")
                                             .arg(lineKey, columns, lineTable, parentKey),
                                         {id})) {
        Line l = lineOf(r);
        if (plans) {
            l.planned = r.value(8);
        }
        d.lines << l;
    }
    return d;
}

// A draft may name an item that is gone: the line is saved with a Null VAT category, and it is
// posting that refuses it. The category saved here is provisional, as withCurrentVat reads it
// again at posting.
void insertDraftLines(data::Database& db, qint32 draftId, const QList<Line>& lines) {
    const QHash<ItemKey, ItemInfo> items = itemInfos(db, lines);
    for (const Line& l : lines) {
        const auto item = items.constFind(ItemKey(int(l.kind), l.itemId));
        const qint32 key = newKey(db, "TervezetTétel");
        // The values go in by position, so their order must match the table's columns.
        db.execute("INSERT INTO TervezetTétel VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {key, draftId, kindCode(l.kind), l.itemId, l.quantity, l.unitPrice,
                    item != items.constEnd() ? item->vat : QVariant(), l.lot, l.bestBefore},
                   data::Operation::Insert);
    }
}

// The order is that of the column lists in createDraft and updateDraft, from TIPUS to ROGZITETTE.
// The first puts the key before these values, the second after them for its WHERE.
QVariantList draftValues(const Document& d) {
    return {typeCode(d.type),
            d.date.toString(Qt::ISODate),
            d.partnerId,
            textOrNull(d.partnerNumber),
            textOrNull(d.receivedBy),
            textOrNull(d.note),
            textOrNull(d.recordedBy)};
}

// Takes the next serial of TYPE in YEAR: the counter row, made at the
// year's first document, is held by its UPDATE until the posting ends, so a
// second workstation waits and takes the next one. Never behind a number in
// use (a document another tool wrote).
int takeSerial(data::Database& db, DocType type, int year) {
    const QString code = typeCode(type);
    // Can run for every document: it makes the counter at 0 for the first one of the year and
    // leaves an existing row as it is.
    db.execute(
        "INSERT INTO BizonylatSorszám (TIPUS, EV, UTOLSO) VALUES (?, ?, 0) ON CONFLICT DO NOTHING",
        {code, year}, data::Operation::Insert);
    const QString used =
        "(SELECT coalesce(max(SORSZAM), 0) FROM Bizonylat WHERE TIPUS = ? AND EV = ?)";
    // The subquery stands in the text twice, each time with its own type and year, and the WHERE
    // takes a third pair, hence six parameters. With UTOLSO at 7 and 9 the highest serial in use,
    // the result is 10; with 12 and 9 it is 13.
    const QList<QVariantList> taken = db.rows(
        QString("UPDATE BizonylatSorszám SET UTOLSO = CASE WHEN coalesce(UTOLSO, 0) >= %1 THEN "
                "coalesce(UTOLSO, 0) ELSE %1 END + 1 WHERE TIPUS = ? AND EV = ? RETURNING UTOLSO")
            .arg(used),
        {code, year, code, year, code, year});
    if (taken.isEmpty()) {
        throw data::DbError(data::errc::kGeneric, "A bizonylat sorszáma nem vehető ki.");
    }
    return taken.first().value(0).toInt();
}

// Posts HEAD with LINES (each line's VAT category as given), in the
// caller's transaction.
Posted postLines(data::Database& db, Document head, QList<Line> lines, const QString& recordedBy,
                 Stock stock) {
    // Settled before anything else because the year of this date chooses the serial's counter and
    // appears in the number.
    if (!head.date.isValid()) {
        head.date = QDate::currentDate();
    }
    QHash<QPair<int, qint32>, double> counts;
    if (stock == Stock::SetCounted) {
        // The moves are the counts' differences from the stocks as they are now.
        QList<Line> moving;
        const QHash<ItemKey, ItemInfo> items = itemInfos(db, lines);
        for (Line l : lines) {
            const auto item = items.constFind(ItemKey(int(l.kind), l.itemId));
            if (item == items.constEnd()) {
                throw Refused(itemGone(l.kind, l.itemId));
            }
            counts.insert(qMakePair(int(l.kind), l.itemId), l.quantity);
            // A Null stock counts as 0. Counting 12 where 10 is stored makes a move of +2;
            // counting 10 makes no move and the line is dropped.
            const double difference = l.quantity - item->stock.toDouble();
            if (std::abs(difference) > kTolerance) {
                l.quantity = difference;
                moving << l;
            }
        }
        // When every count agrees with its stock, nothing is posted and no serial is used up; the
        // caller gets a default Posted.
        if (moving.isEmpty()) {
            return {};
        }
        lines = moving;
    }
    if (lines.isEmpty()) {
        throw Refused("A bizonylatnak nincs tétele, így nem véglegesíthető.");
    }
    for (const Line& l : lines) {
        // Zero passes only on a line with a plan, where it records that the planned item was not
        // used. NaN and infinity are refused because a stock they were added to could not be
        // brought back by later moves.
        if ((l.quantity == 0 && l.planned.isNull()) || !std::isfinite(l.quantity)) {
            throw Refused("A bizonylat egyik tételének mennyisége 0, így nem véglegesíthető.");
        }
    }
    const int year = head.date.year();
    // Taken only after the checks above, so that a document refused by them does not make other
    // workstations wait for the counter row.
    const int serial = takeSerial(db, head.type, year);
    const QString number = numberText(head.type, year, serial);
    const qint32 documentId = newKey(db, "Bizonylat");
    db.execute(
        "INSERT INTO Bizonylat VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {documentId, typeCode(head.type), number, year, serial, head.date.toString(Qt::ISODate),
         head.partnerId, textOrNull(head.partnerNumber), textOrNull(head.receivedBy),
         textOrNull(head.note), head.reverses != 0 ? QVariant(head.reverses) : QVariant(),
         textOrNull(recordedBy), QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")},
        data::Operation::Insert);
    // The lines in the order they were entered, so a printout shows them so.
    QList<qint32> lineIds;
    for (const Line& l : lines) {
        const qint32 key = newKey(db, "BizonylatTétel");
        // Runs parallel to lines: the moves are written in another order and find their line's key
        // by the same index.
        lineIds << key;
        // Named columns: a ledger made before the plan's column lacks it,
        // and only a line with a plan writes it.
        QVariantList values{key,           documentId, kindCode(l.kind),
                            l.itemId,      l.quantity, l.unitPrice,
                            l.vatCategory, l.lot,      l.bestBefore};
        QString columns =
            "BT_ID, BIZ_ID, TETEL_TIPUS, TETEL_ID, MENNYISEG, EGYSEGAR, AFA_KAT, "
            "SARZS, LEJARAT";
        if (!l.planned.isNull()) {
            columns += QString(", ") + data::kPlanColumn;
            values << l.planned;
        }
        db.execute(QString("INSERT INTO BizonylatTétel (%1) VALUES (%2)")
                       .arg(columns, QStringList(values.size(), "?").join(", ")),
                   values, data::Operation::Insert);
    }
    // The items in key order, so that two postings lock them in one order;
    // an item's incoming lines before its outgoing ones. A line that moves
    // nothing (a plan's item not used) makes no move.
    QList<int> order;
    // Indexes are sorted, not the lines themselves, because lineIds depends on the lines'
    // positions.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].quantity != 0) {
            order << i;
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const Line& x = lines[a];
        const Line& y = lines[b];
        if (x.kind != y.kind) {
            return x.kind < y.kind;
        }
        if (x.itemId != y.itemId) {
            return x.itemId < y.itemId;
        }
        // With +10 and -8 on a stock of 0 the balances run 10, 2 and not -8, 2. Equal quantities
        // keep the order in which they were entered.
        return x.quantity > y.quantity;
    });
    QStringList shortages;
    // Each pass takes the run of lines of one item, which the sort has made adjacent, and settles
    // the stock with their sum. Only the net result is tested for shortage: a stock of 3 with +10
    // and -12 ends at 1 and passes.
    for (int first = 0; first < order.size();) {
        const Line& item = lines[order[first]];
        int end = first;
        double total = 0;
        while (end < order.size() && lines[order[end]].kind == item.kind &&
               lines[order[end]].itemId == item.itemId) {
            total += lines[order[end]].quantity;
            ++end;
        }
        const ItemTable& t = itemTable(item.kind);
        double after = 0;
        // The stock already contains the change being recorded, so it is read and not written;
        // adding the total would count the change twice.
        if (stock == Stock::RecordOnly) {
            const QList<QVariantList> found = db.rows(
                QString("SELECT coalesce(KESZLET, 0) FROM %1 WHERE %2 = ?").arg(t.table, t.key),
                {item.itemId});
            if (found.isEmpty()) {
                throw Refused(itemGone(item.kind, item.itemId));
            }
            after = found.first().value(0).toDouble();
        } else {
            // A count stores the counted stock itself, as typed.
            const auto counted = counts.constFind(qMakePair(int(item.kind), item.itemId));
            // Outside a count the addition happens in the statement itself, not on a value read
            // earlier, so a change made by another workstation is kept. RETURNING gives the new
            // stock, and no row back means that the item is gone.
            const QList<QVariantList> changed =
                counted != counts.constEnd()
                    ? db.rows(QString("UPDATE %1 SET KESZLET = ? WHERE %2 = ? RETURNING KESZLET")
                                  .arg(t.table, t.key),
                              {*counted, item.itemId})
                    : db.rows(QString("UPDATE %1 SET KESZLET = coalesce(KESZLET, 0) + ? WHERE "
                                      "%2 = ? RETURNING KESZLET")
                                  .arg(t.table, t.key),
                              {total, item.itemId});
            if (changed.isEmpty()) {
                throw Refused(itemGone(item.kind, item.itemId));
            }
            after = changed.first().value(0).toDouble();
            // A count records what was counted; every other posting keeps
            // the stock at zero or above.
            if (stock != Stock::SetCounted && belowZero(after)) {
                // The loop goes on after a shortage so that the others are found too. With 5 in
                // stock and a total of -8, after is -3, and the message names 5 as the stock and 8
                // as the need.
                const std::optional<ItemInfo> info = itemInfo(db, item.kind, item.itemId);
                const QString unit = info && !info->unit.isEmpty() ? " " + info->unit : QString();
                shortages << QString("%1 '%2' készlete %3%5, a bizonylathoz %4%5 kellene.")
                                 .arg(data::article(info ? info->name : QString()),
                                      info ? info->name : QString(), plainQuantity(after - total),
                                      plainQuantity(-total), unit);
            }
        }
        // The item's stock before this document, from which the balance after each move is built.
        // With after at 12 and moves of +10 and -3 it starts at 5 and goes to 15, then 12.
        double running = after - total;
        for (int i = first; i < end; ++i) {
            const Line& l = lines[order[i]];
            running += l.quantity;
            // The last move takes the stored stock itself, so rounding in the additions cannot
            // leave the ledger's closing balance slightly off KESZLET.
            if (i == end - 1) {
                running = after;
            }
            db.execute("INSERT INTO Készletmozgás VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {newKey(db, "Készletmozgás"), documentId, lineIds[order[i]],
                        kindCode(l.kind), l.itemId, l.quantity, running},
                       data::Operation::Insert);
        }
        first = end;
    }
    // Every item short is named at once; throwing undoes the whole posting.
    if (!shortages.isEmpty()) {
        throw Refused("Nincs elég készlet: " + shortages.join("\r") +
                      " A bizonylat nem véglegesíthető.");
    }
    return {documentId, number};
}

// LINES with each VAT category copied from its item as it stands now.
QList<Line> withCurrentVat(data::Database& db, QList<Line> lines) {
    // An item that is gone refuses the whole posting. reverse does not come through here: a
    // reversal keeps the VAT categories of the document it undoes, even if the items have changed
    // category since.
    const QHash<ItemKey, ItemInfo> items = itemInfos(db, lines);
    for (Line& l : lines) {
        const auto item = items.constFind(ItemKey(int(l.kind), l.itemId));
        if (item == items.constEnd()) {
            throw Refused(itemGone(l.kind, l.itemId));
        }
        l.vatCategory = item->vat;
    }
    return lines;
}

}  // namespace

QString typeCode(DocType type) {
    return kTypeCodes[static_cast<int>(type)];
}

// The match is exact, so a code in lower case or with a space around it gives nullopt; the
// fallback is the caller's choice.
std::optional<DocType> typeOfCode(const QString& code) {
    for (int i = 0; i < 5; ++i) {
        if (code == kTypeCodes[i]) {
            return static_cast<DocType>(i);
        }
    }
    return std::nullopt;
}

QString kindCode(ItemKind kind) {
    return kKindCodes[static_cast<int>(kind)];
}

std::optional<ItemKind> kindOfCode(const QString& code) {
    for (int i = 0; i < 3; ++i) {
        if (code == kKindCodes[i]) {
            return static_cast<ItemKind>(i);
        }
    }
    return std::nullopt;
}

// Type GY, year 2025 and serial 42 give "GY-2025/00042". Five digits are a minimum width: serial
// 123456 is written in full.
QString numberText(DocType type, int year, int serial) {
    return QString("%1-%2/%3").arg(typeCode(type)).arg(year).arg(serial, 5, 10, QChar('0'));
}

bool isLedgerPresent(data::Database& db) {
    return data::holdsLedger(db);
}

qint32 createDraft(data::Database& db, const Document& draft) {
    return inWrite(db, [&] {
        // The head's key is taken first because the lines carry it. Number, year and serial are
        // not written, since a draft has none until it is posted.
        const qint32 key = newKey(db, "Tervezet");
        QVariantList values = draftValues(draft);
        db.execute(
            "INSERT INTO Tervezet (TZ_ID, TIPUS, DATUM, B_ID, PARTNER_SZAM, ATVEVO, MEGJEGYZES, "
            "ROGZITETTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            QVariantList{key} + values, data::Operation::Insert);
        insertDraftLines(db, key, draft.lines);
        return key;
    });
}

std::optional<Document> loadDraft(data::Database& db, qint32 draftId) {
    // Drafts are read without the plan column, so their lines come back with no planned quantity.
    return load(db, "Tervezet", "TZ_ID", "TervezetTétel", "TT_ID", "TZ_ID", draftId, false);
}

std::optional<Document> loadDocument(data::Database& db, qint32 documentId) {
    return load(db, "Bizonylat", "BIZ_ID", "BizonylatTétel", "BT_ID", "BIZ_ID", documentId,
                data::holdsPlanColumn(db));
}

namespace {

// Holds the draft against other workstations and checks it is as read.
void holdDraft(data::Database& db, qint32 draftId, const Document* asRead) {
    // The lock comes before the comparison; the other way round, another workstation could change
    // the draft between the two.
    if (!db.lockRow("Tervezet", "TZ_ID", draftId)) {
        throw data::rowChangedError();
    }
    // A draft that is gone loads as nullopt, which differs from asRead as well. Without asRead
    // there is no comparison, only the lock.
    if (asRead != nullptr && loadDraft(db, draftId) != *asRead) {
        throw data::rowChangedError();
    }
}

// A receipt of a lot-tracked item names the supplier's lot and its
// best-before on each of its lines.
void requireLots(data::Database& db, const Document& draft) {
    // Only receipts are held to this rule, and only where the database has the lot columns, since
    // the query below reads SARZSOS.
    if (draft.type != DocType::Receipt || !data::holdsLotColumns(db)) {
        return;
    }
    for (int i = 0; i < draft.lines.size(); ++i) {
        const Line& l = draft.lines[i];
        // These lines need no look at the item: finished products, quantities not above zero, and
        // lines that name both the lot and the best-before. A lot made of spaces counts as
        // missing.
        if (l.kind == ItemKind::FinishedProduct || l.quantity <= 0 ||
            (!l.lot.toString().trimmed().isEmpty() && !l.bestBefore.toString().isEmpty())) {
            continue;
        }
        const ItemTable& t = itemTable(l.kind);
        const QList<QVariantList> item =
            db.rows(QString("SELECT %1, SARZSOS FROM %2 WHERE %3 = ?").arg(t.name, t.table, t.key),
                    {l.itemId});
        // An item that is gone is not reported here; withCurrentVat refuses it among the lines it
        // is given.
        if (!item.isEmpty() && item.first().value(1).toInt() != 0) {
            const QString name = item.first().value(0).toString();
            throw Refused(QString("A(z) %1. tétel (%2 '%3') sarzskövetett: adja meg a beszállító "
                                  "sarzsszámát és a minőségmegőrzési időt. A bizonylat nem "
                                  "véglegesíthető.")
                              .arg(i + 1)
                              .arg(data::article(name), name));
        }
    }
}

}  // namespace

// The saved lines are replaced as a whole and get new keys, so line ids read before the update no
// longer hold. Passing asRead guards against overwriting what another workstation has saved
// meanwhile.
void updateDraft(data::Database& db, const Document& draft, const Document* asRead) {
    inWrite(db, [&] {
        holdDraft(db, draft.id, asRead);
        db.writeRow(
            "UPDATE Tervezet SET TIPUS = ?, DATUM = ?, B_ID = ?, PARTNER_SZAM = ?, ATVEVO = ?, "
            "MEGJEGYZES = ?, ROGZITETTE = ? WHERE TZ_ID = ?",
            draftValues(draft) + QVariantList{draft.id}, data::Operation::Update);
        db.execute("DELETE FROM TervezetTétel WHERE TZ_ID = ?", {draft.id},
                   data::Operation::Delete);
        insertDraftLines(db, draft.id, draft.lines);
        return true;
    });
}

void deleteDraft(data::Database& db, qint32 draftId) {
    inWrite(db, [&] {
        // The lines go before the draft they belong to, so no line is left pointing at a missing
        // head.
        db.execute("DELETE FROM TervezetTétel WHERE TZ_ID = ?", {draftId}, data::Operation::Delete);
        db.writeRow("DELETE FROM Tervezet WHERE TZ_ID = ?", {draftId}, data::Operation::Delete);
        return true;
    });
}

// The caller may give lines to post in place of the saved ones; the head still comes from the
// draft. The draft is deleted only after postLines has returned, so a refused posting leaves it
// there to be corrected.
Posted postDraft(data::Database& db, qint32 draftId, const QString& recordedBy,
                 const Document* asRead, const QList<Line>* lines) {
    return inWrite(db, [&] {
        holdDraft(db, draftId, asRead);
        const std::optional<Document> draft = loadDraft(db, draftId);
        if (!draft) {
            throw data::rowChangedError();
        }
        Document head = *draft;
        // Only reverse links a document to another, after its own checks, so a link that came in
        // with the head is dropped.
        head.reverses = 0;
        requireLots(db, *draft);
        const Posted posted =
            postLines(db, head, withCurrentVat(db, lines != nullptr ? *lines : draft->lines),
                      recordedBy, Stock::Apply);
        db.execute("DELETE FROM TervezetTétel WHERE TZ_ID = ?", {draftId}, data::Operation::Delete);
        db.writeRow("DELETE FROM Tervezet WHERE TZ_ID = ?", {draftId}, data::Operation::Delete);
        return posted;
    });
}

// Posts without a draft, so there is nothing to lock or delete and no check of lots. The stock
// mode is passed on, which makes this the way in for counts.
Posted postDocument(data::Database& db, const Document& document, const QString& recordedBy,
                    Stock stock) {
    return inWrite(db, [&] {
        Document head = document;
        head.reverses = 0;
        return postLines(db, head, withCurrentVat(db, document.lines), recordedBy, stock);
    });
}

// Gives 0 when the document has not been reversed: value(0) on an empty result yields an empty
// row, then an invalid variant, and that converts to 0.
qint32 reversalOf(data::Database& db, qint32 documentId) {
    return db.rows("SELECT BIZ_ID FROM Bizonylat WHERE STORNO_BIZ_ID = ?", {documentId})
        .value(0)
        .value(0)
        .toInt();
}

// The reversal keeps the type, partner, prices and lots of the original but takes its own serial,
// in the year of its own date. It obeys the stock rule like other postings: undoing a receipt of
// 10 when 4 are left would end at -6 and is refused.
Posted reverse(data::Database& db, qint32 documentId, const QString& recordedBy,
               const QDate& date) {
    return inWrite(db, [&] {
        const std::optional<Document> original = loadDocument(db, documentId);
        if (!original) {
            throw Refused("A sztornózandó bizonylat nem található.");
        }
        // A reversal cannot itself be reversed, so a document and its reversal are always a closed
        // pair.
        if (original->reverses != 0) {
            throw Refused(
                QString("%1 %2 bizonylat maga is sztornó bizonylat, ezért nem "
                        "sztornózható.")
                    .arg(data::capitalized(data::article(original->number)), original->number));
        }
        // Catches the usual case and can name the earlier reversal. One that arrives between this
        // check and the insert is caught by the constraint handler below.
        if (const qint32 reversal = reversalOf(db, documentId); reversal != 0) {
            throw Refused(QString("%1 %2 bizonylatot már sztornózták (%3).")
                              .arg(data::capitalized(data::article(original->number)),
                                   original->number, loadDocument(db, reversal)->number));
        }
        Document head = *original;
        head.date = date.isValid() ? date : QDate::currentDate();
        head.note = "Sztornó: " + original->number;
        head.reverses = documentId;
        QList<Line> lines = original->lines;
        for (Line& l : lines) {
            // Never a negative zero: a line that moved nothing shows as 0.
            l.quantity = l.quantity == 0 ? 0.0 : -l.quantity;
            if (!l.planned.isNull()) {
                // The plan changes sign with the quantity, so that original and reversal cancel
                // out in both. A planned item that was not used keeps its quantity of 0, which
                // postLines accepts because the plan is there.
                l.planned = l.planned.toDouble() == 0 ? 0.0 : -l.planned.toDouble();
            }
        }
        try {
            return postLines(db, head, lines, recordedBy, Stock::Apply);
        } catch (const data::DbError& e) {
            // Another workstation's reversal of the same document came first.
            if (e.number() == data::errc::kConstraint) {
                throw Refused(
                    QString("%1 %2 bizonylatot időközben egy másik munkaállomás "
                            "sztornózta.")
                        .arg(data::capitalized(data::article(original->number)), original->number));
            }
            throw;
        }
    });
}

// Looks for the whole number as numberText writes it, and gives 0 when no document has it.
qint32 documentByNumber(data::Database& db, const QString& number) {
    return db.rows("SELECT BIZ_ID FROM Bizonylat WHERE SZAM = ?", {number})
        .value(0)
        .value(0)
        .toInt();
}

QStringList documentsOfItem(data::Database& db, ItemKind kind, qint32 itemId) {
    QStringList numbers;
    // The inner query lets a document appear once even if it moved the item on several lines. A
    // line with quantity 0 made no move and does not count.
    for (const QVariantList& r :
         db.rows("SELECT b.SZAM FROM Bizonylat b WHERE b.BIZ_ID IN (SELECT m.BIZ_ID FROM "
                 "Készletmozgás m WHERE m.TETEL_TIPUS = ? AND m.TETEL_ID = ?) ORDER BY b.BIZ_ID",
                 {kindCode(kind), itemId})) {
        numbers << r.value(0).toString();
    }
    return numbers;
}

// An empty result means that the ledger does not stand in the way of deletion. Its presence is
// tested first because the next query needs its tables.
QString itemDeletionRefusal(data::Database& db, ItemKind kind, qint32 itemId) {
    if (!isLedgerPresent(db)) {
        return {};
    }
    const QStringList numbers = documentsOfItem(db, kind, itemId);
    if (numbers.isEmpty()) {
        return {};
    }
    constexpr int kShown = 5;
    QString list = numbers.mid(0, kShown).join(", ");
    // With seven documents the text lists the first five and adds that there are 2 more.
    if (numbers.size() > kShown) {
        list += QString(" és további %1").arg(numbers.size() - kShown);
    }
    return QString(
               "A tétel nem törölhető, mert készletmozgása van: bizonylatai nyilvántartják "
               "(%1).\rA bizonylatok nem törölhetők, a tétel ezért megmarad.")
        .arg(list);
}

QList<StockDifference> stockDifferences(data::Database& db) {
    QList<StockDifference> differences;
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<ItemKind>(k);
        const ItemTable& t = itemTable(kind);
        // The query starts from the item table, so an item without moves is compared with 0, and
        // moves of an item no longer in the table are left out.
        for (const QVariantList& r :
             db.rows(QString("SELECT i.%1, i.%2, coalesce(i.KESZLET, 0), coalesce(m.total, 0) FROM "
                             "%3 i LEFT JOIN (SELECT TETEL_ID, sum(MENNYISEG) AS total FROM "
                             "Készletmozgás WHERE TETEL_TIPUS = ? GROUP BY TETEL_ID) m ON "
                             "m.TETEL_ID = i.%1 ORDER BY i.%1")
                         .arg(t.key, t.name, t.table),
                     {kindCode(kind)})) {
            const double stock = r[2].toDouble();
            const double moves = r[3].toDouble();
            // The allowance grows with the stock, as rounding errors do: 0.005 at a stock of 5000,
            // and 0.000001 at any stock up to 1.
            if (std::abs(stock - moves) > 1e-6 * std::max(1.0, std::abs(stock))) {
                differences << StockDifference{kind, r[0].toInt(), r[1].toString(), stock, moves};
            }
        }
    }
    return differences;
}

QString differenceText(const StockDifference& d) {
    static const char* const what[] = {"alapanyag", "csomagolóanyag", "késztermék"};
    return QString(
               "%1 '%2' (%3, azonosító: %4) készlete %5, a készletmozgások szerint %6: "
               "a készletet egy másik program írta át.")
        .arg(data::capitalized(data::article(d.name)), d.name, what[static_cast<int>(d.kind)])
        .arg(d.itemId)
        .arg(PlainText(d.stock), PlainText(d.moves));
}

// Brings the ledger back in line with stocks written by another program by adding the missing
// moves in one correction. nullopt means that there was nothing to book.
std::optional<Posted> bookOutsideChanges(data::Database& db, const QString& recordedBy) {
    return inWrite(db, [&]() -> std::optional<Posted> {
        const QList<StockDifference> differences = stockDifferences(db);
        if (differences.isEmpty()) {
            return std::nullopt;
        }
        Document correction;
        correction.type = DocType::Correction;
        correction.date = QDate::currentDate();
        correction.note = kOutsideChangeNote;
        for (const StockDifference& d : differences) {
            Line l;
            l.kind = d.kind;
            l.itemId = d.itemId;
            // A stock of 12 against moves of 10 books +2, after which the moves add up to 12 as
            // well. RecordOnly leaves the stock at 12 and accepts it even below zero, since it
            // records what is already there.
            l.quantity = d.stock - d.moves;
            correction.lines << l;
        }
        return postLines(db, correction, withCurrentVat(db, correction.lines), recordedBy,
                         Stock::RecordOnly);
    });
}

void bookOpeningBalance(data::Database& db, const QString& recordedBy) {
    inWrite(db, [&] {
        // The data:: qualifier is needed: without it the call would find this function and
        // recurse.
        data::bookOpeningBalance(db, recordedBy);
        return true;
    });
}

}  // namespace zendor::app::ledger
