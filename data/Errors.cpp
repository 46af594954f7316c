// The Hungarian descriptions of the failures of the file itself, for the
// engine layer and zendor-db alike.

#include <QDir>
#include <QFileInfo>

#include "data/DbError.h"

namespace zendor::data {

// Picks a Hungarian sentence by error number and ends it with the path in the platform's own
// separators. It only builds text and throws nothing itself; callers must expect an empty string
// for numbers it has no sentence for.
QString fileErrorDescription(int code, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    // SQLite's extended codes keep the primary code in the low byte: 266, a failed read, becomes
    // 10 and matches kIo.
    switch (code & 0xff) {
        case errc::kBusy:
        case errc::kLocked:
            return "Az adatbázisfájlt egy másik program zárolja: " + file;
        case errc::kReadOnly:
            return "Az adatbázisfájl csak olvasható, a módosítás nem menthető: " + file;
        case errc::kIo:
            return "Olvasási vagy írási hiba történt az adatbázisfájlban: " + file;
        case errc::kCorrupt:
            return "Az adatbázisfájl sérült: " + file;
        case errc::kFull:
            return "Megtelt a lemez, az adatbázisfájlba nem írható több adat: " + file;
        case errc::kCantOpen:
            // Asked before exists(), which is true for a folder as well and would give the less
            // exact message.
            if (QFileInfo(path).isDir()) {
                return "Az adatbázisfájl helyén egy mappa van: " + file;
            }
            return QFileInfo::exists(path) ? "Az adatbázisfájl nem nyitható meg: " + file
                                           : "Az adatbázisfájl nem található: " + file;
        case errc::kNotADb:
            return "A fájl nem adatbázisfájl: " + file;
        case errc::kPermission:
        case errc::kAuth:
            return "Nincs jogosultság az adatbázisfájl használatára: " + file;
        default:
            return QString();
    }
}

}  // namespace zendor::data
