#include "data/postgres/PgAddress.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

namespace zendor::data::postgres {

namespace {

bool isUri(const QString& address) {
    return address.startsWith("postgresql://") || address.startsWith("postgres://");
}

// A keyword a user may have meant for a password ("passfile" names a file).
bool namesPassword(const QString& keyword) {
    const QString k = keyword.toLower();
    return k != "passfile" && (k.contains("pass") || k.contains("pwd") || k.contains("jelsz"));
}

struct Pair {
    QString keyword;
    qsizetype valueStart, valueEnd;  // the value as written, quotes included
};

// The keyword=value pairs of a connection string, read as libpq reads them
// (blanks around "=", values quoted with ' or plain, backslash escapes); an
// unreadable rest ends the reading, a quote left open runs to the end.
QList<Pair> pairsOf(const QString& s) {
    QList<Pair> pairs;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && s[i].isSpace()) {
            ++i;
        }
        const qsizetype keyStart = i;
        while (i < n && s[i] != '=' && !s[i].isSpace()) {
            ++i;
        }
        const QString keyword = s.mid(keyStart, i - keyStart);
        while (i < n && s[i].isSpace()) {
            ++i;
        }
        if (keyword.isEmpty() || i >= n || s[i] != '=') {
            break;
        }
        ++i;
        while (i < n && s[i].isSpace()) {
            ++i;
        }
        const qsizetype valueStart = i;
        const bool quoted = i < n && s[i] == '\'';
        if (quoted) {
            ++i;
        }
        while (i < n) {
            if (s[i] == '\\') {
                i += 2;
            } else if (quoted ? s[i] == '\'' : s[i].isSpace()) {
                i += quoted ? 1 : 0;
                break;
            } else {
                ++i;
            }
        }
        i = qMin(i, n);
        pairs.append({keyword, valueStart, i});
    }
    return pairs;
}

// VALUE as a connection string's value: plain when it can be, else quoted.
QString conninfoValue(const QString& value) {
    static const QRegularExpression plain("^[^\\s'\\\\]+$");
    if (plain.match(value).hasMatch()) {
        return value;
    }
    QString escaped = value;
    escaped.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + escaped + '\'';
}

}  // namespace

QString addressWithoutPassword(const QString& address) {
    QString shown = address;
    if (isUri(address)) {
        // postgresql://user:password@host...: the part between the first ':'
        // and the last '@' of the authority.
        const qsizetype start = address.indexOf("://") + 3;
        qsizetype end = address.indexOf(QRegularExpression("[/?]"), start);
        end = end < 0 ? address.size() : end;
        const qsizetype at = address.lastIndexOf('@', end - 1);
        const qsizetype colon = address.indexOf(':', start);
        if (at >= start && colon >= 0 && colon < at) {
            shown.replace(colon + 1, at - colon - 1, "***");
        }
        static const QRegularExpression parameter("([?&])([^=&]*)=([^&]*)");
        QString result;
        qsizetype last = 0;
        for (auto it = parameter.globalMatch(shown); it.hasNext();) {
            const auto m = it.next();
            if (namesPassword(QUrl::fromPercentEncoding(m.captured(2).toUtf8()))) {
                result += shown.mid(last, m.capturedStart(3) - last) + "***";
                last = m.capturedEnd(3);
            }
        }
        return result + shown.mid(last);
    }
    const QList<Pair> pairs = pairsOf(address);
    for (qsizetype p = pairs.size() - 1; p >= 0; --p) {
        if (namesPassword(pairs[p].keyword)) {
            shown.replace(pairs[p].valueStart, pairs[p].valueEnd - pairs[p].valueStart, "***");
        }
    }
    // What cannot be read as pairs may hold a password typed without "=".
    if (const qsizetype read = pairs.isEmpty() ? 0 : pairs.last().valueEnd;
        namesPassword(address.mid(read))) {
        shown = shown.left(shown.size() - (address.size() - read)) + " ***";
    }
    return shown;
}

QString addressOfRole(const QString& address, const QString& role) {
    if (isUri(address)) {
        return address + (address.contains('?') ? '&' : '?') +
               "user=" + QString::fromUtf8(QUrl::toPercentEncoding(role));
    }
    const QList<Pair> pairs = pairsOf(address);
    for (qsizetype p = pairs.size() - 1; p >= 0; --p) {
        if (pairs[p].keyword == "user") {
            QString changed = address;
            return changed.replace(pairs[p].valueStart, pairs[p].valueEnd - pairs[p].valueStart,
                                   conninfoValue(role));
        }
    }
    return address.trimmed() + " user=" + conninfoValue(role);
}

QString addressComplaint(const QString& error, const QString& address) {
    static const QRegularExpression option("invalid connection option \"([^\"]*)\"");
    static const QRegularExpression equals("missing \"=\" after \"([^\"]*)\"");
    if (const auto m = option.match(error); m.hasMatch()) {
        return QString("ismeretlen kulcsszó: „%1”").arg(m.captured(1));
    }
    if (const auto m = equals.match(error); m.hasMatch()) {
        // The word may be part of a password written with a blank in it.
        return addressWithoutPassword(address) != address
                   ? QString("egy szó után hiányzik az egyenlőségjel")
                   : QString("a(z) „%1” után hiányzik az egyenlőségjel").arg(m.captured(1));
    }
    if (error.contains("unterminated quoted string")) {
        return "egy idézőjeles érték nincs lezárva";
    }
    if (error.contains("URI")) {
        return "a postgresql:// cím hibás";
    }
    return "a libpq nem tudta értelmezni";
}

QString passwordFileProblem(const QString& path) {
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    const QString shown = QDir::toNativeSeparators(path);
    if (!S_ISREG(info.st_mode)) {
        return QString("A libpq nem olvassa a(z) %1 jelszófájlt, mert az nem közönséges fájl.")
            .arg(shown);
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return QString(
                   "A libpq nem olvassa a(z) %1 jelszófájlt, mert mások is hozzáférnek "
                   "(jogai: %2); csak a tulajdonosa olvashatja: chmod 600 %1")
            .arg(shown, QString::number(info.st_mode & 0777, 8).rightJustified(4, '0'));
    }
    return {};
}

}  // namespace zendor::data::postgres
