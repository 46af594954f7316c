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
// Prints "done", or "FAIL number: description" and exits with 1.

#include <QCoreApplication>
#include <cstdio>

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Workspace.h"

using namespace zendor;

namespace {

void change(const QStringList& args) {
    const data::TableDef* table = data::schemaTable(args[2]);
    if (table == nullptr) {
        throw data::DbError(data::errc::kGeneric, "nincs ilyen tábla");
    }
    data::Workspace workspace("ZENDOR", "admin", "");
    auto db = data::isServerAddress(args[1]) ? workspace.openServer(args[1])
                                             : workspace.openDatabase(args[1]);
    auto rs = db->openRecordset("select * from " + data::quotedName(table->name));
    rs->findFirst(rs->fieldName(0) + " =" + args[3]);
    if (rs->noMatch()) {
        throw data::DbError(data::errc::kGeneric, "nincs ilyen sor");
    }
    if (args[4] == "delete") {
        rs->deleteCurrent();
        return;
    }
    bool isNumber = false;
    const double number = args[6].toDouble(&isNumber);
    rs->edit();
    rs->setField(args[5].toInt(), isNumber ? QVariant(number) : QVariant(args[6]));
    rs->update();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 5 && args.size() != 7) {
        return 2;
    }
    try {
        change(args);
    } catch (const data::DbError& e) {
        std::printf("FAIL %d: %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    std::puts("done");
    return 0;
}
