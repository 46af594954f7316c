// A second program on the database file, for the tests of two programs
// writing one row: it opens the file as the program does, reads the row of
// TABLE whose key is KEY through an updatable record set, and saves a change
// of one field or deletes the row as an editor does.
//
// FILE may be a server database's address instead (data::isServerAddress).
//
//   zendor-change-child FILE TABLE KEY set FIELD VALUE   field FIELD (its
//                              position) gets VALUE, a number when it reads
//                              as one
//   zendor-change-child FILE TABLE KEY delete
//
//   zendor-change-child FILE hold TABLE KEY MS SQL [VALUE...]
//                              as the program adds a row that a look-up
//                              decides on: in one write transaction, holds
//                              the row KEY of TABLE (Database::lockRow),
//                              runs SQL with the VALUEs (numbers when they
//                              read as one), prints "held", waits MS
//                              milliseconds and commits
//
// Prints "done", or "FAIL number: description" and exits with 1.

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Workspace.h"

using namespace zendor;

namespace {

QVariant valueOf(const QString& text) {
    bool isNumber = false;
    const int integer = text.toInt(&isNumber);
    if (isNumber) {
        return integer;
    }
    const double number = text.toDouble(&isNumber);
    return isNumber ? QVariant(number) : QVariant(text);
}

std::unique_ptr<data::Database> open(data::Workspace& workspace, const QString& file) {
    return data::isServerAddress(file) ? workspace.openServer(file) : workspace.openDatabase(file);
}

void hold(const QStringList& args) {
    const data::TableDef* table = data::schemaTable(args[3]);
    if (table == nullptr) {
        throw data::DbError(data::errc::kGeneric, "nincs ilyen tábla");
    }
    data::Workspace workspace("ZENDOR", "admin", "");
    auto db = open(workspace, args[1]);
    QVariantList values;
    for (const QString& v : args.mid(7)) {
        values << valueOf(v);
    }
    data::Transaction transaction(*db);
    if (!db->lockRow(table->name, table->columns[0].name, args[4].toInt())) {
        throw data::DbError(data::errc::kGeneric, "nincs ilyen sor");
    }
    db->execute(args[6], values, data::Operation::Insert);
    std::puts("held");
    std::fflush(stdout);
    QThread::msleep(args[5].toULong());
    transaction.commit();
}

void change(const QStringList& args) {
    const data::TableDef* table = data::schemaTable(args[2]);
    if (table == nullptr) {
        throw data::DbError(data::errc::kGeneric, "nincs ilyen tábla");
    }
    data::Workspace workspace("ZENDOR", "admin", "");
    auto db = open(workspace, args[1]);
    auto rs = db->openRecordset("select * from " + data::quotedName(table->name));
    rs->findFirst(rs->fieldName(0) + " =" + args[3]);
    if (rs->noMatch()) {
        throw data::DbError(data::errc::kGeneric, "nincs ilyen sor");
    }
    if (args[4] == "delete") {
        rs->deleteCurrent();
        return;
    }
    rs->edit();
    rs->setField(args[5].toInt(), valueOf(args[6]));
    rs->update();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool holding = args.size() >= 7 && args[2] == "hold";
    if (args.size() != 5 && args.size() != 7 && !holding) {
        return 2;
    }
    try {
        if (holding) {
            hold(args);
        } else {
            change(args);
        }
    } catch (const data::DbError& e) {
        std::printf("FAIL %d: %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    std::puts("done");
    return 0;
}
