// The program on a PostgreSQL server that goes away: a save cut off half-way
// writes nothing, every action meanwhile says the connection is lost, the
// typed values stay in the window, and once the server is back the same
// save succeeds, once.

#include "app/Global.h"
#include "data/Schema.h"
#include "forms/frmAlapanyagok.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/PgServer.h"

using namespace zendor;

namespace {

const QString kLost =
    "10:   A kapcsolat megszakadt az adatbázis-kiszolgálóval, ezért a művelet nem fejeződött be. "
    "A beírt adatok az ablakban maradtak; a program a következő műveletnél újra kapcsolódik, a "
    "mentés akkor megismételhető.";

// The raw-material editor on a server, with a new row to type in.
class LostServerTest : public test::FormsTest {
  protected:
    explicit LostServerTest(const QString& database = {}) : FormsTest(database) {}

    forms::frmAlapanyagok& ed = windows->alapanyagok();

    // After the notice of the empty table.
    void typeNewRow() {
        boxes.clear();
        click(ed.cmdUj);
        type(ed.txtNEV, "Méz");
        type(ed.txtVTSZ, "0409");
    }
    bool editingWithTheTyping() const {
        return ed.cmdOK->isVisible() && ed.txtNEV->text() == "Méz" && ed.txtVTSZ->text() == "0409";
    }
    // OK once more, now that the server takes it: the row is saved and listed.
    void okSaves() {
        boxes.clear();
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList());
        EXPECT_FALSE(ed.cmdOK->isVisible());
        EXPECT_EQ(entries(ed.list), QStringList{"Méz"});
    }
    // The stored rows and the counter, as another connection reads them.
    QStringList stored() {
        return rows(
            "select 'sor|' || A_ID || '|' || NEV from Alapanyag union all select 'szamlalo|' || "
            "LAST_ID || '|' from Seq where \"table\" = 'Alapanyag' order by 1");
    }
};

using SessionEndedTest = LostServerTest;

// The session ends between the counter and the row: the transaction goes
// with it, the counter stays where it was, and the same OK then saves.
TEST_F(SessionEndedTest, ASaveCutOffHalfWayWritesNothingAndSucceedsOnceWhenTriedAgain) {
    if (!test::onServer()) {
        GTEST_SKIP() << "a server's own behaviour";
    }
    test::serverRows(path,
                     "CREATE FUNCTION vege() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                     "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END; $f$");
    test::serverRows(path,
                     "CREATE TRIGGER vege BEFORE INSERT ON alapanyag FOR EACH ROW EXECUTE "
                     "FUNCTION vege()");
    const QStringList before = stored();
    withEditor(ed, [&] {
        typeNewRow();
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList{kLost});
        EXPECT_TRUE(editingWithTheTyping());
        EXPECT_EQ(stored(), before);
        allow("vege", "alapanyag");
        okSaves();
    });
    EXPECT_EQ(stored(), (QStringList{"sor|1|Méz", "szamlalo|1|"}));
}

// Another workstation in the middle of a save holds the counter's row: the
// save waits a moment, the window repainting, and is then refused with the
// typing kept; once the other save ends, OK saves the row under the next key.
TEST_F(SessionEndedTest, ASaveMeetingARowAnotherWorkstationHoldsIsToldAtOnceAndCanBeRetried) {
    if (!test::onServer()) {
        GTEST_SKIP() << "a server's own behaviour";
    }
    test::ServerSession other(path);
    other.run("BEGIN");
    other.run("UPDATE seq SET last_id = last_id + 1 WHERE \"table\" = 'Alapanyag'");
    withEditor(ed, [&] {
        typeNewRow();
        const test::WaitWatch wait([&] { click(ed.cmdOK); });
        EXPECT_LT(wait.waitedMs, 2000);
        EXPECT_GE(wait.ticks, 5) << "the event loop did not run during the wait";
        EXPECT_EQ(messages(), QStringList{"5:   A módosítandó adatokat egy másik munkaállomás "
                                          "zárolja. Próbálja újra egy kis idő múlva."});
        EXPECT_TRUE(editingWithTheTyping());
        other.run("COMMIT");
        okSaves();
    });
    EXPECT_EQ(stored(), (QStringList{"sor|2|Méz", "szamlalo|2|"}));
}

// A cluster of the test's own, which the test stops and starts, with a
// prepared database in it: built before the windows' fixture opens it (on
// the server's run only; the file's run leaves the test at once).
struct OwnServer {
    std::unique_ptr<test::PgCluster> cluster =
        test::onServer() ? std::make_unique<test::PgCluster>() : nullptr;
    QString address = prepare();

    QString prepare() {
        if (!cluster) {
            return {};
        }
        test::serverRows(cluster->address(), "CREATE DATABASE zendor");
        data::createServerDatabase(cluster->address("zendor"), false);
        return cluster->address("zendor");
    }
};

class StoppedServerTest : public OwnServer, public LostServerTest {
  protected:
    StoppedServerTest() : LostServerTest(OwnServer::address) {}
};

// The server stops while the user types: the save says the connection is
// lost, and again, naming the unreachable server, while it stays away; the
// typing stays; started again, the same OK saves the row once.
TEST_F(StoppedServerTest, EachActionSaysSoWhileItIsAwayAndTheSaveSucceedsOnceItIsBack) {
    if (!test::onServer()) {
        GTEST_SKIP() << "a server's own behaviour";
    }
    withEditor(ed, [&] {
        typeNewRow();
        cluster->stop();
        click(ed.cmdOK);
        EXPECT_EQ(messages(), QStringList{kLost});
        EXPECT_TRUE(editingWithTheTyping());
        boxes.clear();
        click(ed.cmdOK);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(
            "10:   A kapcsolat megszakadt az adatbázis-kiszolgálóval, és újra kapcsolódni sem "
            "sikerült: Az adatbázis-kiszolgáló nem érhető el ("))
            << messages()[0].toStdString();
        EXPECT_TRUE(editingWithTheTyping());
        cluster->start();
        okSaves();
    });
    EXPECT_EQ(stored(), (QStringList{"sor|1|Méz", "szamlalo|1|"}));
}

}  // namespace
