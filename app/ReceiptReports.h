#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include "app/Printout.h"

// What the raw-material receipts' list, their printout and their three
// period statements show, for the windows, their printouts and zendor-db
// alike, so that what the tool prints or exports is what the window shows.
namespace zendor::app {

// A date as the receipts show it ("2027.01.02."), from its stored ISO text;
// a text that is no date is shown as it stands.
QString receiptDateText(const QString& iso);

// What marks a reversing document's number in the lists and statements.
inline constexpr const char* kReversalMark = "(sztornó)";
// What marks a draft in the receipt list, in place of its number.
inline constexpr const char* kDraftMark = "tervezet";

// --- the list of receipts -------------------------------------------------

// The receipts dated in a period (two ISO date parameters, from and to),
// posted ones and drafts, newest first. Fields: 0 "B" posted or "T" draft,
// 1 the key (BIZ_ID or TZ_ID), 2 the number (Null for a draft), 3 the date,
// 4 the supplier's name, 5 the supplier's document number, 6 the net total,
// 7 the document it reverses (Null otherwise).
QString receiptListSql();
inline constexpr const char* kReceiptListFormat =
    "<Bizonylatszám|<Dátum|<Beszállító|<Szállítólevél/számla|>Nettó érték";
QVector<int> receiptListWidths();
// The cells of one row of the list as its grid shows them.
QStringList receiptListCells(const QVariantList& row);

// --- the statements --------------------------------------------------------

enum class ReceiptStatement { ByItem, Period, BySupplier };

struct ReceiptStatementLayout {
    QString formName;    // the statement's window
    QString caption;     // the window's title and the printout's heading
    QString title;       // the label above the grid
    QString exportName;  // zendor-db export's name for it
    QString format;      // the grid's header format string
    QVector<int> colWidths;
    // How each column's values are written: 't' as text, 'q' a quantity in
    // its plain form, 'm' an amount with two decimals.
    QString forms;
};
const ReceiptStatementLayout& receiptStatementLayout(ReceiptStatement statement);
const QVector<ReceiptStatement>& receiptStatements();

// The message of a period without receipts.
inline constexpr const char* kNoReceiptsInPeriod = "A megadott időszakban nincs bevételezés!";

// Every line of the posted raw-material receipts dated in a period (two ISO
// date parameters), in the statement's order. Fields: 0 date, 1 number,
// 2 the document it reverses, 3 B_ID, 4 the supplier's name, 5 the
// supplier's document number, 6 item kind, 7 item key, 8 raw material's
// name, 9 packaging's name, 10 unit, 11 quantity, 12 net unit price.
QString receiptLinesSql(ReceiptStatement statement);

// A line's stored value as the statements read it (Recordset::getRowTexts):
// a number with decimals in its plain form.
QString receiptLineText(const QVariant& value);

// A statement's rows: the cells as its grid shows them, and whether each
// row heads a group (an item, a supplier) or totals the statement.
struct StatementRows {
    QVector<QStringList> cells;
    QVector<bool> heads;
};
// Builds the statement from its lines as receiptLinesSql gives them, each
// line's values as texts (receiptLineText), in one pass.
StatementRows receiptStatementRows(ReceiptStatement statement, const QVector<QStringList>& lines);
// A cell's value for an export: a number where the column holds numbers
// (the number the cell shows), Null for an empty cell, else the text.
QVariant receiptStatementValue(ReceiptStatement statement, int column, const QString& cell);
// The headings of the statement's columns, for an export.
QStringList receiptStatementHeadings(ReceiptStatement statement);

// The period as a note ("Időszak: 2027.01.01. - 2027.01.31.").
QString receiptPeriodText(const QDate& from, const QDate& to);

app::Printout receiptStatementPrintout(ReceiptStatement statement,
                                       const QVector<QStringList>& cells, const QDate& from,
                                       const QDate& to, const QDate& date);

// --- one receipt's printout ---------------------------------------------------

struct ReceiptParty {
    QString name;
    QString postalCode;
    QString address;
    QString taxNumber;
};

struct ReceiptPrintLine {
    QString item;
    double quantity = 0;
    QString unit;
    QVariant unitPrice;  // Null where none
    QString lot;         // the supplier's lot mark; empty where none
    QString bestBefore;  // ISO; empty where none
};

struct ReceiptDocument {
    QString number;
    QString date;  // ISO
    ReceiptParty supplier;
    ReceiptParty ownCompany;
    QString partnerNumber;
    QString receiver;
    QString note;
    QString reverses;  // the number of the document this one reverses
    QVector<ReceiptPrintLine> lines;
};

inline constexpr const char* kReceiptTitle = "Bevételezési bizonylat";
inline constexpr const char* kCopyMark = "Másolat";

// The net value of a line: quantity times unit price; none without a price.
QVariant lineValue(double quantity, const QVariant& unitPrice);

// The receipt on paper; COPY: printed before, so marked "Másolat". The
// lines' lots and best-before dates have columns where any line has one.
app::Printout receiptPrintout(const ReceiptDocument& document, bool copy, const QDate& date);

}  // namespace zendor::app
