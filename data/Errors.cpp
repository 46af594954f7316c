// Engine failures as DbError: SQLite's result codes with Hungarian
// descriptions for the failures a user meets.

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "data/Internal.h"

namespace zendor::data::detail {

namespace {

QString fkDescription(Op op) {
    switch (op) {
        case Op::Delete:
            return "A rekord nem törölhető, mert más rekordok hivatkoznak rá.";
        case Op::Insert:
            return "A rekord nem menthető, mert olyan rekordra hivatkozik, amely nem létezik.";
        default:
            return "A módosítás nem menthető, mert megszakítaná a rekordok közötti "
                   "hivatkozást.";
    }
}

}  // namespace

QString article(const QString& word) {
    static const QString vowels = QString::fromUtf8("aáeéiíoóöőuúüű");
    return !word.isEmpty() && vowels.contains(word.at(0).toLower()) ? "az" : "a";
}

DbError toDbError(const QSqlError& error, const QString& path, Op op) {
    bool ok = false;
    const int native = error.nativeErrorCode().toInt(&ok);
    const QString engineText =
        error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    if (!ok || native == SQLITE_OK) {
        return DbError(errc::kGeneric, engineText.isEmpty() ? QString("Ismeretlen adatbázishiba.")
                                                            : "Adatbázishiba: " + engineText);
    }
    if (native == SQLITE_CONSTRAINT_FOREIGNKEY) {
        return DbError(errc::kReferenced, fkDescription(op));
    }
    const int primary = native & 0xff;
    QString text = fileErrorDescription(primary, path);
    if (!text.isEmpty()) {
        return DbError(primary, text);
    }
    switch (primary) {
        case SQLITE_CONSTRAINT:
            if (native == SQLITE_CONSTRAINT_PRIMARYKEY || native == SQLITE_CONSTRAINT_UNIQUE) {
                text = "Már létezik rekord ezzel az azonosítóval.";
            } else if (native == SQLITE_CONSTRAINT_NOTNULL) {
                text = "Egy kötelező mező nincs kitöltve.";
            } else {
                text = "A módosítás sérti az adatbázis egy szabályát: " + engineText;
            }
            break;
        default:
            text = engineText;
            break;
    }
    return DbError(primary, text);
}

}  // namespace zendor::data::detail

namespace zendor::data {

QString fileErrorDescription(int code, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "Az adatbázisfájlt egy másik program zárolja: " + file;
        case SQLITE_READONLY:
            return "Az adatbázisfájl csak olvasható, a módosítás nem menthető: " + file;
        case SQLITE_IOERR:
            return "Olvasási vagy írási hiba történt az adatbázisfájlban: " + file;
        case SQLITE_CORRUPT:
            return "Az adatbázisfájl sérült: " + file;
        case SQLITE_FULL:
            return "Megtelt a lemez, az adatbázisfájlba nem írható több adat: " + file;
        case SQLITE_CANTOPEN:
            if (QFileInfo(path).isDir()) {
                return "Az adatbázisfájl helyén egy mappa van: " + file;
            }
            return QFileInfo::exists(path) ? "Az adatbázisfájl nem nyitható meg: " + file
                                           : "Az adatbázisfájl nem található: " + file;
        case SQLITE_NOTADB:
            return "A fájl nem adatbázisfájl: " + file;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "Nincs jogosultság az adatbázisfájl használatára: " + file;
        default:
            return QString();
    }
}

}  // namespace zendor::data
