#include "ui/Printout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "ui/MessageBox.h"

namespace zendor::ui {

namespace {

const QColor kRed(255, 0, 0);  // the report windows' low-stock colour
const QMarginsF kMarginsMm(15, 15, 15, 12);

// The newest living script, or null when printing goes through the dialog; each script keeps the
// one it replaced.
PrintScript* g_script = nullptr;

QFont printFont(double points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Unshaped Latin text has no ligatures: "fl" stays two letters in the PDF
    // and copies out as typed. Scripts that need shaping keep it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A line break typed into a text prints as one.
QString printable(QString text) {
    // The pair goes first, or one \r\n would turn into two breaks. QTextLayout breaks lines at the
    // line separator, not at a bare \n.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// A text in lines of at most a width, wrapped between words or, for a word
// longer than a line, inside it. The lines can be painted a few at a time,
// so that a text goes on on the next page.
class Lines {
  public:
    Lines(const QString& text, const QFont& font, qreal width, Qt::Alignment alignment,
          QPaintDevice* device)
        : m_text(printable(text)), m_font(font), m_width(width), m_alignment(alignment) {
        const QFontMetricsF metrics(font, device);
        if (!m_text.contains(QChar::LineSeparator) && metrics.horizontalAdvance(m_text) <= width) {
            m_bottoms << metrics.height();
            return;
        }
        m_layout = std::make_unique<QTextLayout>(m_text, font, device);
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        qreal height = 0;
        m_layout->beginLayout();
        for (QTextLine l = m_layout->createLine(); l.isValid(); l = m_layout->createLine()) {
            l.setLineWidth(width);
            l.setPosition(QPointF(0, height));
            height += l.height();
            m_bottoms << height;
        }
        m_layout->endLayout();
    }

    int count() const { return static_cast<int>(m_bottoms.size()); }
    // The height of lines [first, end).
    qreal height(int first, int end) const {
        return (end > 0 ? m_bottoms[end - 1] : 0) - (first > 0 ? m_bottoms[first - 1] : 0);
    }
    qreal height() const { return height(0, count()); }

    // Paints lines [first, end), the first of them at top.
    void paint(QPainter& painter, qreal left, qreal top, int first, int end) const {
        if (!m_layout) {
            if (first < end) {
                painter.setFont(m_font);
                painter.drawText(QRectF(left, top, m_width, m_bottoms[0]),
                                 int(m_alignment | Qt::AlignTop | Qt::TextDontClip), m_text);
            }
            return;
        }
        const qreal shift = top - height(0, first);
        for (int i = first; i < end; ++i) {
            m_layout->lineAt(i).draw(&painter, QPointF(left, shift));
        }
    }

  private:
    QString m_text;
    QFont m_font;
    qreal m_width;
    Qt::Alignment m_alignment;
    std::unique_ptr<QTextLayout> m_layout;  // none for a text on one line
    QVector<qreal> m_bottoms;               // of each line, from the text's top
};

// Where everything goes on the pages of one printout on one device. Laying
// out and painting are the same walk over the printout: without a painter
// it only measures and notes where each page begins, so the pages painted
// are the pages counted, and any page can be painted on its own, in any
// order and as often as asked.
class PageLayout {
  public:
    PageLayout(const Printout& printout, QPagedPaintDevice& device)
        : m_printout(printout),
          m_device(device),
          m_mm(device.logicalDpiX() / 25.4),
          m_page(0, 0, device.width(), device.height()),
          m_title(printFont(13, true)),
          m_text(printFont(9)),
          m_bold(printFont(9, true)),
          m_footer(printFont(8)) {
        for (const PrintTable& table : printout.tables) {
            m_edges << columnEdges(table);
        }
    }

    // Lays the whole printout out; returns the number of its pages.
    int measure() {
        m_painter = nullptr;
        m_starts = {Start{m_printout.notes.isEmpty() ? 0 : -1, -1, {}}};
        walk(0);
        return static_cast<int>(m_starts.size());
    }

    // Paints page (from 1) of the measured pages.
    void paintPage(QPainter& painter, int page) {
        m_painter = &painter;
        m_pageEnded = false;
        walk(page - 1);
        m_painter = nullptr;
    }

  private:
    // Where the body of a page begins: at a table's caption (row -1), at a
    // row, or inside a row, lines[c] of whose cell c are on earlier pages.
    // Table -1 is the first page's notes, row the note, lines[0] its lines
    // on earlier pages: a note too long for a page goes on on the next.
    struct Start {
        int table = 0;
        int row = -1;
        QVector<int> lines;
    };

    // From the start of page index + 1 to the end of that page when painting,
    // to the end of the printout when measuring.
    void walk(int index) {
        const Start start = m_starts[index];
        m_pageNumber = index + 1;
        startPage(start.table >= 0);
        if (start.table < 0) {
            if (!walkNotes(start)) {
                return;
            }
            endHeading();
        }
        for (int t = qMax(0, start.table); t < m_printout.tables.size() && !m_pageEnded; ++t) {
            walkTable(t, t == start.table ? start : Start{t, -1, {}});
        }
        if (!m_pageEnded) {
            endPage();
        }
    }

    // The notes under the title, each line above the page's foot; false
    // when painting has reached the end of the page.
    bool walkNotes(const Start& from) {
        const qreal rule = 4 * m_mm;
        for (int n = qMax(0, from.row); n < m_printout.notes.size(); ++n) {
            const Lines note(m_printout.notes[n], m_text, m_page.width(), {}, &m_device);
            int done = n == from.row && !from.lines.isEmpty() ? from.lines[0] : 0;
            for (bool fresh = done > 0;; fresh = true) {
                int end = done;
                while (end < note.count() &&
                       m_y + note.height(done, end + 1) + rule <= bodyBottom()) {
                    ++end;
                }
                if (end == done && fresh) {
                    ++end;
                }
                if (m_painter != nullptr) {
                    note.paint(*m_painter, 0, m_y, done, end);
                }
                m_y += note.height(done, end);
                if (end == note.count()) {
                    break;
                }
                if (!nextPage({-1, n, {end}})) {
                    return false;
                }
                done = end;
            }
        }
        return true;
    }

    void walkTable(int t, const Start& from) {
        const PrintTable& table = m_printout.tables[t];
        const QVector<qreal>& x = m_edges[t];
        if (from.row < 0) {
            const qreal gap = m_y > m_bodyTop ? 4 * m_mm : 0;
            const qreal caption =
                table.caption.isEmpty()
                    ? 0
                    : Lines(table.caption, m_bold, m_page.width(), {}, &m_device).height();
            const qreal header = rowHeight(headings(table, x), {});
            const qreal first =
                table.rows.isEmpty()
                    ? Lines(table.emptyText, m_text, m_page.width(), {}, &m_device).height()
                    : rowHeight(cells(table, x, table.rows[0], m_text), {});
            // A table starts where its caption, its headings and its first row
            // fit together.
            if (m_y > m_bodyTop && m_y + gap + caption + header + first > bodyBottom()) {
                if (!nextPage({t, -1, {}})) {
                    return;
                }
            } else {
                m_y += gap;
            }
            pen(Qt::black);
            if (!table.caption.isEmpty()) {
                m_y += text(table.caption, m_bold, 0, m_page.width(), {});
                m_y += 1 * m_mm;
            }
            headerRow(table, x);
            if (table.rows.isEmpty()) {
                m_y += text(table.emptyText, m_text, x.first() + padding(), m_page.width(), {});
                return;
            }
        } else {
            headerRow(table, x);
        }
        for (int r = qMax(0, from.row); r < table.rows.size(); ++r) {
            const std::vector<Lines> row = cells(table, x, table.rows[r], m_text);
            QVector<int> done = r == from.row && !from.lines.isEmpty()
                                    ? from.lines
                                    : QVector<int>(static_cast<int>(row.size()), 0);
            if (m_y + rowHeight(row, done) > bodyBottom() && !m_onlyHeadings) {
                if (!nextPage({t, r, {}})) {
                    return;
                }
                headerRow(table, x);
            }
            const QColor color = table.red.value(r) ? kRed : Qt::black;
            pen(color);
            // A row taller than the rest of the page goes on under the
            // headings of the next, as often as it takes.
            for (;;) {
                const QVector<int> end = paintRow(row, x, done);
                if (std::equal(end.begin(), end.end(), row.begin(),
                               [](int e, const Lines& l) { return e == l.count(); })) {
                    break;
                }
                if (!nextPage({t, r, end})) {
                    return;
                }
                headerRow(table, x);
                pen(color);
                done = end;
            }
            m_onlyHeadings = false;
        }
        line(m_y);
    }

    std::vector<Lines> cells(const PrintTable& table, const QVector<qreal>& x,
                             const QStringList& texts, const QFont& font) const {
        std::vector<Lines> row;
        for (int c = 0; c < table.columns.size(); ++c) {
            row.emplace_back(texts.value(c), font, x[c + 1] - x[c] - 2 * padding(),
                             table.columns[c].alignment, &m_device);
        }
        return row;
    }

    std::vector<Lines> headings(const PrintTable& table, const QVector<qreal>& x) const {
        QStringList h;
        for (const PrintColumn& c : table.columns) {
            h << c.heading;
        }
        return cells(table, x, h, m_bold);
    }

    qreal padY() const { return 0.6 * m_mm; }

    // The height of a row's lines from done on.
    qreal rowHeight(const std::vector<Lines>& row, const QVector<int>& done) const {
        qreal height = QFontMetricsF(m_text, &m_device).height();
        for (size_t c = 0; c < row.size(); ++c) {
            height = qMax(height, row[c].height(done.value(int(c)), row[c].count()));
        }
        return height + 2 * padY();
    }

    // Paints each cell's lines from done on that fit above the page's foot;
    // returns how far each cell got.
    QVector<int> paintRow(const std::vector<Lines>& row, const QVector<qreal>& x,
                          const QVector<int>& done) {
        const qreal room = bodyBottom() - m_y - 2 * padY();
        QVector<int> end = done;
        qreal used = 0;
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            const Lines& cell = row[c];
            while (end[c] < cell.count() && cell.height(done[c], end[c] + 1) <= room) {
                ++end[c];
            }
            // A line taller than a whole page still prints, so the walk ends.
            if (end[c] == done[c] && end[c] < cell.count() && m_onlyHeadings) {
                ++end[c];
            }
            if (m_painter != nullptr) {
                cell.paint(*m_painter, x[c] + padding(), m_y + padY(), done[c], end[c]);
            }
            used = qMax(used, cell.height(done[c], end[c]));
        }
        m_y += qMax(used, QFontMetricsF(m_text, &m_device).height()) + 2 * padY();
        return end;
    }

    void headerRow(const PrintTable& table, const QVector<qreal>& x) {
        pen(Qt::black);
        const std::vector<Lines> row = headings(table, x);
        paintRow(row, x, QVector<int>(static_cast<int>(row.size()), 0));
        line(m_y);
        m_onlyHeadings = true;
    }

    // The left edge of every column and the right edge of the last: the page
    // width shared in proportion to the columns' widths, a column widened
    // (the others narrowed) where a word of its heading would not fit, a
    // number column to its widest value. When these do not all fit, the
    // number columns keep their widths and the text columns share the rest;
    // only numbers wider together than the page break.
    QVector<qreal> columnEdges(const PrintTable& table) const {
        const QVector<PrintColumn>& columns = table.columns;
        const int n = static_cast<int>(columns.size());
        const QFontMetricsF bold(m_bold, &m_device);
        const QFontMetricsF text(m_text, &m_device);
        const qreal slack = 0.05 * m_mm;  // against rounding in the sums
        double total = 0;
        QVector<qreal> width(n);
        QVector<qreal> least(n);
        QVector<bool> number(n);
        for (int c = 0; c < n; ++c) {
            total += qMax(1, columns[c].widthTwips);
            number[c] = columns[c].alignment.testFlag(Qt::AlignRight);
            for (const QString& word : columns[c].heading.split(QLatin1Char(' '))) {
                least[c] = qMax(least[c], bold.horizontalAdvance(word) + 2 * padding());
            }
            if (number[c]) {
                for (const QStringList& row : table.rows) {
                    for (const QString& l : printable(row.value(c)).split(QChar::LineSeparator)) {
                        least[c] =
                            qMax(least[c], text.horizontalAdvance(l) + 2 * padding() + slack);
                    }
                }
            }
        }
        for (int c = 0; c < n; ++c) {
            width[c] = m_page.width() * qMax(1, columns[c].widthTwips) / total;
        }
        qreal numbers = 0;
        double textTwips = 0;
        for (int c = 0; c < n; ++c) {
            if (number[c]) {
                numbers += least[c];
            } else {
                textTwips += qMax(1, columns[c].widthTwips);
            }
        }
        if (std::accumulate(least.begin(), least.end(), 0.0) <= m_page.width()) {
            QVector<bool> widened(n, false);
            for (int round = 0; round < n; ++round) {
                qreal missing = 0;
                qreal rest = 0;
                for (int c = 0; c < n; ++c) {
                    if (width[c] < least[c]) {
                        missing += least[c] - width[c];
                        width[c] = least[c];
                        widened[c] = true;
                    } else if (!widened[c]) {
                        rest += width[c];
                    }
                }
                if (missing == 0 || rest == 0) {
                    break;
                }
                for (int c = 0; c < n; ++c) {
                    if (!widened[c]) {
                        width[c] -= missing * width[c] / rest;
                    }
                }
            }
        } else if (numbers < m_page.width() && textTwips > 0) {
            for (int c = 0; c < n; ++c) {
                width[c] = number[c] ? least[c]
                                     : (m_page.width() - numbers) * qMax(1, columns[c].widthTwips) /
                                           textTwips;
            }
        } else if (numbers > 0) {
            for (int c = 0; c < n; ++c) {
                width[c] = number[c] ? m_page.width() * least[c] / numbers : 0;
            }
        }
        QVector<qreal> x{0};
        for (qreal w : width) {
            x << x.last() + w;
        }
        return x;
    }

    qreal padding() const { return 1.2 * m_mm; }

    // A whole text from (left, m_y), painted when there is a painter;
    // returns its height.
    qreal text(const QString& text, const QFont& font, qreal left, qreal width,
               Qt::Alignment alignment) {
        return textAt(text, font, left, width, alignment, m_y);
    }

    qreal textAt(const QString& text, const QFont& font, qreal left, qreal width,
                 Qt::Alignment alignment, qreal y) {
        const Lines lines(text, font, width, alignment, &m_device);
        if (m_painter != nullptr) {
            lines.paint(*m_painter, left, y, 0, lines.count());
        }
        return lines.height();
    }

    void pen(const QColor& color) {
        if (m_painter != nullptr) {
            m_painter->setPen(color);
        }
    }

    void line(qreal y) {
        if (m_painter != nullptr) {
            m_painter->save();
            m_painter->setPen(QPen(Qt::black, 0.2 * m_mm));
            m_painter->drawLine(QPointF(0, y), QPointF(m_page.width(), y));
            m_painter->restore();
        }
    }

    qreal bodyBottom() const {
        return m_page.height() - QFontMetricsF(m_footer, &m_device).height() - 3 * m_mm;
    }

    // The heading of a page: the title at the left, the date at the right,
    // then (unless the notes come first) the rule under them.
    void startPage(bool rule) {
        pen(Qt::black);
        const QString date = printDate(m_printout.date);
        const qreal dateWidth = QFontMetricsF(m_text, &m_device).horizontalAdvance(date);
        const qreal titleHeight =
            textAt(m_printout.title, m_title, 0, m_page.width() - dateWidth - 5 * m_mm, {}, 0);
        textAt(date, m_text, m_page.width() - dateWidth, dateWidth + 1, Qt::AlignRight, 0);
        m_y = titleHeight + 1 * m_mm;
        if (rule) {
            endHeading();
        }
    }

    void endHeading() {
        m_y += 1 * m_mm;
        line(m_y);
        m_y += 3 * m_mm;
        m_bodyTop = m_y;
        m_onlyHeadings = false;
    }

    void endPage() {
        const QString number = QStringLiteral("%1/%2").arg(m_pageNumber).arg(m_starts.size());
        const QFontMetricsF metrics(m_footer, &m_device);
        pen(Qt::black);
        textAt(number, m_footer, 0, m_page.width(), Qt::AlignHCenter,
               m_page.height() - metrics.height());
    }

    // Ends the page. Measuring, notes where the next begins and starts it;
    // painting, stops there (false).
    bool nextPage(const Start& next) {
        endPage();
        if (m_painter != nullptr) {
            m_pageEnded = true;
            return false;
        }
        m_starts << next;
        ++m_pageNumber;
        startPage(next.table >= 0);
        return true;
    }

    const Printout& m_printout;
    QPagedPaintDevice& m_device;
    const qreal m_mm;  // device pixels a millimetre
    const QRectF m_page;
    const QFont m_title;
    const QFont m_text;
    const QFont m_bold;
    const QFont m_footer;
    QVector<QVector<qreal>> m_edges;  // of each table's columns
    QVector<Start> m_starts;          // of each page
    QPainter* m_painter = nullptr;
    int m_pageNumber = 0;
    bool m_pageEnded = false;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    bool m_onlyHeadings = false;  // nothing under the current page's headings yet
};

void setUp(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                                     QPageLayout::Millimeter));
}

}  // namespace

QVector<PrintColumn> printColumns(const QString& format, const QVector<int>& widthsTwips) {
    QVector<PrintColumn> columns;
    for (QString part : format.split(QLatin1Char('|'))) {
        PrintColumn c;
        if (part.startsWith(QLatin1Char('>'))) {
            c.alignment = Qt::AlignRight;
            part.remove(0, 1);
        } else if (part.startsWith(QLatin1Char('<'))) {
            part.remove(0, 1);
        }
        c.heading = part;
        // The column is not appended yet, so columns.size() is its own index. With widths {500},
        // ">Qty|Name" gives a right-aligned Qty of 500 twips and a left-aligned Name of the
        // default 1000.
        c.widthTwips = widthsTwips.value(columns.size(), c.widthTwips);
        columns << c;
    }
    return columns;
}

QString printDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy. MM. dd."));
}

namespace {

// Paints the pages, from 1, in this order onto the device.
bool paintPages(PageLayout& layout, QPagedPaintDevice& device, const QVector<int>& pages) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            device.newPage();
        }
        layout.paintPage(painter, pages[i]);
    }
    return painter.end();
}

// The pages of the printer's range, in its order, with the copies it does
// not make itself.
QVector<int> chosenPages(const QPrinter& printer, int pages) {
    int from = 1;
    int to = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = qMin(qMax(from, printer.toPage()), pages);
    }
    QVector<int> once;
    for (int p = from; p <= to; ++p) {
        once << p;
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        std::reverse(once.begin(), once.end());
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QVector<int> all;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c) {
            all << once;
        }
    } else {
        for (int p : once) {
            all << QVector<int>(copies, p);
        }
    }
    return all;
}

}  // namespace

bool paintPrintout(const Printout& printout, QPagedPaintDevice& device) {
    PageLayout layout(printout, device);
    QVector<int> pages(layout.measure());
    std::iota(pages.begin(), pages.end(), 1);
    return paintPages(layout, device, pages);
}

int printoutPages(const Printout& printout, QPagedPaintDevice& device) {
    return PageLayout(printout, device).measure();
}

bool printOn(const Printout& printout, QPrinter& printer) {
    PageLayout layout(printout, printer);
    const QVector<int> pages = chosenPages(printer, layout.measure());
    return !pages.isEmpty() && paintPages(layout, printer, pages);
}

QByteArray printoutPdf(const Printout& printout) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in this block so that it is destroyed before the buffer is read.
        QPdfWriter writer(&buffer);
        setUp(writer);
        writer.setTitle(printout.title);
        writer.setCreator(QStringLiteral("ZENDOR"));
        paintPrintout(printout, writer);
    }
    return buffer.data();
}

bool printPrintout(const Printout& printout, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer);
    printer.setDocName(printout.title);
    printer.setCreator(QStringLiteral("ZENDOR"));
    if (g_script != nullptr) {
        g_script->m_printed.push_back(printout);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_script->m_pdfPath);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, printoutPages(printout, printer));
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    }
    // Another paper chosen in the dialog may give fewer pages than offered.
    const int pages = printoutPages(printout, printer);
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > pages) {
        msgBox(QString("A megadott oldalak nem nyomtathatók: a nyomtatás %1 oldalas.").arg(pages),
               MsgIcon::Information, MsgButtons::Ok);
        return false;
    }
    if (!printOn(printout, printer)) {
        msgBox("A nyomtatás nem sikerült!", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    return true;
}

// Takes over from whichever script was active. Scripts must be destroyed in reverse order of
// creation, so that each hands back to one that still exists and the first hands back to the
// dialog.
PrintScript::PrintScript(QString pdfPath) : m_pdfPath(std::move(pdfPath)), m_previous(g_script) {
    g_script = this;
}

PrintScript::~PrintScript() {
    g_script = m_previous;
}

}  // namespace zendor::ui
