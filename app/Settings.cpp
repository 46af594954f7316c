/*
 * Finds the zendor.ini that applies and turns it into a filled Settings. Plain values go through
 * QSettings, while the database and server texts are read by a small parser that keeps commas and
 * semicolons. The first candidate that is a file supplies everything; two files are never merged.
 * Its folder then becomes the base for a relative database path.
 */
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace zendor::app {

namespace {

// Gives -1 for a character that is no digit of the base, which ends the digit loop in unescaped():
// '8' is 8 in base 16 but -1 in base 8.
int digitValue(QChar c, int base) {
    const int d = c.isDigit()                                  ? c.digitValue()
                  : (c.toLower() >= 'a' && c.toLower() <= 'f') ? c.toLower().unicode() - 'a' + 10
                                                               : -1;
    return d < base ? d : -1;
}

// A value as it stands after "=": quotes taken away, escapes read as
// QSettings writes them; an unknown escape stays as it was typed.
QString unescaped(QStringView raw) {
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == '"') {
            continue;
        }
        // A backslash that ends the text has nothing to escape and is kept as a plain character.
        if (c != '\\' || i + 1 == raw.size()) {
            value += c;
            continue;
        }
        const QChar e = raw[++i];
        static const QString simple = "abfnrtv";
        static const QString meant = "\a\b\f\n\r\t\v";
        // The two strings run in parallel: the letter at position k of the first stands for the
        // control character at position k of the second.
        if (const qsizetype k = simple.indexOf(e); k >= 0) {
            value += meant[k];
        } else if (e == '"' || e == '\'' || e == '?' || e == '\\') {
            value += e;
        } else if (e == 'x' || digitValue(e, 8) >= 0) {
            // \xHHHH (up to four hex digits) or \OOO (up to three octal).
            const int base = e == 'x' ? 16 : 8;
            const int most = e == 'x' ? 4 : 3;
            // After "x" the digits start one further on, but an octal escape has its first digit
            // in e itself. For \x151 the loop reads 1, 5, 1 and gives 0x151, which is "ő"; a fifth
            // hex digit would be ordinary text again.
            qsizetype j = e == 'x' ? i + 1 : i;
            uint code = 0;
            int digits = 0;
            for (; j < raw.size() && digits < most && digitValue(raw[j], base) >= 0;
                 ++j, ++digits) {
                code = code * base + digitValue(raw[j], base);
            }
            // Only "\x" without a hex digit gets here, since an octal escape has at least the
            // digit in e.
            if (digits == 0) {
                value += '\\';
                value += e;
                continue;
            }
            value += QChar(char16_t(code));
            // Stops on the last digit used, because the loop's ++i then moves to the character
            // after it.
            i = j - 1;
        } else {
            value += '\\';
            value += e;
        }
    }
    return value;
}

}  // namespace

std::optional<QString> wholeIniValue(const QString& file, const QString& group,
                                     const QString& key) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(f.readAll());
    // A byte order mark left in front would keep the first line from being seen as a [group]
    // heading.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    std::optional<QString> found;
    QString current;
    for (const QStringView line : QStringView(text).split('\n')) {
        // Trimming also removes the "\r" of files with Windows line ends.
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            current = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            continue;
        }
        // The first "=" divides key from value, so "Server=service=zendor" gives the key Server
        // and the value "service=zendor". Group and key are compared case-sensitively.
        const qsizetype equals = trimmed.indexOf('=');
        if (current != group || trimmed.startsWith(';') || equals < 0 ||
            trimmed.left(equals).trimmed() != key) {
            continue;
        }
        found = unescaped(trimmed.mid(equals + 1).trimmed());
    }
    return found;
}

Settings Settings::load(const QString& programDir, const QString& userIni) {
    Settings s;
    QString database = "ZENDOR.mdb";
    QDir base(programDir);
    for (const QString& candidate : {QDir(programDir).filePath("zendor.ini"), userIni}) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isFile()) {
            continue;
        }
        s.iniFile = candidate;
        // A relative database path is meant from the folder of the ini file that names it, not
        // from the program's folder.
        base = QFileInfo(candidate).absoluteDir();
        QSettings ini(candidate, QSettings::IniFormat);
        ini.beginGroup("Connection");
        s.workspaceName = ini.value("Workspace", s.workspaceName).toString();
        s.userName = ini.value("User", s.userName).toString();
        s.password = ini.value("Password", s.password).toString();
        // Read whole: a folder such as "Könyvelés, 2026" holds a comma, which
        // QSettings takes for a list separator, and a libpq address may hold
        // a ";" (a comment for QSettings) and comma-separated hosts.
        database = wholeIniValue(candidate, "Connection", "Database").value_or(database);
        // Trimmed once more after the quotes are gone, since blanks inside them survive the first
        // trimming.
        s.server = wholeIniValue(candidate, "Connection", "Server").value_or(QString()).trimmed();
        bool whole = false;
        // Read as text and converted strictly: "30 s", "0" or anything above 86400 seconds (one
        // day) leaves the default in place.
        const int timeout = ini.value("ServerTimeout").toString().trimmed().toInt(&whole);
        if (whole && timeout > 0 && timeout <= 86400) {
            s.serverTimeoutSeconds = timeout;
        }
        // The group must be closed first, or "Keret/Partnerek" would be looked up below
        // Connection.
        ini.endGroup();
        // Only "igen", in any letter case, switches a part on; a missing key, "1" or "true" leaves
        // it off.
        const auto yes = [&ini](const char* key) {
            return ini.value(key).toString().trimmed().compare("igen", Qt::CaseInsensitive) == 0;
        };
        s.partners = yes("Keret/Partnerek");
        s.receipts = yes("Keret/Bevetelezesek");
        break;
    }
    // An absolute path passes through unchanged. With the ini in /home/x/zendor,
    // "../db/ZENDOR.mdb" becomes /home/x/db/ZENDOR.mdb.
    s.databaseFile = QDir::cleanPath(base.absoluteFilePath(database));
    return s;
}

// A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules
// say: it would name another folder from every working directory.
QString Settings::userIniFile() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is not absolute either, so it falls
    // through to HOME. Without a usable HOME the result is empty, and load() skips that candidate.
    if (QDir::isAbsolutePath(config)) {
        return QDir::cleanPath(config) + "/zendor/zendor.ini";
    }
    const QString home = qEnvironmentVariable("HOME");
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) + "/.config/zendor/zendor.ini"
                                      : QString();
}

}  // namespace zendor::app
