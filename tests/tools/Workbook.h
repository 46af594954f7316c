#pragma once

// A written workbook read back from its parts (unzip -p), as a spreadsheet
// reads them: every cell's kind, its value (a text inline or shared, its
// _xHHHH_ codes decoded), its font; each sheet's frozen pane, filter and
// column widths.

#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace zendor::test {

struct WorkbookCell {
    bool number = false;  // a number cell; otherwise a text (inline or shared) cell
    QString value;        // the number as written, or the text
    bool bold = false;
    QString color;  // the font's colour ("FFFF0000"), empty for the default
};

struct WorkbookSheet {
    QString name;
    QString xml;                        // the part as written
    QMap<QString, WorkbookCell> cells;  // by reference ("B2")
    QMap<QString, QString> pane;        // the attributes of the pane element
    QString autoFilter;                 // its ref
    QList<double> widths;               // of columns A, B, ...
};

inline QByteArray workbookPart(const QString& path, const QString& part) {
    QProcess unzip;
    // unzip reads a name as a pattern: "[Content_Types].xml" needs its "[" kept.
    unzip.start("unzip", {"-p", path, QString(part).replace("[", "[[]")});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << part.toStdString();
    return unzip.readAllStandardOutput();
}

// The names of the workbook's parts, in the order of its zip.
inline QStringList workbookPartNames(const QString& path) {
    QProcess unzip;
    unzip.start("unzip", {"-Z1", path});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

inline QString decodeCodes(QString text) {
    static const QRegularExpression code("_x([0-9A-Fa-f]{4})_");
    QString out;
    qsizetype from = 0;
    for (auto it = code.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The attributes of every element TAG, in order.
inline QList<QMap<QString, QString>> elements(const QByteArray& xml, const QString& tag) {
    QList<QMap<QString, QString>> found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == tag) {
            QMap<QString, QString> a;
            for (const auto& attr : r.attributes()) {
                a[attr.name().toString()] = attr.value().toString();
            }
            found << a;
        }
    }
    return found;
}

inline QList<WorkbookSheet> readWorkbook(const QString& path) {
    QStringList strings;
    if (workbookPartNames(path).contains("xl/sharedStrings.xml")) {
        QXmlStreamReader r(workbookPart(path, "xl/sharedStrings.xml"));
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si") {
                strings << QString();
            } else if (r.isStartElement() && r.name() == u"t") {
                strings.last() += decodeCodes(r.readElementText());
            }
        }
    }
    // Fonts by index (bold, colour), and each cell format's font.
    QList<std::pair<bool, QString>> fonts;
    QList<int> formatFonts;
    {
        QXmlStreamReader r(workbookPart(path, "xl/styles.xml"));
        bool inCellXfs = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"font") {
                fonts << std::pair{false, QString()};
            } else if (r.isStartElement() && r.name() == u"b" && !fonts.isEmpty()) {
                fonts.last().first = true;
            } else if (r.isStartElement() && r.name() == u"color" && !fonts.isEmpty()) {
                fonts.last().second = r.attributes().value("rgb").toString();
            } else if (r.isStartElement() && r.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (r.isEndElement() && r.name() == u"cellXfs") {
                inCellXfs = false;
            } else if (inCellXfs && r.isStartElement() && r.name() == u"xf") {
                formatFonts << r.attributes().value("fontId").toInt();
            }
        }
    }
    QList<WorkbookSheet> sheets;
    const auto names = elements(workbookPart(path, "xl/workbook.xml"), "sheet");
    for (int i = 0; i < names.size(); ++i) {
        WorkbookSheet sheet;
        sheet.name = names[i]["name"];
        const QByteArray xml =
            workbookPart(path, "xl/worksheets/sheet" + QString::number(i + 1) + ".xml");
        sheet.xml = QString::fromUtf8(xml);
        const auto panes = elements(xml, "pane");
        sheet.pane = panes.value(0);
        sheet.autoFilter = elements(xml, "autoFilter").value(0).value("ref");
        for (const auto& col : elements(xml, "col")) {
            for (int c = col["min"].toInt(); c <= col["max"].toInt(); ++c) {
                sheet.widths << col["width"].toDouble();
            }
        }
        QXmlStreamReader r(xml);
        QString ref;
        bool inline_ = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"c") {
                ref = r.attributes().value("r").toString();
                WorkbookCell cell;
                const auto kind = r.attributes().value("t");
                cell.number = kind.isEmpty();
                inline_ = kind == u"inlineStr";
                const int format = r.attributes().value("s").toInt();
                const auto font = fonts.value(formatFonts.value(format));
                cell.bold = font.first;
                cell.color = font.second;
                sheet.cells[ref] = cell;
            } else if (r.isStartElement() && r.name() == u"v") {
                const QString v = r.readElementText();
                WorkbookCell& cell = sheet.cells[ref];
                cell.value = cell.number ? v : strings.value(v.toInt());
            } else if (inline_ && r.isStartElement() && r.name() == u"t") {
                sheet.cells[ref].value += decodeCodes(r.readElementText());
            }
        }
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
        sheets << sheet;
    }
    return sheets;
}

}  // namespace zendor::test
