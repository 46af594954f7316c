/*
 * Lays out a titled report with tables over as many pages as it needs and paints it into a PDF or
 * onto a printer. PageLayout does one walk twice: without a painter to count the pages, then with
 * one, since every footer shows the total. Both passes move the same vertical position by the
 * heights that block and row return, so these must not depend on whether anything is painted. The
 * page setup has to be applied before a PageLayout is built, because its constructor copies the
 * page size and resolution.
 */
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
#include <numeric>

#include "ui/MessageBox.h"

namespace zendor::ui {

namespace {

const QColor kRed(255, 0, 0);  // the report windows' low-stock colour
const QMarginsF kMarginsMm(15, 15, 15, 12);

// The newest living script, or null when printing goes through the dialog; each script keeps the
// one it replaced.
PrintScript* g_script = nullptr;

// Sizes are in points, so the text is equally large on paper whatever the device's resolution; the
// style hint asks for a sans serif face where the named family is missing.
QFont printFont(double points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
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

// Where everything goes on the pages of one printout on one device. Laying
// out and painting are the same walk over the printout: without a painter
// it only measures, so the pages painted are the pages counted.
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
          m_footer(printFont(8)) {}

    // Walks the whole printout; returns the number of pages. With a painter,
    // paints it, total being the number of pages.
    int walk(QPainter* painter, int total) {
        m_painter = painter;
        m_total = total;
        m_pageNumber = 0;
        startPage();
        for (const PrintTable& table : m_printout.tables) {
            walkTable(table);
        }
        endPage();
        return m_pageNumber;
    }

  private:
    void walkTable(const PrintTable& table) {
        const QVector<qreal> x = columnEdges(table.columns);
        const QStringList headings = [&] {
            QStringList h;
            for (const PrintColumn& c : table.columns) {
                h << c.heading;
            }
            return h;
        }();
        const qreal gap = m_y > m_bodyTop ? 4 * m_mm : 0;
        const qreal caption =
            table.caption.isEmpty() ? 0 : block(table.caption, m_bold, 0, m_page.width(), {}, -1);
        const qreal header = row(table, x, headings, m_bold, -1);
        const qreal first = table.rows.isEmpty()
                                ? block(table.emptyText, m_text, 0, m_page.width(), {}, -1)
                                : row(table, x, table.rows[0], m_text, -1);
        // A table starts where its caption, its headings and its first row
        // fit together.
        if (m_y > m_bodyTop && m_y + gap + caption + header + first > bodyBottom()) {
            // Reached only when something already stands on the page, so a first row too tall for
            // any page cannot leave behind a page with nothing but its title. The gap is dropped
            // here, as the new page needs none.
            nextPage();
        } else {
            m_y += gap;
        }
        pen(Qt::black);
        if (!table.caption.isEmpty()) {
            m_y += block(table.caption, m_bold, 0, m_page.width(), {}, m_y);
            m_y += 1 * m_mm;
        }
        headerRow(table, x, headings);
        if (table.rows.isEmpty()) {
            m_y += block(table.emptyText, m_text, x.first() + padding(), m_page.width(), {}, m_y);
            return;
        }
        for (int r = 0; r < table.rows.size(); ++r) {
            // Each row is measured before it is painted, so that it moves to the next page whole.
            // Straight under the headings it stays even when too tall, because a break there would
            // leave the headings without a row.
            const qreal height = row(table, x, table.rows[r], m_text, -1);
            if (m_y + height > bodyBottom() && !m_onlyHeadings) {
                nextPage();
                headerRow(table, x, headings);
            }
            // Set after a possible page break, since painting the headings puts the pen back to
            // black.
            pen(table.red.value(r) ? kRed : Qt::black);
            m_y += row(table, x, table.rows[r], m_text, m_y);
            m_onlyHeadings = false;
        }
        line(m_y);
    }

    void headerRow(const PrintTable& table, const QVector<qreal>& x, const QStringList& headings) {
        pen(Qt::black);
        m_y += row(table, x, headings, m_bold, m_y);
        line(m_y);
        m_onlyHeadings = true;
    }

    // The left edge of every column and the right edge of the last: the page
    // width shared in proportion to the columns' widths, a column widened
    // (the others narrowed) where a word of its heading would not fit.
    QVector<qreal> columnEdges(const QVector<PrintColumn>& columns) const {
        const int n = static_cast<int>(columns.size());
        const QFontMetricsF bold(m_bold, &m_device);
        double total = 0;
        QVector<qreal> width(n);
        QVector<qreal> least(n);
        for (int c = 0; c < n; ++c) {
            total += qMax(1, columns[c].widthTwips);
            for (const QString& word : columns[c].heading.split(QLatin1Char(' '))) {
                // A column needs room for its longest heading word plus the padding on both sides;
                // the heading may still wrap between words.
                least[c] = qMax(least[c], bold.horizontalAdvance(word) + 2 * padding());
            }
        }
        for (int c = 0; c < n; ++c) {
            width[c] = m_page.width() * qMax(1, columns[c].widthTwips) / total;
        }
        // When even these minimum widths together exceed the page, the plain proportional shares
        // stand and block breaks long words inside.
        if (std::accumulate(least.begin(), least.end(), 0.0) <= m_page.width()) {
            QVector<bool> widened(n, false);
            // Narrowing the other columns can push one of them under its own minimum, hence more
            // rounds; a round that widens nothing ends the loop. With a page 100 wide, widths
            // 1:1:2 and minimums 40, 10 and 10, the shares 25, 25 and 50 become 40, 20 and 40: the
            // missing 15 is taken from the other two in proportion to their widths.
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
        }
        // n columns give n + 1 edges, so that x[c + 1] is the right edge of column c even for the
        // last.
        QVector<qreal> x{0};
        for (qreal w : width) {
            x << x.last() + w;
        }
        return x;
    }

    qreal padding() const { return 1.2 * m_mm; }

    // One row of cells from y (measured only when y < 0); returns its height.
    qreal row(const PrintTable& table, const QVector<qreal>& x, const QStringList& texts,
              const QFont& font, qreal y) {
        const qreal pad = padding();
        const qreal padY = 0.6 * m_mm;
        qreal height = QFontMetricsF(font, &m_device).height();
        for (int c = 0; c < table.columns.size(); ++c) {
            // The tallest cell sets the row's height, and a missing text counts as empty. The -1
            // is passed on as it is: with padY added it could become a valid position, and a
            // measuring call would paint.
            height = qMax(height, block(texts.value(c), font, x[c] + pad, x[c + 1] - x[c] - 2 * pad,
                                        table.columns[c].alignment, y < 0 ? -1 : y + padY));
        }
        return height + 2 * padY;
    }

    // A text in lines of at most width from (left, y), wrapped between words
    // or, for a word longer than a line, inside it; painted when y >= 0 and
    // there is a painter. Returns its height.
    qreal block(const QString& text, const QFont& font, qreal left, qreal width,
                Qt::Alignment alignment, qreal y) {
        // 0 is a real position, the top of the page, so only a negative y means measuring.
        const bool paint = m_painter != nullptr && y >= 0;
        const QString shown = printable(text);
        const QFontMetricsF metrics(font, &m_device);
        // A text that fits on one line needs no layout; either way the height returned is the same
        // with and without a painter.
        if (!shown.contains(QChar::LineSeparator) && metrics.horizontalAdvance(shown) <= width) {
            if (paint) {
                m_painter->setFont(font);
                m_painter->drawText(QRectF(left, y, width, metrics.height()),
                                    int(alignment | Qt::AlignTop | Qt::TextDontClip), shown);
            }
            return metrics.height();
        }
        QTextLayout layout(shown, font, &m_device);
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            l.setPosition(QPointF(0, height));
            height += l.height();
        }
        layout.endLayout();
        if (paint) {
            layout.draw(m_painter, QPointF(left, y));
        }
        return height;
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
    // the notes on the first page, a rule under them.
    void startPage() {
        ++m_pageNumber;
        pen(Qt::black);
        const QString date = printDate(m_printout.date);
        const qreal dateWidth = QFontMetricsF(m_text, &m_device).horizontalAdvance(date);
        // The title wraps in what the date leaves, less 5 mm between them, and its height alone
        // decides where the page continues.
        const qreal titleHeight =
            block(m_printout.title, m_title, 0, m_page.width() - dateWidth - 5 * m_mm, {}, 0);
        block(date, m_text, m_page.width() - dateWidth, dateWidth + 1, Qt::AlignRight, 0);
        m_y = titleHeight + 1 * m_mm;
        if (m_pageNumber == 1) {
            for (const QString& note : m_printout.notes) {
                m_y += block(note, m_text, 0, m_page.width(), {}, m_y);
            }
        }
        m_y += 1 * m_mm;
        line(m_y);
        m_y += 3 * m_mm;
        // While m_y still equals this, the page has nothing under its heading, which walkTable
        // tests. The notes push it further down on the first page.
        m_bodyTop = m_y;
        m_onlyHeadings = false;
    }

    void endPage() {
        const QString number = QStringLiteral("%1/%2").arg(m_pageNumber).arg(m_total);
        const QFontMetricsF metrics(m_footer, &m_device);
        pen(Qt::black);
        block(number, m_footer, 0, m_page.width(), Qt::AlignHCenter,
              m_page.height() - metrics.height());
    }

    void nextPage() {
        endPage();
        // The painter already starts on the device's first page, so newPage is called only between
        // pages.
        if (m_painter != nullptr) {
            m_device.newPage();
        }
        startPage();
    }

    const Printout& m_printout;
    QPagedPaintDevice& m_device;
    const qreal m_mm;  // device pixels a millimetre
    const QRectF m_page;
    const QFont m_title;
    const QFont m_text;
    const QFont m_bold;
    const QFont m_footer;
    QPainter* m_painter = nullptr;
    int m_total = 0;
    int m_pageNumber = 0;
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

bool paintPrintout(const Printout& printout, QPagedPaintDevice& device) {
    PageLayout layout(printout, device);
    const int pages = layout.walk(nullptr, 0);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    layout.walk(&painter, pages);
    return painter.end();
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

void printPrintout(const Printout& printout, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    // Done before the dialog, so that it opens with these settings; a page size chosen there still
    // counts, as paintPrintout reads the device afterwards.
    setUp(printer);
    printer.setDocName(printout.title);
    printer.setCreator(QStringLiteral("ZENDOR"));
    if (g_script != nullptr) {
        // Recorded before painting, so the printout is in printed() even when the PDF cannot be
        // written.
        g_script->m_printed.push_back(printout);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_script->m_pdfPath);
    } else {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    if (!paintPrintout(printout, printer)) {
        msgBox("A nyomtatás nem sikerült!", MsgIcon::Critical, MsgButtons::Ok);
    }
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
