#include "tools/Xlsx.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/NumberText.h"
#include "tools/NewFile.h"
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

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

QByteArray workbookText(const QString& text) {
    // A workbook reads "_x0041_" in a text as the character it codes ("A"):
    // such a sequence in the stored text is itself escaped, so that the cell
    // shows the text as stored.
    static const QRegularExpression coded("_(x[0-9A-Fa-f]{4}_)");
    const QString t = QString(text).replace(coded, "_x005F_\\1");
    QByteArray out;
    out.reserve(t.size() + 16);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(c, t[i + 1].unicode()));
            ++i;
        } else if (c == 0 || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            // Characters XML cannot hold at all, nor code: one of them would
            // make the whole part unreadable.
            appendUtf8(out, QChar::ReplacementCharacter);
        } else if (c < 0x20 && c != '\t' && c != '\n') {
            // Other control characters (a carriage return too, which XML
            // would read as a line feed) in the workbook's own coding.
            char code[8];
            std::snprintf(code, sizeof code, "_x%04X_", unsigned(c));
            out += code;
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

QByteArray workbookNumber(double value) {
    // The shortest text that reads back as the same number, every digit it
    // needs (0.30000000000000004, 1.7976931348623157e+308).
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QByteArray(text, result.ptr - text);
}

namespace {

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

// "A1", "AB12": the reference of the cell at ROW and COL (both from 0).
void appendReference(QByteArray& out, lxw_row_t row, int col) {
    char letters[4];
    int n = 0;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) {
        letters[n++] = char('A' + (c - 1) % 26);
    }
    while (n > 0) {
        out += letters[--n];
    }
    out += QByteArray::number(qulonglong(row) + 1);
}

// A workbook in libxlsxwriter's constant-memory mode, whose sheets' rows the
// program writes itself, in order, straight into each sheet's temporary file:
// the library writes every other part (the package, the styles, each sheet's
// frame), while the cells' texts and numbers are written as the program
// formats them. Until it is closed, it frees what it holds, the sheets'
// temporary files included, which the library closes only when it writes the
// workbook.
class Workbook {
  public:
    explicit Workbook(const QByteArray& file) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_wb = workbook_new_opt(file.constData(), &options);
    }
    ~Workbook() {
        if (m_wb != nullptr) {
            for (lxw_worksheet* ws : m_sheets) {
                if (ws->optimize_tmpfile != nullptr) {
                    std::fclose(ws->optimize_tmpfile);
                }
            }
            lxw_workbook_free(m_wb);
        }
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_wb; }
    lxw_worksheet* addSheet(const QString& title) {
        const QByteArray name = title.toUtf8();
        if (workbook_validate_sheet_name(m_wb, name.constData()) != LXW_NO_ERROR) {
            throw ToolError("Érvénytelen munkalapnév: " + title);
        }
        lxw_worksheet* ws = workbook_add_worksheet(m_wb, name.constData());
        if (ws == nullptr || ws->optimize_tmpfile == nullptr) {
            throw ToolError("A munkafüzet nem készíthető el: elfogyott a memória.");
        }
        m_sheets << ws;
        return ws;
    }
    // workbook_close writes the file and frees the workbook, whatever it
    // returns.
    lxw_error close() {
        lxw_workbook* wb = m_wb;
        m_wb = nullptr;
        return workbook_close(wb);
    }

  private:
    lxw_workbook* m_wb = nullptr;
    QList<lxw_worksheet*> m_sheets;
};

class Sheet {
  public:
    Sheet(Workbook& wb, const ExportTable& table, lxw_format* bold, lxw_format* red)
        : m_table(table),
          m_ws(wb.addSheet(table.title)),
          m_bold(lxw_format_get_xf_index(bold)),
          m_red(lxw_format_get_xf_index(red)) {}

    void write() {
        const int columns = int(m_table.headings.size());
        m_widths.fill(0, columns);
        beginRow();
        for (int c = 0; c < columns; ++c) {
            // Room for the filter's button beside the heading.
            m_widths[c] = widthOf(m_table.headings[c]) + 3;
            writeCell(c, m_table.headings[c], m_bold);
        }
        endRow();
        qsizetype rows = 0;
        m_table.readRows([&](const QVariantList& values, bool low) {
            // Past a sheet's last row the rest are only counted, for the
            // refusal.
            if (++rows < qsizetype(kMaxRows)) {
                beginRow();
                for (int c = 0; c < columns; ++c) {
                    writeCell(c, values.value(c), low && m_table.redCells.contains(c) ? m_red : 0);
                }
                endRow();
            }
        });
        if (rows >= qsizetype(kMaxRows)) {
            throw ToolError("A(z) " + m_table.title + " munkalapra " + QString::number(rows) +
                            " sor kerülne, egy munkalap legfeljebb " +
                            QString::number(kMaxRows - 1) +
                            " sort fogad a fejléc alatt; a CSV-export mindet kiírja.");
        }
        if (std::ferror(m_ws->optimize_tmpfile) != 0) {
            throw ToolError("A munkafüzet nem készíthető el: " +
                            errorText(LXW_ERROR_CREATING_TMPFILE));
        }
        // The rows written, for the sheet's dimension and so that the
        // library writes them out at all.
        m_ws->dim_rowmin = 0;
        m_ws->dim_rowmax = m_row - 1;
        m_ws->dim_colmin = 0;
        m_ws->dim_colmax = lxw_col_t(std::max(columns - 1, 0));
        for (int c = 0; c < columns; ++c) {
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c),
                                 std::min(m_widths[c] + 1, kWidestColumn), nullptr);
        }
        worksheet_freeze_panes(m_ws, 1, 0);
        if (columns > 0) {
            worksheet_autofilter(m_ws, 0, 0, m_row - 1, lxw_col_t(columns - 1));
        }
    }

  private:
    void beginRow() {
        m_xml.clear();
        m_xml += "<row r=\"";
        m_xml += QByteArray::number(qulonglong(m_row) + 1);
        m_xml += "\">";
    }
    void endRow() {
        m_xml += "</row>";
        std::fwrite(m_xml.constData(), 1, size_t(m_xml.size()), m_ws->optimize_tmpfile);
        ++m_row;
    }

    void beginCell(int col, int format) {
        m_xml += "<c r=\"";
        appendReference(m_xml, m_row, col);
        m_xml += '"';
        if (format != 0) {
            m_xml += " s=\"" + QByteArray::number(format) + '"';
        }
    }

    void writeCell(int col, const QVariant& value, int format) {
        if (value.isNull()) {
            return;
        }
        const QString shown = shownAs(value);
        m_widths[col] = std::max(m_widths[col], widthOf(shown));
        const bool whole =
            value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        const bool number = value.typeId() == QMetaType::Double || whole;
        const double d = value.toDouble();
        if (number && std::isfinite(d) && (!whole || std::fabs(d) <= kLargestExactWhole)) {
            beginCell(col, format);
            m_xml += "><v>";
            m_xml += whole ? QByteArray::number(value.toLongLong()) : workbookNumber(d);
            m_xml += "</v></c>";
            return;
        }
        if (shown.size() > kMaxCellText) {
            throw ToolError("Túl hosszú szöveg a munkafüzetbe (" + where(col) + ": " +
                            QString::number(shown.size()) + " karakter, egy cellába legfeljebb " +
                            QString::number(kMaxCellText) +
                            " fér). Csonkítva nem írom ki; a CSV-export a teljes szöveget "
                            "kiírja.");
        }
        if (shown.isEmpty()) {
            // An empty text is an empty cell, kept only for its format.
            if (format != 0) {
                beginCell(col, format);
                m_xml += "/>";
            }
            return;
        }
        beginCell(col, format);
        m_xml += " t=\"inlineStr\"><is><t";
        if (shown.front().isSpace() || shown.back().isSpace()) {
            m_xml += " xml:space=\"preserve\"";
        }
        m_xml += '>';
        m_xml += workbookText(shown);
        m_xml += "</t></is></c>";
    }

    QString where(int col) const {
        return m_table.title + " munkalap, " + QString::number(m_row + 1) + ". sor, " +
               m_table.headings.value(col) + " oszlop";
    }

    const ExportTable& m_table;
    lxw_worksheet* m_ws;
    int m_bold;
    int m_red;
    lxw_row_t m_row = 0;  // the row being written, from 0
    QByteArray m_xml;     // its XML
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

void writeWorkbook(const QString& path, const QString& database, const QString& what) {
    writeWorkbook(path, [&](const std::function<void(const ExportTable&)>& sheet) {
        readExports(database, what, sheet);
    });
}

void writeWorkbook(const QString& path, const SheetReader& read) {
    refuseExisting(path);
    const QString shown = shownPath(path);
    TempSibling temp(path);
    Workbook wb(QFile::encodeName(temp.path()));
    if (wb.get() == nullptr) {
        throw ToolError("A munkafüzet nem készíthető el: " + shown);
    }
    lxw_format* bold = workbook_add_format(wb.get());
    format_set_bold(bold);
    lxw_format* red = workbook_add_format(wb.get());
    format_set_font_color(red, LXW_COLOR_RED);
    read([&](const ExportTable& t) { Sheet(wb, t, bold, red).write(); });
    const lxw_error rc = wb.close();
    if (rc != LXW_NO_ERROR) {
        throw ToolError("A munkafüzet nem írható: " + shown + " (" + errorText(rc) + ")");
    }
    giveUsualMode(temp.path());
    temp.moveTo(path);
}

}  // namespace zendor::tools
