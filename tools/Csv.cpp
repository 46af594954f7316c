/*
 * Turns values into the cells of a CSV document. NumberStyle formats numbers and passes text
 * through csvText, and csvDocument then quotes each field with csvField, so callers hand it
 * unquoted cells.
 */
#include "tools/Csv.h"

#include "app/NumberText.h"

namespace zendor::tools {

namespace {

QString withDecimal(QString text, QChar decimal) {
    // Replaces every point, so the text must be a bare number: 1234.50 becomes 1234,50.
    return decimal == '.' ? text : text.replace('.', decimal);
}

}  // namespace

QString NumberStyle::number(double value) const {
    return withDecimal(app::PlainText(value), decimal);
}

QString NumberStyle::money(double value) const {
    return withDecimal(app::FixedTwoDecimals(value), decimal);
}

QString NumberStyle::cell(const QVariant& value) const {
    if (value.isNull()) {
        return {};
    }
    // Integers skip the decimal replacement; a type not listed is written as text and may get the
    // apostrophe.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
            return number(value.toDouble());
        default:
            return csvText(value.toString());
    }
}

QString csvText(const QString& text) {
    static const QString formulaStarts = "=+-@\t\r";
    return !text.isEmpty() && formulaStarts.contains(text.front()) ? '\'' + text : text;
}

QString csvField(const QString& field) {
    QString text = field;
    text.replace(QChar(0), QChar::ReplacementCharacter);
    const bool quote = text.contains(';') || text.contains(',') || text.contains('"') ||
                       text.contains('\r') || text.contains('\n') ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote) {
        return text;
    }
    // Inner quotes are doubled before the outer pair is added: a"b becomes "a""b".
    return '"' + text.replace('"', "\"\"") + '"';
}

QByteArray csvDocument(const QStringList& headings, const QList<QStringList>& records) {
    QString text;
    const auto append = [&](const QStringList& fields) {
        QStringList quoted;
        for (const QString& f : fields) {
            quoted << csvField(f);
        }
        text += quoted.join(';') + "\r\n";
    };
    append(headings);
    for (const QStringList& r : records) {
        append(r);
    }
    // The mark is joined as raw bytes after the conversion, so it stands once, ahead of the
    // headings.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

}  // namespace zendor::tools
