#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zendor::test {

// A PDF file as a reader sees it, read back with poppler's tools: its pages,
// its text, where each word stands and the colour it is painted in.
class PdfFile {
  public:
    explicit PdfFile(QString path);

    struct Word {
        int page;  // from 1
        QString text;
        QRectF box;  // in points, from the page's top left corner
    };

    int pages() const { return m_pages; }
    QSizeF pageSize() const { return m_pageSize; }  // points, of page 1
    // The text of each page as pdftotext lays it out (-layout).
    const QStringList& pageTexts() const { return m_pageTexts; }
    // Every word with its box (pdftotext -bbox).
    const QVector<Word>& words() const { return m_words; }
    QVector<Word> wordsOn(int page) const;

    enum class Ink { None, Black, Red, Mixed };
    // The colour of the word's strokes on the page rendered by pdftoppm: red
    // where every clearly coloured pixel in its box is red, black where every
    // one is black.
    Ink ink(const Word& word) const;

  private:
    const QImage& image(int page) const;

    QString m_path;
    int m_pages = 0;
    QSizeF m_pageSize;
    QStringList m_pageTexts;
    QVector<Word> m_words;
    mutable QHash<int, QImage> m_images;
};

// The output of a poppler tool (pdftotext, pdfinfo, pdftoppm) run on args;
// a failed run fails the test.
QByteArray runPoppler(const QString& tool, const QStringList& args);

}  // namespace zendor::test
