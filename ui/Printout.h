#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace zendor::ui {

// One column of a printed table: its heading, how its texts are aligned, and
// its width in twips, as the window's grid has it. The printout gives each
// column its share of the page width in proportion to these widths. A
// right-aligned column holds numbers, which never break: it is at least as
// wide as its widest value, the other columns giving way.
struct PrintColumn {
    QString heading;
    Qt::Alignment alignment = Qt::AlignLeft;
    int widthTwips = 1000;
};

// The columns of a grid's header format ("|" between the columns, ">" right,
// "<" left) with the grid's widths, column 0 first.
QVector<PrintColumn> printColumns(const QString& format, const QVector<int>& widthsTwips);

struct PrintTable {
    QString caption;  // above the table; none when empty
    QVector<PrintColumn> columns;
    QVector<QStringList> rows;  // the cells' texts as the window shows them
    QVector<bool> red;          // per row: printed in red (a missing flag: black)
    QString emptyText;          // printed under the headings when there is no row
};

// A report on paper: the title and the date heading every page, a few lines
// of notes under the heading of the first page, then the tables.
struct Printout {
    QString title;
    QDate date;
    QStringList notes;
    QVector<PrintTable> tables;
};

// The date as a printout shows it ("2026. 12. 22.").
QString printDate(const QDate& date);

// Paints the printout onto the device's pages, in the device's page layout.
// Every page shows the title and the date, the column headings of the table
// it continues or starts, and "page/pages" at its foot. The columns fill the
// width of the page, and a text too wide for its column wraps, so nothing
// runs past the right edge; a row taller than the rest of a page goes on on
// the next. Text is drawn without ligatures, so that it reads back from a
// PDF letter by letter. False when the device cannot be painted on.
bool paintPrintout(const Printout& printout, QPagedPaintDevice& device);

// The number of pages the printout takes on the device.
int printoutPages(const Printout& printout, QPagedPaintDevice& device);

// Prints onto a printer as the print dialog set it up: the pages of its
// range, in its page order, and as many copies (collated or not) as it asks
// for where the printer does not make them itself. False when the printer
// cannot be written to.
bool printOn(const Printout& printout, QPrinter& printer);

// The printout as a PDF document, A4 portrait.
QByteArray printoutPdf(const Printout& printout);

// Asks for a printer with the print dialog (A4 portrait offered, a PDF file
// among its choices, the printout's pages for the range) and prints there;
// nothing when the dialog is cancelled. A printer that cannot be written to,
// or a range past the last page, is reported in a message box. True when
// it printed.
bool printPrintout(const Printout& printout, QWidget* parent);

// While one exists, printPrintout shows no dialog: it prints onto a PDF-file
// printer writing to pdfPath, set up as the dialog offers it, and records
// each printout. Scripts nest; the newest one prints.
class PrintScript {
  public:
    explicit PrintScript(QString pdfPath);
    ~PrintScript();
    PrintScript(const PrintScript&) = delete;
    PrintScript& operator=(const PrintScript&) = delete;

    const std::vector<Printout>& printed() const { return m_printed; }

  private:
    friend bool printPrintout(const Printout&, QWidget*);
    QString m_pdfPath;
    std::vector<Printout> m_printed;
    PrintScript* m_previous;
};

}  // namespace zendor::ui
