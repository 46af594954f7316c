/*
 * Reads posted receipts from the ledger tables and keeps the record of their prints. Statement
 * lines leave here as plain texts for receiptStatementRows, while a single receipt is gathered
 * into a ReceiptDocument for receiptPrintout. receiptByNumber turns a printed number into the
 * BIZ_ID that the other calls take. A caller that marks copies asks receiptPrinted before
 * recordReceiptPrint, since the recorded row makes the answer true from then on.
 */
#include "app/ReceiptDocuments.h"

#include <QDateTime>

#include "data/Transaction.h"

namespace zendor::app {

namespace {

const QString kPrints = "BizonylatNyomtatás";

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The selected columns fill ReceiptParty by position: name, postal code, address, tax number. A
// Null id or an unknown one gives a party with empty texts, so a receipt without a supplier can
// still be read.
ReceiptParty party(data::Database& db, const QVariant& id) {
    const QList<QVariantList> rows =
        db.rows("SELECT B_NEV, B_IRSZAM, B_CIM, B_ADOSZAM FROM Beszállítók WHERE B_ID = ?", {id});
    if (id.isNull() || rows.isEmpty()) {
        return {};
    }
    const QVariantList& r = rows[0];
    return {text(r[0]), text(r[1]), text(r[2]), text(r[3])};
}

}  // namespace

QVector<QStringList> receiptStatementLines(data::Database& db, ReceiptStatement statement,
                                           const QDate& from, const QDate& to) {
    const std::unique_ptr<data::Recordset> rs = db.openRecordset(
        receiptLinesSql(statement), {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    if (rs->recordCount() <= 0) {
        return {};
    }
    // The count passed to getRowTexts is read again after the move to the last row and back, not
    // carried over from the test above.
    rs->moveLast();
    rs->moveFirst();
    return rs->getRowTexts(rs->recordCount(), &receiptLineText);
}

// Only documents of type 'BE' are searched, so the same number on another type of document gives
// no result.
std::optional<qint32> receiptByNumber(data::Database& db, const QString& number) {
    const QList<QVariantList> rows =
        db.rows("SELECT BIZ_ID FROM Bizonylat WHERE TIPUS = 'BE' AND SZAM = ?", {number});
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    return rows[0][0].toInt();
}

ReceiptDocument readReceipt(data::Database& db, qint32 bizId) {
    const QList<QVariantList> docs = db.rows(
        "SELECT SZAM, DATUM, B_ID, PARTNER_SZAM, ATVEVO, MEGJEGYZES, STORNO_BIZ_ID "
        "FROM Bizonylat WHERE BIZ_ID = ?",
        {bizId});
    if (docs.isEmpty()) {
        throw data::rowChangedError();
    }
    const QVariantList& d = docs[0];
    ReceiptDocument doc;
    doc.number = text(d[0]);
    doc.date = text(d[1]);
    doc.supplier = party(db, d[2]);
    doc.ownCompany = party(db, 0);
    doc.partnerNumber = text(d[3]);
    doc.receiver = text(d[4]);
    doc.note = text(d[5]);
    // STORNO_BIZ_ID holds the key of the reversed document, but the printout shows its number,
    // hence the second query. If that document has no row, the text stays empty and
    // receiptPrintout leaves out the reversal note.
    if (!d[6].isNull()) {
        const QList<QVariantList> original =
            db.rows("SELECT SZAM FROM Bizonylat WHERE BIZ_ID = ?", {d[6]});
        doc.reverses = original.isEmpty() ? QString() : text(original[0][0]);
    }
    // Each item join tests the kind as well as the key, because a raw material and a packaging
    // item may share a key. At most one of the two joins matches, so COALESCE takes the unit of
    // the item that was found. BT_ID fixes the order of the printed lines.
    for (const QVariantList& l :
         db.rows("SELECT BizonylatTétel.TETEL_TIPUS, Alapanyag.NEV, Csomagoló.DESCRIPTION, "
                 "Alapegységek.EGYSEG, BizonylatTétel.MENNYISEG, BizonylatTétel.EGYSEGAR, "
                 "BizonylatTétel.SARZS, BizonylatTétel.LEJARAT FROM BizonylatTétel "
                 "LEFT JOIN Alapanyag ON BizonylatTétel.TETEL_TIPUS = 'A' AND "
                 "Alapanyag.A_ID = BizonylatTétel.TETEL_ID "
                 "LEFT JOIN Csomagoló ON BizonylatTétel.TETEL_TIPUS = 'C' AND "
                 "Csomagoló.CS_ID = BizonylatTétel.TETEL_ID "
                 "LEFT JOIN Alapegységek ON Alapegységek.E_ID = "
                 "COALESCE(Alapanyag.EGYSEG, Csomagoló.EGYSEG) "
                 "WHERE BizonylatTétel.BIZ_ID = ? ORDER BY BizonylatTétel.BT_ID",
                 {bizId})) {
        // The price is passed on as a QVariant, not a double, so that a missing price stays Null
        // and is not printed as zero.
        doc.lines << ReceiptPrintLine{text(l[0]) == "C" ? text(l[2]) : text(l[1]),
                                      l[4].toDouble(),
                                      text(l[3]),
                                      l[5],
                                      text(l[6]),
                                      text(l[7])};
    }
    return doc;
}

bool receiptPrinted(data::Database& db, qint32 bizId) {
    // No columns means that the table is absent; the query below is then not reached.
    if (db.columnNames(kPrints).isEmpty()) {
        return false;
    }
    return !db.rows("SELECT BIZ_ID FROM BizonylatNyomtatás WHERE BIZ_ID = ?", {bizId}).isEmpty();
}

void recordReceiptPrint(data::Database& db, qint32 bizId, const QString& user) {
    if (db.columnNames(kPrints).isEmpty()) {
        return;
    }
    // Taking the key and adding the row share one transaction. With a key of 0 no row is added,
    // and the transaction is still committed.
    data::Transaction t(db);
    const qint32 key = db.takeNextKey(kPrints);
    if (key != 0) {
        db.execute(
            "INSERT INTO BizonylatNyomtatás (BNY_ID, BIZ_ID, NYOMTATVA, NYOMTATTA) "
            "VALUES (?, ?, ?, ?)",
            {key, bizId, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"), user},
            data::Operation::Insert);
    }
    t.commit();
}

}  // namespace zendor::app
