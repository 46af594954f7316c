/*
 * Turns receipt lines and receipt documents into the SQL, grid rows, export values and printouts
 * that show them. For a statement, receiptLinesSql gives the query, its rows come back as texts
 * indexed by LineField, and receiptStatementRows groups and totals them in one pass. That pass
 * compares neighbouring lines only, so lines must arrive in the order of the query for the same
 * statement. The cells then go to receiptStatementPrintout as they are, or one by one through
 * receiptStatementValue for an export. The list of receipts and drafts and the printout of a
 * single receipt have their own paths but share the date and number formatting.
 */
#include "app/ReceiptReports.h"

#include <algorithm>

#include "app/NumberText.h"

namespace zendor::app {

namespace {

QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QString valueText(const QVariant& v, QChar form) {
    if (v.isNull()) {
        return {};
    }
    if (form == 'q') {
        return PlainText(v.toDouble());
    }
    if (form == 'm') {
        return FixedTwoDecimals(v.toDouble());
    }
    if (form == 'd') {
        return receiptDateText(v.toString());
    }
    return v.toString();
}

// Ends in ORDER BY, so every use must append a sort. The two parameters are the first and last
// day, both included. The inner join leaves out documents without lines, while the left joins keep
// lines whose supplier, item or unit is not found. The column order is the one LineField counts
// on.
const QString kLinesSelect =
    "SELECT Bizonylat.DATUM, Bizonylat.SZAM, Bizonylat.STORNO_BIZ_ID, Bizonylat.B_ID, "
    "Beszállítók.B_NEV, Bizonylat.PARTNER_SZAM, BizonylatTétel.TETEL_TIPUS, "
    "BizonylatTétel.TETEL_ID, Alapanyag.NEV, Csomagoló.DESCRIPTION, Alapegységek.EGYSEG, "
    "BizonylatTétel.MENNYISEG, BizonylatTétel.EGYSEGAR "
    "FROM Bizonylat INNER JOIN BizonylatTétel ON BizonylatTétel.BIZ_ID = Bizonylat.BIZ_ID "
    "LEFT JOIN Beszállítók ON Beszállítók.B_ID = Bizonylat.B_ID "
    "LEFT JOIN Alapanyag ON BizonylatTétel.TETEL_TIPUS = 'A' AND "
    "Alapanyag.A_ID = BizonylatTétel.TETEL_ID "
    "LEFT JOIN Csomagoló ON BizonylatTétel.TETEL_TIPUS = 'C' AND "
    "Csomagoló.CS_ID = BizonylatTétel.TETEL_ID "
    "LEFT JOIN Alapegységek ON Alapegységek.E_ID = COALESCE(Alapanyag.EGYSEG, Csomagoló.EGYSEG) "
    "WHERE Bizonylat.TIPUS = 'BE' AND Bizonylat.DATUM >= ? AND Bizonylat.DATUM <= ? ORDER BY ";

// Fields of a line (receiptLinesSql).
enum LineField {
    // These values index the texts of a line, so they must follow the column list of kLinesSelect
    // exactly. A column added there needs its value at the same place here.
    kDate,
    kNumber,
    kReverses,
    kSupplierId,
    kSupplier,
    kPartnerNumber,
    kKind,
    kItemId,
    kRawName,
    kPackagingName,
    kUnit,
    kQuantity,
    kPrice
};

QString itemName(const QStringList& line) {
    return line[kKind] == "C" ? line[kPackagingName] : line[kRawName];
}

QString shownNumber(const QString& number, const QString& reverses) {
    return reverses.isEmpty() ? number : number + ' ' + kReversalMark;
}

// A line's value and whether it has one (a line without a price has none).
struct Amount {
    // The flag keeps a sum without any priced line apart from a sum that comes to zero: the first
    // is shown as an empty cell, the second as a number.
    double value = 0;
    bool any = false;
    // One priced part is enough to give the sum a value. A line without a price adds 0: adding 5 x
    // 20 and then an unpriced line leaves 100 with the flag set.
    void add(const Amount& a) {
        value += a.value;
        any = any || a.any;
    }
    QString text() const { return any ? FixedTwoDecimals(value) : QString(); }
};

// Quantity and price arrive as texts and are parsed again here. An empty price gives an amount
// without a value, whatever the quantity is.
Amount lineAmount(const QStringList& line) {
    if (line[kPrice].isEmpty()) {
        return {};
    }
    return {ParseNumber(line[kQuantity]) * ParseNumber(line[kPrice]), true};
}

QString money(const QString& price) {
    return price.isEmpty() ? QString() : FixedTwoDecimals(ParseNumber(price));
}

}  // namespace

// The text 2024-03-05 becomes 2024.03.05. with a closing dot. A text that is no valid ISO date is
// returned unchanged, so an empty one stays empty.
QString receiptDateText(const QString& iso) {
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? date.toString("yyyy.MM.dd.") : iso;
}

// Takes four parameters, the period's first and last day twice: once for the posted receipts and
// once for the drafts. UNION ALL matches columns by position, so both halves must list them alike,
// and drafts fill number, reversal, year and sequence with NULL. The nets are summed per document
// before the join, which keeps one row per document. SUM skips lines without a price and gives
// NULL when none has one, which receiptListCells shows as an empty cell. Sorting FAJTA downwards
// puts 'T' above 'B'.
QString receiptListSql() {
    return "SELECT 'B' AS FAJTA, Bizonylat.BIZ_ID AS KULCS, Bizonylat.SZAM AS SZAM, "
           "Bizonylat.DATUM AS DATUM, Beszállítók.B_NEV AS B_NEV, Bizonylat.PARTNER_SZAM AS "
           "PARTNER_SZAM, Tetelek.NETTO AS NETTO, Bizonylat.STORNO_BIZ_ID AS STORNO_BIZ_ID, "
           "Bizonylat.EV AS EV, Bizonylat.SORSZAM AS SORSZAM "
           "FROM Bizonylat LEFT JOIN Beszállítók ON Beszállítók.B_ID = Bizonylat.B_ID "
           "LEFT JOIN (SELECT BIZ_ID, SUM(MENNYISEG * EGYSEGAR) AS NETTO FROM BizonylatTétel "
           "GROUP BY BIZ_ID) Tetelek ON Tetelek.BIZ_ID = Bizonylat.BIZ_ID "
           "WHERE Bizonylat.TIPUS = 'BE' AND Bizonylat.DATUM >= ? AND Bizonylat.DATUM <= ? "
           "UNION ALL "
           "SELECT 'T', Tervezet.TZ_ID, NULL, Tervezet.DATUM, Beszállítók.B_NEV, "
           "Tervezet.PARTNER_SZAM, Tetelek.NETTO, NULL, NULL, NULL "
           "FROM Tervezet LEFT JOIN Beszállítók ON Beszállítók.B_ID = Tervezet.B_ID "
           "LEFT JOIN (SELECT TZ_ID, SUM(MENNYISEG * EGYSEGAR) AS NETTO FROM TervezetTétel "
           "GROUP BY TZ_ID) Tetelek ON Tetelek.TZ_ID = Tervezet.TZ_ID "
           "WHERE Tervezet.TIPUS = 'BE' AND Tervezet.DATUM >= ? AND Tervezet.DATUM <= ? "
           // Drafts first on a day, then the newest number.
           "ORDER BY DATUM DESC, FAJTA DESC, EV DESC, SORSZAM DESC, KULCS DESC";
}

// One width for each cell of receiptListCells, in the same order.
QVector<int> receiptListWidths() {
    return {1500, 1100, 2200, 1850, 1200};
}

// The indexes follow the columns of receiptListSql. Column 1, the key, is not shown, so a caller
// that opens a document must take it from the row itself. A draft has no number and gets the draft
// mark in that cell.
QStringList receiptListCells(const QVariantList& row) {
    const bool draft = row.value(0).toString() == "T";
    return {draft ? QString(kDraftMark) : shownNumber(text(row.value(2)), text(row.value(7))),
            receiptDateText(text(row.value(3))), text(row.value(4)), text(row.value(5)),
            valueText(row.value(6), 'm')};
}

const QVector<ReceiptStatement>& receiptStatements() {
    static const QVector<ReceiptStatement> all = {
        ReceiptStatement::ByItem, ReceiptStatement::Period, ReceiptStatement::BySupplier};
    return all;
}

// In each layout the format, colWidths and forms describe the same columns, so they must stay
// equally long: 8 by item, 9 for the period, 6 by supplier. The cells built in
// receiptStatementRows follow the same order, so a new column has to be added in all four places.
const ReceiptStatementLayout& receiptStatementLayout(ReceiptStatement statement) {
    static const ReceiptStatementLayout byItem{
        "frmBevKimAlap",
        "Alapanyag bevételezések alapanyag szerint",
        "Bevételezések alapanyag szerint",
        "bevetelezes-alapanyag",
        "<Alapanyag|<Bizonylatszám|<Dátum|<Beszállító|>Mennyiség|<Egység|>Egységár|>Érték",
        {2000, 1700, 1000, 1700, 1000, 600, 900, 1100},
        "ttdtqtmm"};
    static const ReceiptStatementLayout period{
        "frmBevKimIdo",
        "Alapanyag bevételezések időszakos kimutatása",
        "Időszakos kimutatás",
        "bevetelezes-idoszak",
        "<Dátum|<Bizonylatszám|<Beszállító|<Szállítólevél/számla|<Alapanyag|>Mennyiség|<Egység|>"
        "Egységár|>Érték",
        {1000, 1500, 1500, 1850, 1500, 900, 600, 900, 1100},
        "dttttqtmm"};
    static const ReceiptStatementLayout bySupplier{
        "frmBevKimBesz",
        "Alapanyag bevételezések beszállító szerint",
        "Bevételezések beszállító szerint",
        "bevetelezes-beszallito",
        "<Beszállító|<Bizonylatszám|<Dátum|<Szállítólevél/számla|>Tételek|>Nettó érték",
        {2600, 1900, 1100, 1700, 700, 1300},
        "ttdtqm"};
    switch (statement) {
        case ReceiptStatement::ByItem:
            return byItem;
        case ReceiptStatement::Period:
            return period;
        case ReceiptStatement::BySupplier:
            break;
    }
    // The last case breaks out to this return, so the function returns a layout on every path.
    return bySupplier;
}

// The sort decides the groups. By item and by supplier, the key follows the name, so that two
// items or suppliers of the same name do not mix their lines and split into several groups. Within
// a group the lines run by date, year, sequence number and line key, which also keeps the lines of
// one receipt together.
QString receiptLinesSql(ReceiptStatement statement) {
    const QString sequence =
        "Bizonylat.DATUM, Bizonylat.EV, Bizonylat.SORSZAM, BizonylatTétel.BT_ID";
    switch (statement) {
        case ReceiptStatement::ByItem:
            // Raw materials, then packaging, each in name order; the kind
            // first, so that the other kind's missing name never sorts.
            return kLinesSelect +
                   "BizonylatTétel.TETEL_TIPUS, Alapanyag.NEV, Csomagoló.DESCRIPTION, "
                   "BizonylatTétel.TETEL_ID, " +
                   sequence;
        case ReceiptStatement::Period:
            return kLinesSelect + sequence;
        case ReceiptStatement::BySupplier:
            break;
    }
    return kLinesSelect + "Beszállítók.B_NEV, Bizonylat.B_ID, " + sequence;
}

// A Null price gives a Null value rather than 0, so receiptPrintout can leave the cell empty and
// the line out of the total.
QVariant lineValue(double quantity, const QVariant& unitPrice) {
    return unitPrice.isNull() ? QVariant() : QVariant(quantity * unitPrice.toDouble());
}

// Null becomes an empty text, which lineAmount and money read as no price.
QString receiptLineText(const QVariant& value) {
    return value.isNull() ? QString() : PlainText(value.toDouble());
}

StatementRows receiptStatementRows(ReceiptStatement statement, const QVector<QStringList>& lines) {
    // Lines come in runs of one date: each date is written once.
    QString lastIso;
    QString lastShown;
    // Hides the function of the same name within this method and keeps the last date's text, so a
    // run of lines from one day is parsed once. The call inside needs the app:: prefix to reach
    // the function itself. The test for an empty text makes the first call convert even when its
    // date is empty.
    const auto receiptDateText = [&](const QString& iso) {
        if (iso != lastIso || lastShown.isEmpty()) {
            lastIso = iso;
            lastShown = app::receiptDateText(iso);
        }
        return lastShown;
    };
    StatementRows out;
    out.cells.reserve(lines.size() + 1);
    out.heads.reserve(lines.size() + 1);
    // Rows are added only through here, so cells and heads stay equally long and heads[i] tells
    // whether row i is a heading or total.
    const auto add = [&out](QStringList cells, bool head) {
        out.cells << std::move(cells);
        out.heads << head;
    };
    const QString none;
    Amount grand;
    if (statement == ReceiptStatement::Period) {
        for (const QStringList& l : lines) {
            const Amount value = lineAmount(l);
            grand.add(value);
            add({receiptDateText(l[kDate]), shownNumber(l[kNumber], l[kReverses]), l[kSupplier],
                 l[kPartnerNumber], itemName(l), l[kQuantity], l[kUnit], money(l[kPrice]),
                 value.text()},
                false);
        }
        // Without lines there is no total row either. The result is then empty, and the printout
        // shows its message for an empty period.
        if (!lines.isEmpty()) {
            add({none, "Összesen", none, none, none, none, none, none, grand.text()}, true);
        }
        return out;
    }
    if (statement == ReceiptStatement::ByItem) {
        for (int i = 0; i < lines.size();) {
            const QStringList& first = lines[i];
            // The heading is written before its lines are read, so its totals are filled in
            // afterwards. Its index is kept rather than a reference, because adding rows can move
            // the stored cells.
            const int head = static_cast<int>(out.cells.size());
            add({itemName(first), none, none, none, none, first[kUnit], none, none}, true);
            double quantity = 0;
            Amount sum;
            // Kind and key together identify the item, since a raw material and a packaging item
            // may have the same key. The first line always matches itself, so each group takes at
            // least one line and the outer loop moves on.
            for (; i < lines.size() && lines[i][kKind] == first[kKind] &&
                   lines[i][kItemId] == first[kItemId];
                 ++i) {
                const QStringList& l = lines[i];
                const Amount value = lineAmount(l);
                quantity += ParseNumber(l[kQuantity]);
                sum.add(value);
                add({none, shownNumber(l[kNumber], l[kReverses]), receiptDateText(l[kDate]),
                     l[kSupplier], l[kQuantity], l[kUnit], money(l[kPrice]), value.text()},
                    false);
            }
            // A group of one line totals as its line does, already written.
            const bool single = static_cast<int>(out.cells.size()) == head + 2;
            // With the heading at row 0 and one line, there are 2 rows and the line's own texts
            // are copied. With two lines of 5 and 3 there are 3 rows, and the quantity is written
            // from the sum, 8.
            out.cells[head][4] = single ? out.cells[head + 1][4] : PlainText(quantity);
            out.cells[head][7] = single ? out.cells[head + 1][7] : sum.text();
            grand.add(sum);
        }
        if (!lines.isEmpty()) {
            add({"Összesen", none, none, none, none, none, none, grand.text()}, true);
        }
        return out;
    }
    // By supplier: each receipt a row under its supplier, with its lines
    // counted and summed.
    for (int i = 0; i < lines.size();) {
        const QStringList& first = lines[i];
        const int head = static_cast<int>(out.cells.size());
        add({first[kSupplier], none, none, none, none, none}, true);
        int receiptLines = 0;
        Amount sum;
        // Suppliers are told apart by key, not by name, so two suppliers of the same name get a
        // heading each.
        while (i < lines.size() && lines[i][kSupplierId] == first[kSupplierId]) {
            const QStringList& doc = lines[i];
            int count = 0;
            Amount docSum;
            // The supplier is tested again so that a receipt's run cannot reach into the next
            // supplier's lines. Lines are counted with or without a price, but only priced ones
            // give the receipt a value.
            for (; i < lines.size() && lines[i][kSupplierId] == first[kSupplierId] &&
                   lines[i][kNumber] == doc[kNumber];
                 ++i) {
                ++count;
                docSum.add(lineAmount(lines[i]));
            }
            add({none, shownNumber(doc[kNumber], doc[kReverses]), receiptDateText(doc[kDate]),
                 doc[kPartnerNumber], QString::number(count), docSum.text()},
                false);
            receiptLines += count;
            sum.add(docSum);
        }
        // The heading shows lines, not receipts: two receipts of 2 and 3 lines give 5.
        out.cells[head][4] = QString::number(receiptLines);
        out.cells[head][5] = sum.text();
        grand.add(sum);
    }
    if (!lines.isEmpty()) {
        add({"Összesen", none, none, none, none, grand.text()}, true);
    }
    return out;
}

// The column must be one of the layout's. Numbers are parsed back from the text shown, so amounts
// carry the two decimals of the grid. Headings and the "Összesen" label stand in text columns and
// so are never parsed as numbers. Dates stay in their shown form.
QVariant receiptStatementValue(ReceiptStatement statement, int column, const QString& cell) {
    if (cell.isEmpty()) {
        return {};
    }
    const QChar form = receiptStatementLayout(statement).forms.at(column);
    return form == 'q' || form == 'm' ? QVariant(ParseNumber(cell)) : QVariant(cell);
}

QStringList receiptStatementHeadings(ReceiptStatement statement) {
    QStringList headings;
    // Headings come from the same parsing of the format as the printout's columns, so an export
    // and a printout name them alike.
    for (const PrintColumn& c : printColumns(receiptStatementLayout(statement).format,
                                             receiptStatementLayout(statement).colWidths)) {
        headings << c.heading;
    }
    return headings;
}

QString receiptPeriodText(const QDate& from, const QDate& to) {
    return QString("Időszak: %1 - %2")
        .arg(from.toString("yyyy.MM.dd."), to.toString("yyyy.MM.dd."));
}

// The cells must come from the same statement, as the columns are taken from its layout alone.
app::Printout receiptStatementPrintout(ReceiptStatement statement,
                                       const QVector<QStringList>& cells, const QDate& from,
                                       const QDate& to, const QDate& date) {
    const ReceiptStatementLayout& layout = receiptStatementLayout(statement);
    PrintTable table;
    table.columns = printColumns(layout.format, layout.colWidths);
    table.rows = cells;
    table.emptyText = kNoReceiptsInPeriod;
    return {layout.caption, date, {receiptPeriodText(from, to)}, {table}};
}

namespace {

QString partyText(const ReceiptParty& p) {
    QStringList parts{p.name};
    // Trimming removes the joining space when the postal code or the address is missing, and
    // leaves nothing when both are. An empty party therefore gives an empty text without stray
    // commas.
    const QString address = (p.postalCode + ' ' + p.address).trimmed();
    if (!address.isEmpty()) {
        parts << address;
    }
    if (!p.taxNumber.isEmpty()) {
        parts << "adószám: " + p.taxNumber;
    }
    return parts.join(", ");
}

}  // namespace

// Notes are printed in the order they are added here. The reversal and the remark appear only when
// there is one, while the other notes keep their label even with an empty value.
app::Printout receiptPrintout(const ReceiptDocument& d, bool copy, const QDate& date) {
    app::Printout printout;
    printout.title = QString(kReceiptTitle) + (copy ? QString(" - ") + kCopyMark : QString());
    printout.date = date;
    printout.notes << "Bizonylatszám: " + d.number << "Kelte: " + receiptDateText(d.date);
    if (!d.reverses.isEmpty()) {
        printout.notes << "A(z) " + d.reverses + " bizonylat sztornója";
    }
    printout.notes << "Beszállító (átadó): " + partyText(d.supplier)
                   << "Átvevő cég: " + partyText(d.ownCompany)
                   << "Szállítólevél/számla száma: " + d.partnerNumber
                   << "Az árut átvette: " + d.receiver;
    if (!d.note.trimmed().isEmpty()) {
        printout.notes << "Megjegyzés: " + d.note;
    }
    // A single line with a lot or a best-before date is enough to give the whole table the two
    // extra columns. The item column is then narrower, 1900 instead of 3000, to make room.
    const bool lots = std::any_of(d.lines.begin(), d.lines.end(), [](const ReceiptPrintLine& l) {
        return !l.lot.isEmpty() || !l.bestBefore.isEmpty();
    });
    PrintTable lines;
    lines.columns =
        lots ? printColumns("<Tétel|>Mennyiség|<Egység|>Egységár|>Érték|<Sarzs|<Minőségét megőrzi",
                            {1900, 900, 600, 900, 1000, 1000, 1800})
             : printColumns("<Tétel|>Mennyiség|<Egység|>Egységár|>Érték",
                            {3000, 1100, 700, 1100, 1300});
    QVariant total;
    for (const ReceiptPrintLine& l : d.lines) {
        const QVariant value = lineValue(l.quantity, l.unitPrice);
        if (!value.isNull()) {
            total = total.toDouble() + value.toDouble();
        }
        QStringList cells{l.item, PlainText(l.quantity), l.unit, valueText(l.unitPrice, 'm'),
                          valueText(value, 'm')};
        // Must follow the same flag as the columns above, so that each row has as many cells as
        // there are columns.
        if (lots) {
            cells << l.lot << (l.bestBefore.isEmpty() ? QString() : receiptDateText(l.bestBefore));
        }
        lines.rows << cells;
    }
    lines.emptyText = "A bizonylatnak nincs tétele.";
    printout.tables << lines;
    PrintTable signatures;
    signatures.caption = "Nettó összesen: " + FixedTwoDecimals(total.toDouble()) + " Ft";
    signatures.columns = printColumns("<Átadó|<Átvevő", {3000, 3000});
    // The empty first row leaves room for the signatures above the dotted lines.
    signatures.rows << QStringList{QString(), QString()}
                    << QStringList{"..............................",
                                   "..............................  " + d.receiver};
    printout.tables << signatures;
    return printout;
}

}  // namespace zendor::app
