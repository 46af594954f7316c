/*
 * Rewrites and inspects SQL text without parsing it fully. One scanner splits a statement into
 * plain characters and skipped stretches (literals, quoted names, comments) and hands both to
 * callbacks in text order. The placeholder rewriter copies the skipped stretches through
 * unchanged, while the ordering test treats them as breaks between words. Neither keeps state
 * between calls.
 */
#include "data/postgres/PgSql.h"

#include <functional>

namespace zendor::data::postgres {

namespace {

// Walks SQL: CODE(i) for each character that is statement text, SKIPPED(from,
// to) for each string literal, quoted name and comment, which hold no
// placeholder and no keyword.
void scan(const QString& sql, const std::function<void(qsizetype)>& code,
          const std::function<void(qsizetype, qsizetype)>& skipped) {
    const qsizetype size = sql.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = sql[i];
        qsizetype end = -1;
        if (c == '\'' || c == '"') {
            // To the closing quote; a doubled quote stays inside.
            end = i + 1;
            while (end < size) {
                // The index is already past the quote here, so a doubled one is seen as the next
                // character: 'a''b' is skipped whole, from 0 to 6. An unclosed quote runs to the
                // end of the text.
                if (sql[end++] == c) {
                    if (end < size && sql[end] == c) {
                        ++end;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == '-' && i + 1 < size && sql[i + 1] == '-') {
            end = sql.indexOf('\n', i);
            end = end < 0 ? size : end;
        } else if (c == '/' && i + 1 < size && sql[i + 1] == '*') {
            end = sql.indexOf("*/", i + 2);
            end = end < 0 ? size : end + 2;
        }
        if (end < 0) {
            code(i++);
        } else {
            skipped(i, end);
            i = end;
        }
    }
}

}  // namespace

QString numberedPlaceholders(const QString& sql, int* count) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    scan(
        sql,
        [&](qsizetype i) {
            if (sql[i] == '?') {
                // Numbers go by occurrence: "a = ? AND b = '?'" becomes "a = $1 AND b = '?'", with
                // a count of 1.
                out += '$' + QString::number(++n);
            } else {
                out += sql[i];
            }
        },
        [&](qsizetype from, qsizetype to) { out += QStringView(sql).mid(from, to - from); });
    if (count != nullptr) {
        *count = n;
    }
    return out;
}

bool ordersItsRows(const QString& sql) {
    QStringList words;  // the words outside parentheses, in upper case
    QString word;
    int depth = 0;
    const auto endWord = [&] {
        if (!word.isEmpty() && depth == 0) {
            words << word.toUpper();
        }
        word.clear();
    };
    scan(
        sql,
        [&](qsizetype i) {
            const QChar c = sql[i];
            if (c.isLetter()) {
                word += c;
                return;
            }
            // Ends the word before the depth changes, so a word touching a parenthesis is judged
            // by the depth it stands in; the ORDER BY in "OVER (ORDER BY x)" is at depth 1 and
            // left out.
            endWord();
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        },
        [&](qsizetype, qsizetype) { endWord(); });
    // A word that reaches the end of the text has no character after it to end it.
    endWord();
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "ORDER" && words[i + 1] == "BY") {
            return true;
        }
    }
    return false;
}

}  // namespace zendor::data::postgres
