/*
 * Turns export tables into an .xlsx workbook through libxlsxwriter, one Sheet object for each
 * table. writeWorkbook refuses an existing target, lets the library write to a temporary sibling
 * and renames that only after the workbook has closed without an error. Within a sheet the
 * headings come first, then the rows, while the longest text of each column is noted, and the
 * column widths are set last. An exception on the way unwinds through the owners of the workbook
 * and of the temporary file, which remove both.
 */
#include "tools/Xlsx.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <memory>

#include "app/NumberText.h"
#include "tools/Csv.h"
#include "tools/TempSibling.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

// A spreadsheet shows 15 significant digits of a number: a whole number
// beyond them (an odd key) is written as text, so that no digit is lost.
constexpr double kLargestExactWhole = 999999999999999.0;
// In characters; a longer text is still stored whole, only its column stays this narrow.
constexpr double kWidestColumn = 60;
// Counts the heading row too, which leaves 1048575 rows for data.
constexpr lxw_row_t kMaxRows = 1048576;
// Used in the message only: the library itself refuses a longer text, and check() translates its
// error code.
constexpr int kMaxCellText = 32767;  // characters

// Frees a workbook that was never closed, as when a sheet throws. workbook_close frees it itself,
// so the pointer is released before that call.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

// A workbook reads "_x0041_" in a text as the character it codes ("A"):
// such a sequence in the stored text is itself escaped, so that the cell
// shows the text as stored. (Control characters are coded by libxlsxwriter.)
QByteArray cellText(const QString& text) {
    // The first underscore is replaced by its own code: "_x0041_" is stored as "_x005F_x0041_",
    // which a spreadsheet shows as "_x0041_" again.
    static const QRegularExpression coded("_(x[0-9A-Fa-f]{4}_)");
    return QString(text).replace(coded, "_x005F_\\1").toUtf8();
}

// The text of a value, used to measure its column, to write it where it cannot go in as a number,
// and to count its characters for a message.
QString shownAs(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return app::PlainText(value.toDouble());
        default:
            return value.toString();
    }
}

// The width a column needs for TEXT: its longest line.
double widthOf(const QString& text) {
    // "ab\ncdef" gives 4: a cell with line breaks needs only the room of its longest line.
    qsizetype longest = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        longest = std::max(longest, line.size());
    }
    return double(longest);
}

QString errorText(lxw_error rc) {
    switch (rc) {
        case LXW_ERROR_CREATING_XLSX_FILE:
            return "a fájl nem hozható létre";
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
            return "az átmeneti fájlok nem írhatók (betelt a lemez?)";
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return "a fájl nem írható (betelt a lemez?)";
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return "elfogyott a memória";
        default:
            return QString::fromUtf8(lxw_strerror(rc));
    }
}

class Sheet {
  public:
    // Keeps a reference to TABLE, which must outlive the sheet; the worksheet and the formats
    // belong to the workbook. The name is validated separately because workbook_add_worksheet
    // answers a bad name and a lack of memory alike with a null pointer.
    Sheet(lxw_workbook* wb, const ExportTable& table, lxw_format* bold, lxw_format* red)
        : m_table(table), m_bold(bold), m_red(red) {
        const QByteArray name = table.title.toUtf8();
        if (workbook_validate_sheet_name(wb, name.constData()) != LXW_NO_ERROR) {
            throw ToolError("Érvénytelen munkalapnév: " + table.title);
        }
        m_ws = workbook_add_worksheet(wb, name.constData());
        if (m_ws == nullptr) {
            throw ToolError("A munkafüzet nem készíthető el: elfogyott a memória.");
        }
    }

    void write() {
        const QList<QVariantList>& rows = m_table.rows;
        // The heading takes one row, hence >=: 1048575 data rows fit, 1048576 do not.
        if (lxw_row_t(rows.size()) >= kMaxRows) {
            throw ToolError(
                "A(z) " + m_table.title + " munkalapra " + QString::number(rows.size()) +
                " sor kerülne, egy munkalap legfeljebb " + QString::number(kMaxRows - 1) +
                " sort fogad a fejléc alatt; a CSV-export mindet kiírja.");
        }
        const int columns = int(m_table.headings.size());
        // Must come before the first writeCell, which raises the entry of its column.
        m_widths.fill(0, columns);
        for (int c = 0; c < columns; ++c) {
            // Room for the filter's button beside the heading.
            m_widths[c] = widthOf(m_table.headings[c]) + 3;
            check(worksheet_write_string(m_ws, 0, lxw_col_t(c),
                                         cellText(m_table.headings[c]).constData(), m_bold),
                  0, c);
        }
        for (int r = 0; r < rows.size(); ++r) {
            // value() gives false for a row without an entry, so a table that marks no rows gets
            // no red cells.
            const bool low = m_table.low.value(r);
            for (int c = 0; c < columns; ++c) {
                // A row shorter than the headings gives an invalid value here, which writeCell
                // leaves as an empty cell.
                const QVariant& value = rows[r].value(c);
                lxw_format* format = low && m_table.redCells.contains(c) ? m_red : nullptr;
                writeCell(lxw_row_t(r + 1), c, value, format);
            }
        }
        for (int c = 0; c < columns; ++c) {
            // One character of margin, then the cap: a heading of 10 characters over shorter
            // values gives 10 + 3 + 1 = 14, a text of 200 gives 60.
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c),
                                 std::min(m_widths[c] + 1, kWidestColumn), nullptr);
        }
        worksheet_freeze_panes(m_ws, 1, 0);
        // Without a column, columns - 1 would be -1 and wrap round in the unsigned column type.
        if (columns > 0) {
            worksheet_autofilter(m_ws, 0, 0, lxw_row_t(rows.size()), lxw_col_t(columns - 1));
        }
    }

  private:
    void writeCell(lxw_row_t row, int col, const QVariant& value, lxw_format* format) {
        if (value.isNull()) {
            return;
        }
        const QString shown = shownAs(value);
        m_widths[col] = std::max(m_widths[col], widthOf(shown));
        const bool whole =
            value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        const bool number = value.typeId() == QMetaType::Double || whole;
        const double d = value.toDouble();
        // A finite double goes in as a number whatever its size; an integer only up to 15 digits,
        // so 999999999999999 is a number and 1000000000000000 a text. NaN and infinity have no
        // number form in a workbook and become text.
        if (number && std::isfinite(d) && (!whole || std::fabs(d) <= kLargestExactWhole)) {
            check(worksheet_write_number(m_ws, row, lxw_col_t(col), d, format), row, col);
        } else {
            check(worksheet_write_string(m_ws, row, lxw_col_t(col), cellText(shown).constData(),
                                         format),
                  row, col);
        }
    }

    // Throws on any error code, naming the cell. ROW counts from 0 with the heading as row 0, so
    // the message adds 1 to match the spreadsheet, and data row ROW - 1 holds the value.
    void check(lxw_error rc, lxw_row_t row, int col) const {
        if (rc == LXW_NO_ERROR) {
            return;
        }
        const QString where = m_table.title + " munkalap, " + QString::number(row + 1) + ". sor, " +
                              m_table.headings.value(col) + " oszlop";
        if (rc == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
            throw ToolError(
                "Túl hosszú szöveg a munkafüzetbe (" + where + ": " +
                QString::number(shownAs(m_table.rows.value(int(row) - 1).value(col)).size()) +
                " karakter, egy cellába legfeljebb " + QString::number(kMaxCellText) +
                " fér). Csonkítva nem írom ki; a CSV-export a teljes szöveget "
                "kiírja.");
        }
        throw ToolError("A munkafüzet nem készíthető el (" + where + "): " + errorText(rc));
    }

    const ExportTable& m_table;
    lxw_format* m_bold;
    lxw_format* m_red;
    lxw_worksheet* m_ws = nullptr;
    QList<double> m_widths;
};

// The file mode a new file gets from the user's umask, as a CSV written with
// open(2) does (the temporary file is made private).
void giveUsualMode(const QString& path) {
    // The umask can only be read by setting it, so it is put back at once. With a umask of 022 the
    // mode becomes 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask);
}

}  // namespace

bool isWorkbookPath(const QString& path) {
    return path.endsWith(".xlsx", Qt::CaseInsensitive);
}

void writeWorkbook(const QString& path, const QList<ExportTable>& tables) {
    // Refused here before any work is done; moveTo tests again, as the file may have appeared
    // meanwhile.
    refuseExisting(path);
    const QString shown = shownPath(path);
    TempSibling temp(path);
    const QByteArray file = QFile::encodeName(temp.path());
    // Declared after temp and so destroyed before it: the workbook is let go before its file is
    // removed.
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(file.constData()));
    if (!wb) {
        throw ToolError("A munkafüzet nem készíthető el: " + shown);
    }
    // Both formats belong to the workbook and are shared by all its sheets.
    lxw_format* bold = workbook_add_format(wb.get());
    format_set_bold(bold);
    lxw_format* red = workbook_add_format(wb.get());
    format_set_font_color(red, LXW_COLOR_RED);
    for (const ExportTable& t : tables) {
        Sheet(wb.get(), t, bold, red).write();
    }
    // workbook_close writes the file and frees the workbook, whatever it
    // returns.
    const lxw_error rc = workbook_close(wb.release());
    // Throwing before moveTo leaves the temporary file to the destructor of temp, so PATH never
    // appears half-written.
    if (rc != LXW_NO_ERROR) {
        throw ToolError("A munkafüzet nem írható: " + shown + " (" + errorText(rc) + ")");
    }
    // Done before the rename, so that the file already has its final mode when it appears under
    // PATH.
    giveUsualMode(temp.path());
    temp.moveTo(path);
}

}  // namespace zendor::tools
