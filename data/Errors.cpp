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
    const QString file = QDir::toNativeSeparators(path);
    QString text;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            text = "Az adatbázisfájlt egy másik program zárolja: " + file;
            break;
        case SQLITE_READONLY:
            text = "Az adatbázisfájl csak olvasható, a módosítás nem menthető: " + file;
            break;
        case SQLITE_IOERR:
            text = "Olvasási vagy írási hiba történt az adatbázisfájlban: " + file;
            break;
        case SQLITE_CORRUPT:
            text = "Az adatbázisfájl sérült: " + file;
            break;
        case SQLITE_FULL:
            text = "Megtelt a lemez, az adatbázisfájlba nem írható több adat: " + file;
            break;
        case SQLITE_CANTOPEN:
            if (QFileInfo(path).isDir()) {
                text = "Az adatbázisfájl helyén egy mappa van: " + file;
            } else {
                text = QFileInfo::exists(path) ? "Az adatbázisfájl nem nyitható meg: " + file
                                               : "Az adatbázisfájl nem található: " + file;
            }
            break;
        case SQLITE_NOTADB:
            text = "A fájl nem adatbázisfájl: " + file;
            break;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            text = "Nincs jogosultság az adatbázisfájl használatára: " + file;
            break;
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
