/*
 * Wraps one SQLite connection so that failures surface as ToolError with a text for the user.
 * Opening runs through open(), which checks the path, connects, sets the lock wait and makes a
 * first read before it hands the object out. rows() and exec() both send their statement through
 * run(), which returns a result code, and describe() turns a bad code into the message. The object
 * owns the connection: a move passes it on and the destructor closes it.
 */
#include "tools/SqlFile.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "data/DbError.h"
#include "data/JetFile.h"
#include "data/Schema.h"
#include "tools/ToolError.h"

namespace zendor::tools {

namespace {

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Binds and steps one statement; fn receives each row.
template <typename Fn>
int run(sqlite3* db, const QString& sql, const QVariantList& params, Fn fn) {
    // Only the first statement in sql is run, since the tail pointer is not asked for. When
    // prepare fails SQLite leaves stmt null, so the early return has nothing to finalize.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    for (int i = 0; i < params.size() && rc == SQLITE_OK; ++i) {
        const QVariant& v = params[i];
        // Null is tested before the type, because a null QVariant can still carry one such as
        // Double. Parameter numbers start at 1 in SQLite, hence i + 1.
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                   v.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        } else {
            const QByteArray s = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; s is gone at the end of this block,
            // before the statement is stepped.
            rc = sqlite3_bind_text(stmt, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            break;
        }
        Row row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    row << QVariant(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                        sqlite3_column_bytes(stmt, c)));
                    break;
                case SQLITE_BLOB:
                    row << QVariant(
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                   sqlite3_column_bytes(stmt, c)));
                    break;
                default:
                    row << QVariant();
            }
        }
        fn(std::move(row));
    }
    sqlite3_finalize(stmt);
    // SQLITE_DONE is the normal end of stepping; it becomes SQLITE_OK so that callers test for one
    // value.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Waits for another program's lock in steps of 1 ms for up to 5 s: a writer
// that commits in a loop leaves the file free only for moments, which a
// longer sleep keeps missing.
int waitForLock(void*, int attempt) {
    // attempt counts the earlier calls for the same lock, so it starts at 0. Returning 0 ends the
    // wait and the statement fails with SQLITE_BUSY.
    if (attempt >= 5000) {
        return 0;
    }
    sqlite3_sleep(1);
    return 1;
}

}  // namespace

// Only the first letter decides: "Alapanyag" gives "az", "Késztermék" gives "a", and so does an
// empty word.
QString articleFor(const QString& word) {
    static const QString vowels = QString::fromUtf8("aáeéiíoóöőuúüű");
    return !word.isEmpty() && vowels.contains(word.at(0).toLower()) ? "az" : "a";
}

QString databasePathProblem(const QString& path) {
    const QFileInfo info(path);
    const QString file = nativePath(path);
    if (!info.exists()) {
        return "Az adatbázisfájl nem található: " + file;
    }
    if (info.isDir()) {
        return "Ez nem adatbázisfájl, hanem mappa: " + file;
    }
    if (!info.isFile()) {
        return "Ez nem adatbázisfájl, hanem különleges fájl (cső vagy eszköz): " + file;
    }
    if (data::looksLikeJetFile(path)) {
        return data::jetFileDescription(path);
    }
    return {};
}

QString capitalized(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString quotedName(const QString& name) {
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

SqlFile SqlFile::openReadOnly(const QString& path) {
    return open(path, true, {});
}

SqlFile SqlFile::openReadWrite(const QString& path, const QString& shownAs) {
    return open(path, false, shownAs);
}

SqlFile SqlFile::open(const QString& path, bool readOnly, const QString& shownAs) {
    const QFileInfo info(path);
    const QString shown = shownAs.isEmpty() ? info.absoluteFilePath() : shownAs;
    if (const QString problem = databasePathProblem(path); !problem.isEmpty()) {
        throw ToolError(problem);
    }
    // By URI with an explicit mode: SQLite never creates the file here.
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() +
                           (readOnly ? "?mode=ro" : "?mode=rw");
    sqlite3* db = nullptr;
    // SQLITE_OPEN_URI is what makes SQLite read the mode parameter. toEncoded() above escapes a ?
    // or # in the file name, which would otherwise end the path.
    const int flags = SQLITE_OPEN_URI | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    const int rc = sqlite3_open_v2(uri.constData(), &db, flags, nullptr);
    // Built before rc is tested: SQLite usually hands back a handle even when opening fails, and
    // the destructor of f then closes it; describe() needs it for the message as well.
    SqlFile f(db, info.absoluteFilePath(), QFileInfo(shown).absoluteFilePath(), readOnly);
    if (rc != SQLITE_OK) {
        throw ToolError(f.describe(rc));
    }
    sqlite3_busy_handler(db, waitForLock, nullptr);
    sqlite3_extended_result_codes(db, 0);
    // The first read: a file that is not a database fails here.
    f.rows("SELECT count(*) FROM sqlite_master");
    // SQLite can fall back to a read-only connection when the file may not be written, and still
    // report success, so this has to be asked for.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
        throw ToolError("Az adatbázisfájl csak olvasható: " + nativePath(shown));
    }
    return f;
}

SqlFile::SqlFile(SqlFile&& other) noexcept
    : m_db(other.m_db),
      m_path(std::move(other.m_path)),
      m_shown(std::move(other.m_shown)),
      m_readOnly(other.m_readOnly) {
    // Without this both objects would close the same connection.
    other.m_db = nullptr;
}

SqlFile::~SqlFile() {
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
    }
}

QString SqlFile::describe(int code) const {
    // A program that died during a save left its journal: only a read-write
    // opening can roll it back, which these read-only ones must not do.
    const QString journal = m_path + "-journal";
    // size() is 0 for a missing journal as well as an empty one, so one test covers both. The mask
    // reduces an extended code to its primary one.
    if ((code & 0xff) == SQLITE_READONLY && m_readOnly && QFileInfo(journal).size() > 0) {
        return "Az adatbázisfájl utolsó mentése félbeszakadt (a napló: " + nativePath(journal) +
               "); a félbehagyott módosítás visszavonásáig a fájl csak olvasásra nem nyitható "
               "meg. A helyreállítást elvégzi: zendor-db check " +
               nativePath(m_shown) + " (vagy a program indítása).";
    }
    const QString text = data::fileErrorDescription(code, m_shown);
    if (!text.isEmpty()) {
        return text;
    }
    // m_db is null if SQLite could not allocate a handle; the text then comes from the code alone.
    const QString engine =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    return "Adatbázishiba (" + QString::number(code) + "): " + engine + " (" + nativePath(m_shown) +
           ")";
}

QList<Row> SqlFile::rows(const QString& sql, const QVariantList& params) const {
    QList<Row> result;
    const int rc = run(m_db, sql, params, [&](Row&& row) { result << std::move(row); });
    if (rc != SQLITE_OK) {
        throw ToolError(describe(rc));
    }
    return result;
}

void SqlFile::exec(const QString& sql, const QVariantList& params) const {
    const int rc = run(m_db, sql, params, [](Row&&) {});
    if (rc != SQLITE_OK) {
        throw ToolError(describe(rc));
    }
}

// Works through the schema rather than through tables, so a name that the schema lacks is passed
// over. Problems are collected and thrown together, so one message lists them.
void SqlFile::requireTables(const QStringList& tables) const {
    QStringList problems;
    for (const data::TableDef& t : data::schemaTables()) {
        if (!tables.contains(t.name)) {
            continue;
        }
        QStringList found;
        for (const Row& r : rows("SELECT name FROM pragma_table_info(?) ORDER BY cid", {t.name})) {
            found << r.value(0).toString();
        }
        QStringList expected;
        for (const data::ColumnDef& c : t.columns) {
            expected << c.name;
        }
        if (found.isEmpty()) {
            problems << "hiányzik " + articleFor(t.name) + " '" + t.name + "' tábla";
        } else if (found.join(',').compare(expected.join(','), Qt::CaseInsensitive) != 0) {
            problems << articleFor(t.name) + " '" + t.name +
                            "' tábla oszlopai nem a várt sorrendben vannak (várt: " +
                            expected.join(", ") + "; a fájlban: " + found.join(", ") + ")";
        }
    }
    if (!problems.isEmpty()) {
        throw ToolError("A fájl nem ZENDOR adatbázis: " + problems.join("; ") + ". (" +
                        nativePath(m_shown) + ")");
    }
}

QString SqlFile::damage() const {
    const QList<Row> result = rows("PRAGMA quick_check");
    const QString first = result.isEmpty() ? QString() : result.first().value(0).toString();
    return first == "ok" ? QString() : first;
}

}  // namespace zendor::tools
