/*
 * Traces one lot through the posted ledger, reading only, and lays the result out as a printout of
 * tables. lotTrace first finds the items whose lines carry the lot, then takes one of two ways: a
 * raw material or packaging is followed forward, from its receipts to the productions that used
 * it, while a finished product is followed back, from its production to the materials consumed and
 * the receipts of their lots. receiptsOf serves both directions. The shared SQL fragments expect
 * the alias b for the document and t for its line, so a query that embeds them must use those
 * names. traceLines turns the finished printout into plain text.
 */
#include "app/LotTrace.h"

#include "app/Ledger.h"
#include "app/NumberText.h"
#include "app/ReceiptReports.h"
#include "data/Database.h"

namespace zendor::app::production {

namespace {

using ledger::ItemKind;

// Posted documents that stand: not reversed, and no reversal themselves.
const char* const kStanding =
    "b.STORNO_BIZ_ID IS NULL AND NOT EXISTS (SELECT 1 FROM Bizonylat r WHERE r.STORNO_BIZ_ID = "
    "b.BIZ_ID)";

// The item's name and unit, by the line's kind code and key.
const char* const kItem =
    "CASE t.TETEL_TIPUS WHEN 'A' THEN (SELECT i.NEV FROM Alapanyag i WHERE i.A_ID = t.TETEL_ID) "
    "WHEN 'C' THEN (SELECT i.DESCRIPTION FROM Csomagoló i WHERE i.CS_ID = t.TETEL_ID) ELSE "
    "(SELECT i.NEV FROM Késztermék i WHERE i.K_ID = t.TETEL_ID) END, CASE t.TETEL_TIPUS WHEN 'A' "
    "THEN (SELECT e.EGYSEG FROM Alapanyag i JOIN Alapegységek e ON e.E_ID = i.EGYSEG WHERE i.A_ID "
    "= t.TETEL_ID) WHEN 'C' THEN (SELECT e.EGYSEG FROM Csomagoló i JOIN Alapegységek e ON e.E_ID "
    "= i.EGYSEG WHERE i.CS_ID = t.TETEL_ID) ELSE (SELECT e.EGYSEG FROM Késztermék i JOIN "
    "Alapegységek e ON e.E_ID = i.EGYSEG WHERE i.K_ID = t.TETEL_ID) END";

// A NULL value is written as 0, and a missing unit leaves no trailing space.
QString quantity(const QVariant& value, const QVariant& unit) {
    const QString u = unit.toString();
    return PlainText(value.toDouble()) + (u.isEmpty() ? QString() : " " + u);
}

// A date as the program's other windows and printouts write it.
QString day(const QVariant& iso) {
    return receiptDateText(iso.toString());
}

QString kindWord(const QString& code) {
    // Any code other than A and C falls to the finished product, as the ELSE branches of kItem do.
    return code == "A" ? "alapanyag" : code == "C" ? "csomagolóanyag" : "késztermék";
}

// NUMBERCOLUMN counts from 0 and is the one column aligned right. A heading without a width of its
// own gets 1400.
QVector<PrintColumn> columns(const QStringList& headings, const QVector<int>& widths,
                             int numberColumn) {
    QVector<PrintColumn> c;
    for (int i = 0; i < headings.size(); ++i) {
        c << PrintColumn{headings[i], i == numberColumn ? Qt::AlignRight : Qt::AlignLeft,
                         widths.value(i, 1400)};
    }
    return c;
}

// The receipts that brought the lot of the item in.
QVector<QStringList> receiptsOf(data::Database& db, const QString& kind, qint32 item,
                                const QString& lot) {
    QVector<QStringList> rows;
    // kItem expands to two columns, so the name lands in r[6] and the unit in r[7]. The filter
    // takes any document but a production that added stock of the lot, not just purchase receipts.
    // The supplier is LEFT JOINed because a document may have no partner; its row then stays, with
    // an empty supplier.
    for (const QVariantList& r : db.rows(
             QString("SELECT b.SZAM, b.DATUM, p.B_NEV, b.PARTNER_SZAM, t.MENNYISEG, t.LEJARAT, %1 "
                     "FROM BizonylatTétel t JOIN Bizonylat b ON b.BIZ_ID = t.BIZ_ID LEFT JOIN "
                     "Beszállítók p ON p.B_ID = b.B_ID WHERE t.TETEL_TIPUS = ? AND t.TETEL_ID = ? "
                     "AND t.SARZS = ? AND t.MENNYISEG > 0 AND b.TIPUS <> 'GY' AND %2 ORDER BY "
                     "b.DATUM, b.BIZ_ID")
                 .arg(kItem, kStanding),
             {kind, item, lot})) {
        // lotTrace reads these cells by position (0 the number, 1 the date, 2 the supplier), so a
        // change of their order must be made there too.
        rows << QStringList{r[0].toString(),      day(r[1]), r[2].toString(), r[3].toString(),
                            quantity(r[4], r[7]), day(r[5])};
    }
    return rows;
}

}  // namespace

Printout lotTrace(data::Database& db, const QString& lot, const QDate& date) {
    Printout p{"Sarzs nyomon követése", date, {QString("Sarzs: %1").arg(lot)}, {}};
    // DISTINCT gives each item once however many lines carry the lot; two items that share a lot
    // text each get their own tables. A lot found only in reversed documents and their reversals
    // yields no item, and the printout then holds just its note.
    const QList<QVariantList> items =
        db.rows(QString("SELECT DISTINCT t.TETEL_TIPUS, t.TETEL_ID, %1 FROM BizonylatTétel t JOIN "
                        "Bizonylat b ON b.BIZ_ID = t.BIZ_ID WHERE t.SARZS = ? AND %2 ORDER BY "
                        "t.TETEL_TIPUS, t.TETEL_ID")
                    .arg(kItem, kStanding),
                {lot});
    for (const QVariantList& item : items) {
        const QString kind = item[0].toString();
        const qint32 id = item[1].toInt();
        const QString name = item[2].toString();
        if (kind != ledger::kindCode(ItemKind::FinishedProduct)) {
            PrintTable in;
            in.caption =
                QString("%1 (%2, azonosító: %3): beérkezés").arg(name, kindWord(kind)).arg(id);
            in.columns = columns({"Bizonylat", "Dátum", "Beszállító", "Szállítói bizonylat",
                                  "Mennyiség", "Minőségét megőrzi"},
                                 {1700, 1200, 2600, 1600, 1400, 1400}, 4);
            in.rows = receiptsOf(db, kind, id, lot);
            in.emptyText = "Nincs bevételezése (nyitókészlet vagy helyesbítés).";
            PrintTable used;
            used.caption = QString("%1: felhasználás gyártási tételekben").arg(name);
            used.columns = columns(
                {"Bizonylat", "Dátum", "Késztermék", "Gyártási tétel", "Felhasznált mennyiség"},
                {1700, 1200, 2600, 1800, 1800}, 4);
            // Consumption is stored negative, so the sum is negated: two lines of -2 and -3 in one
            // production print as 5. Joining pt, the finished product's line of the same document,
            // names the batch the material went into. The unit is the same for the whole group,
            // and min() only lets it stand beside the sum. Table and key column names cannot be
            // bound as parameters, so they are put in the text, chosen from fixed words.
            for (const QVariantList& r :
                 db.rows(QString("SELECT b.SZAM, b.DATUM, k.NEV, pt.SARZS, -sum(t.MENNYISEG), "
                                 "min(e.EGYSEG) FROM BizonylatTétel t JOIN Bizonylat b ON "
                                 "b.BIZ_ID = t.BIZ_ID JOIN BizonylatTétel pt ON pt.BIZ_ID = "
                                 "b.BIZ_ID AND pt.TETEL_TIPUS = 'K' JOIN Késztermék k ON k.K_ID = "
                                 "pt.TETEL_ID LEFT JOIN %1 i ON i.%2 = t.TETEL_ID LEFT JOIN "
                                 "Alapegységek e ON e.E_ID = i.EGYSEG WHERE b.TIPUS = 'GY' AND "
                                 "t.TETEL_TIPUS = ? AND t.TETEL_ID = ? AND t.SARZS = ? AND %3 "
                                 "GROUP BY b.BIZ_ID, b.SZAM, b.DATUM, k.NEV, pt.SARZS ORDER BY "
                                 "b.DATUM, b.BIZ_ID")
                             .arg(kind == "A" ? "Alapanyag" : "Csomagoló",
                                  kind == "A" ? "A_ID" : "CS_ID", kStanding),
                         {kind, id, lot})) {
                used.rows << QStringList{r[0].toString(), day(r[1]), r[2].toString(),
                                         r[3].toString(), quantity(r[4], r[5])};
            }
            used.emptyText = "Egyetlen gyártás sem használta fel.";
            p.tables << in << used;
            continue;
        }
        // A batch: the production that made it and what it consumed (an
        // item its plan held but it did not use took nothing).
        for (const QVariantList& made : db.rows(
                 QString("SELECT b.BIZ_ID, b.SZAM, b.DATUM, t.MENNYISEG, t.LEJARAT, b.ATVEVO FROM "
                         "BizonylatTétel t JOIN Bizonylat b ON b.BIZ_ID = t.BIZ_ID WHERE b.TIPUS = "
                         "'GY' AND t.TETEL_TIPUS = 'K' AND t.TETEL_ID = ? AND t.SARZS = ? AND "
                         "t.MENNYISEG > 0 AND %1 ORDER BY b.BIZ_ID")
                     .arg(kStanding),
                 {id, lot})) {
            PrintTable head;
            head.caption =
                QString("%1 (késztermék, azonosító: %2): gyártási tétel").arg(name).arg(id);
            head.columns = columns({"Bizonylat", "Dátum", "Doboz", "Minőségét megőrzi", "Felelős"},
                                   {1700, 1200, 1200, 1600, 2600}, 2);
            head.rows << QStringList{made[1].toString(), day(made[2]),
                                     PlainText(made[3].toDouble()), day(made[4]),
                                     made[5].toString()};
            PrintTable consumed;
            consumed.caption = QString("%1 %2: felhasznált anyagok").arg(made[1].toString(), lot);
            consumed.columns = columns({"Anyag", "Sarzs", "Mennyiség", "Beszállító", "Bevételezés"},
                                       {2400, 1400, 1400, 2400, 2200}, 2);
            // No check for reversals is needed here, since made[0] comes from a query that already
            // kept only standing documents. The sign is turned as above: a line of -4 shows as 4
            // used.
            for (const QVariantList& r :
                 db.rows(QString("SELECT t.TETEL_TIPUS, t.TETEL_ID, t.SARZS, -t.MENNYISEG, %1 FROM "
                                 "BizonylatTétel t WHERE t.BIZ_ID = ? AND t.TETEL_TIPUS <> 'K' AND "
                                 "t.MENNYISEG <> 0 ORDER BY t.BT_ID")
                             .arg(kItem),
                         {made[0]})) {
                QStringList suppliers;
                QStringList receipts;
                // Without a lot there is nothing to look up, so the row keeps empty supplier and
                // receipt cells and says "sarzs nélkül".
                if (!r[2].isNull()) {
                    for (const QStringList& receipt :
                         receiptsOf(db, r[0].toString(), r[1].toInt(), r[2].toString())) {
                        // Suppliers are listed once but receipts in full: two deliveries of the
                        // lot from one supplier give one name and two document numbers.
                        if (!suppliers.contains(receipt[2])) {
                            suppliers << receipt[2];
                        }
                        receipts << receipt[0] + " (" + receipt[1] + ")";
                    }
                }
                consumed.rows << QStringList{
                    r[4].toString() + " (" + kindWord(r[0].toString()) + ")",
                    r[2].isNull() ? QString("sarzs nélkül") : r[2].toString(), quantity(r[3], r[5]),
                    suppliers.join(", "), receipts.join(", ")};
            }
            consumed.emptyText = "Nincs felhasznált anyag.";
            p.tables << head << consumed;
        }
    }
    return p;
}

// The title and date of the printout are left out; its notes come first, then the tables in order.
// Cells are parted by tabs, so the columns line up with the heading line when split on them.
QStringList traceLines(const Printout& trace) {
    QStringList lines = trace.notes;
    for (const PrintTable& t : trace.tables) {
        // The empty string makes a blank line before each caption, the first one included.
        lines << QString() << t.caption;
        QStringList headings;
        for (const PrintColumn& c : t.columns) {
            headings << c.heading;
        }
        lines << headings.join('\t');
        // The headings are written even for a table without rows, and its emptyText follows them
        // in place of the rows.
        if (t.rows.isEmpty()) {
            lines << t.emptyText;
        }
        for (const QStringList& row : t.rows) {
            lines << row.join('\t');
        }
    }
    return lines;
}

}  // namespace zendor::app::production
