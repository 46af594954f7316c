/*
 * Reaches a test database from outside the program, by plain SQLite for a file and by the PgServer
 * helpers for a server address. OtherProgram holds a connection for as long as the object lives,
 * while runSql, queryScalar and queryRows open one for a single call. Both queries read a file
 * through eachRow, which turns SQLite's values into QVariants and hands them on row by row.
 */
#include "tests/support/OtherProgram.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "tests/support/PgServer.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {

OtherProgram::OtherProgram(const QString& path) {
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << path.toStdString();
}

OtherProgram::~OtherProgram() {
    sqlite3_close(m_db);
}

void OtherProgram::run(const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The text is SQLite's own allocation, so it is copied before it is freed; on success it is
    // null, which sqlite3_free accepts.
    const QString text = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    EXPECT_EQ(rc, SQLITE_OK) << sql.toStdString() << ": " << text.toStdString();
}

void runSql(const QString& path, const QString& sql) {
    if (isServerAddress(path)) {
        ServerSession(path).run(sql);
        return;
    }
    // The temporary closes its connection at the end of this statement, so no handle on the file
    // outlives the call.
    OtherProgram(path).run(sql);
}

namespace {

// Runs SQL on a connection of its own to PATH (waiting up to 5 s for a
// lock) and gives ROW each row's values.
void eachRow(const QString& path, const QString& sql,
             const std::function<void(const QVariantList&)>& row) {
    sqlite3* db = nullptr;
    // A failed open returns from here without calling ROW, so queryScalar then gives a null
    // QVariant and queryRows an empty list.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK)
        << path.toStdString();
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Prepares the first statement of SQL alone; text after it is not run.
    int rc = sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr);
    // A failed prepare skips the loop with its error still in rc, and a failed step ends it the
    // same way, so the check below sees both.
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList values;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    values << QVariant(qlonglong(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    values << QVariant(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    // The length is asked for after the text, so it counts the bytes of the UTF-8
                    // form, and a zero character inside the value does not cut it short.
                    values << QVariant(QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)));
                    break;
                }
                case SQLITE_BLOB: {
                    const auto* b = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                    values << QVariant(QByteArray(b, sqlite3_column_bytes(stmt, i)));
                    break;
                }
                default:
                    values << QVariant();
                    break;
            }
        }
        row(values);
        // The step left SQLITE_ROW in rc; without this reset the loop would end after one row.
        rc = SQLITE_OK;
    }
    // Read before the finalize and close below, while the connection still holds the message.
    EXPECT_EQ(rc, SQLITE_DONE) << sql.toStdString() << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace

QVariant queryScalar(const QString& path, const QString& sql) {
    if (isServerAddress(path)) {
        // value() gives a default for a missing index, so no rows at all yields a null QVariant.
        return serverValues(path, sql).value(0).value(0);
    }
    QVariant first;
    bool seen = false;
    eachRow(path, sql, [&](const QVariantList& row) {
        // Later rows are still stepped through, so an error after the first row fails the test
        // too.
        if (!seen) {
            first = row.value(0);
            seen = true;
        }
    });
    return first;
}

QStringList queryRows(const QString& path, const QString& sql) {
    if (isServerAddress(path)) {
        return serverRows(path, sql);
    }
    QStringList rows;
    eachRow(path, sql, [&](const QVariantList& row) {
        QStringList values;
        for (const QVariant& v : row) {
            // A row of 5, Null and kg becomes 5|NULL|kg.
            values << (v.isNull() ? QString("NULL") : v.toString());
        }
        rows << values.join('|');
    });
    return rows;
}

}  // namespace zendor::test
