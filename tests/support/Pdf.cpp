/*
 * Reads a PDF through poppler's command-line tools and keeps the results for tests to query. The
 * constructor runs pdfinfo for the page count and size, then pdftotext twice, for the page texts
 * and for the words with their boxes. Pages are rendered only when ink() first needs them, which
 * then counts coloured pixels inside a word's box.
 */
#include "tests/support/Pdf.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace zendor::test {

namespace {

constexpr int kDpi = 144;

}  // namespace

QByteArray runPoppler(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << tool.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

PdfFile::PdfFile(QString path) : m_path(std::move(path)) {
    const QString info = QString::fromUtf8(runPoppler("pdfinfo", {m_path}));
    // Without a match the captured text is empty and the count becomes 0.
    m_pages = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
                  .match(info)
                  .captured(1)
                  .toInt();
    const QRegularExpressionMatch size =
        QRegularExpression("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts",
                           QRegularExpression::MultilineOption)
            .match(info);
    m_pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    // Each page's text ends with a form feed, so two pages split into three parts.
    m_pageTexts =
        QString::fromUtf8(runPoppler("pdftotext", {"-layout", m_path, "-"})).split(QChar('\f'));
    if (m_pageTexts.size() > m_pages) {
        m_pageTexts.removeLast();  // after the last page's form feed
    }
    QXmlStreamReader xml(runPoppler("pdftotext", {"-bbox", m_path, "-"}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // The words carry no page number of their own; counting the page elements supplies it.
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            const auto at = [&](const char* name) {
                return xml.attributes().value(QString::fromLatin1(name)).toDouble();
            };
            // Taken before readElementText(), which moves the reader on to the end tag, where
            // there are no attributes.
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            m_words.push_back({page, xml.readElementText(), box});
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

QVector<PdfFile::Word> PdfFile::wordsOn(int page) const {
    QVector<Word> on;
    for (const Word& w : m_words) {
        if (w.page == page) {
            on << w;
        }
    }
    return on;
}

const QImage& PdfFile::image(int page) const {
    if (!m_images.contains(page)) {
        QTemporaryDir dir;
        const QString prefix = dir.filePath("page");
        // With -singlefile no page number is added to the name, so the picture is prefix.png. It
        // is loaded into memory before the temporary folder goes.
        runPoppler("pdftoppm", {"-r", QString::number(kDpi), "-f", QString::number(page), "-l",
                                QString::number(page), "-singlefile", "-png", m_path, prefix});
        m_images.insert(page, QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32));
    }
    // The reference may become invalid once another page is inserted.
    return m_images[page];
}

PdfFile::Ink PdfFile::ink(const Word& word) const {
    const QImage& img = image(word.page);
    const double scale = kDpi / 72.0;
    // A point is 1/72 inch, so 144 dpi doubles the box: 10 to 15.2 points become 20 to 30.4
    // pixels, widened outwards to whole ones. The intersection keeps the loops inside the picture.
    const QRect box = QRectF(word.box.topLeft() * scale, word.box.bottomRight() * scale)
                          .toAlignedRect()
                          .intersected(img.rect());
    int red = 0;
    int black = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Paper and the blended edges of letters should count for neither colour: a grey of
            // 120 passes neither test.
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) {
                ++red;
            } else if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                ++black;
            }
        }
    }
    if (red == 0 && black == 0) {
        return Ink::None;
    }
    return black == 0 ? Ink::Red : red == 0 ? Ink::Black : Ink::Mixed;
}

}  // namespace zendor::test
