// Another workstation posting to the ledger, for the tests of postings at
// the same moment: it opens the database as the program does, says "ready",
// waits for a line on its standard input (so that several start together),
// and posts COUNT documents of one line each, printing each one's number.
//
//   zendor-ledger-child DATABASE TYPE KIND ID QUANTITY COUNT [HOLD_MS]
//       TYPE "BE" (a receipt: a draft, then its posting) or "KO" (a
//       correction posted at once); KIND "A", "C" or "K"; with HOLD_MS (one
//       document) it prints "held" inside the posting's transaction, before
//       the commit, and waits HOLD_MS milliseconds
//   zendor-ledger-child DATABASE GY K PRODUCT_ID BOXES 1 [HOLD_MS]
//       a production of BOXES boxes as proposed (lots first-expiry-first-
//       out) under a batch mark of its own, its draft saved before
//       "ready", as a window proposes it when the document is opened and
//       posts it later
//
// DATABASE is a file or a server database's address. Prints "done" at the
// end; "REFUSED message" (exit 3) for a refusal by the ledger's rules, "FAIL
// number: description" (exit 1) for an engine failure.

#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/Ledger.h"
#include "app/Production.h"
#include "data/Database.h"
#include "data/Transaction.h"
#include "data/Workspace.h"

using namespace zendor;
namespace ledger = app::ledger;

namespace {

void say(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

qint32 productionDraft = 0;

ledger::Posted postOne(data::Database& db, ledger::DocType type, const ledger::Line& line) {
    if (type == ledger::DocType::Production) {
        return app::production::post(db, productionDraft, "munkaállomás");
    }
    ledger::Document d;
    d.type = type;
    d.date = QDate::currentDate();
    d.partnerNumber = "SZL";
    d.receivedBy = "Kiss Anna";
    d.lines = {line};
    if (type == ledger::DocType::Receipt) {
        return ledger::postDraft(db, ledger::createDraft(db, d), "munkaállomás");
    }
    return ledger::postDocument(db, d, "munkaállomás");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 7 && args.size() != 8) {
        return 2;
    }
    const std::optional<ledger::DocType> type = ledger::typeOfCode(args[2]);
    const std::optional<ledger::ItemKind> kind = ledger::kindOfCode(args[3]);
    if (!type || !kind) {
        return 2;
    }
    ledger::Line line;
    line.kind = *kind;
    line.itemId = args[4].toInt();
    line.quantity = args[5].toDouble();
    line.unitPrice = 100.0;
    const int count = args[6].toInt();
    const int holdMs = args.size() == 8 ? args[7].toInt() : -1;
    try {
        data::Workspace workspace("ZENDOR", "admin", "");
        const auto db = data::isServerAddress(args[1]) ? workspace.openServer(args[1])
                                                       : workspace.openDatabase(args[1]);
        if (*type == ledger::DocType::Production) {
            app::production::Production p = app::production::propose(
                *db, line.itemId, static_cast<int>(line.quantity), QDate::currentDate());
            // A batch mark of its own: the workstations race for the lots.
            p.lot += "-" + QString::number(QCoreApplication::applicationPid());
            productionDraft = app::production::saveDraft(*db, p);
        }
        say("ready");
        std::string go;
        std::getline(std::cin, go);
        for (int i = 0; i < count; ++i) {
            if (holdMs < 0) {
                say(postOne(*db, *type, line).number);
                continue;
            }
            data::Transaction transaction(*db);
            const ledger::Posted posted = postOne(*db, *type, line);
            say("held");
            QThread::msleep(holdMs);
            transaction.commit();
            say(posted.number);
        }
    } catch (const ledger::Refused& r) {
        say("REFUSED " + r.message());
        return 3;
    } catch (const data::DbError& e) {
        say(QString("FAIL %1: %2").arg(e.number()).arg(e.description()));
        return 1;
    }
    say("done");
    return 0;
}
