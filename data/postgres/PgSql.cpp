#include "data/postgres/PgSql.h"

namespace zendor::data::postgres {

QString numberedPlaceholders(const QString& sql, int* count) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    const qsizetype size = sql.size();
    qsizetype i = 0;
    // Copies from i up to and including the next END (or to the end of the
    // text), where a doubled END inside the run belongs to it.
    const auto copyQuoted = [&](QChar end) {
        out += sql[i++];
        while (i < size) {
            const QChar c = sql[i++];
            out += c;
            if (c == end) {
                if (i < size && sql[i] == end) {
                    out += sql[i++];
                    continue;
                }
                return;
            }
        }
    };
    while (i < size) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            copyQuoted(c);
        } else if (c == '-' && i + 1 < size && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? size : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == '/' && i + 1 < size && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == '?') {
            out += '$' + QString::number(++n);
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    if (count != nullptr) {
        *count = n;
    }
    return out;
}

QString foldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return folded;
}

QString quotedName(const QString& name) {
    return '"' + foldedName(name).replace('"', "\"\"") + '"';
}

}  // namespace zendor::data::postgres
