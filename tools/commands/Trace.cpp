// zendor-db trace: a lot traced one step back and one step forward.

#include <QDate>

#include "app/LotTrace.h"
#include "app/Printout.h"
#include "data/Database.h"
#include "data/Transaction.h"
#include "tools/NewFile.h"
#include "tools/ToolDatabase.h"
#include "tools/ToolError.h"
#include "tools/commands/Handlers.h"
#include "tools/commands/Output.h"

namespace zendor::tools {

int runTrace(const Arguments& given) {
    const QString lot = given.at(1);
    const QString out = given.value("--pdf");
    if (!out.isEmpty()) {
        refuseExisting(out);
    }
    const auto db = openReadOnly(given.at(0));
    data::Transaction snapshot(*db, data::TransactionKind::Read);
    if (db->columnNames("BizonylatTétel").isEmpty()) {
        throw ToolError(
            "Az adatbázisban még nincsenek meg a bizonylatok táblái; hozzáadásuk: zendor-db "
            "upgrade " +
            data::shownDatabase(db->path()));
    }
    const app::Printout trace = app::production::lotTrace(*db, lot, QDate::currentDate());
    snapshot.commit();
    if (trace.tables.isEmpty()) {
        throw ToolError("Egyetlen véglegesített bizonylat sem említi a(z) '" + lot +
                        "' sarzsot: " + data::shownDatabase(given.at(0)));
    }
    if (!out.isEmpty()) {
        writeOut(app::printoutPdf(trace), out);
        return 0;
    }
    for (const QString& line : app::production::traceLines(trace)) {
        print(stdout, line);
    }
    return 0;
}

}  // namespace zendor::tools
