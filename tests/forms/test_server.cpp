// The program on a PostgreSQL server that goes away: a save cut off half-way
// writes nothing, every action meanwhile says the connection is lost, the
// typed values stay in the window, and once the server is back the same
// save succeeds, once. A server that stops answering is given up after the
// set time, and what the user pressed meanwhile is dropped; a save whose
// commit lost its answer is told as the server tells it afterwards.

#include <signal.h>

#include <QFile>
#include <QThread>
#include <QWindow>
#include <optional>

#include "data/FaultInjection.h"
#include "data/Schema.h"
#include "forms/frmAlapanyagok.h"
#include "shell/Global.h"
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
    explicit LostServerTest(const QString& database = {}, const QString& ini = {})
        : FormsTest(database, false, ini) {}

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

// A database of the test cluster, and a zendor.ini beside the program that
// names it with a short wait for a silent server: made before the windows'
// fixture starts the program (on the server's run only).
struct ShortServerTimeout {
    test::TempDir iniDir;
    QString address = prepare();

    QString prepare() {
        if (!test::onServer()) {
            return {};
        }
        const QString a = test::makeDatabase(iniDir);
        QFile ini(iniDir.file("zendor.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Connection]\nServer=" + a.toUtf8() + "\nServerTimeout=2\n");
        return a;
    }
    QString ini() const { return address.isEmpty() ? QString() : iniDir.path(); }
};

// The program's server process stopped, as a stuck server or a dead network
// looks, until resume() or the end of the scope, also when the test fails.
class StoppedProcess {
  public:
    explicit StoppedProcess(qint64 pid) : m_pid(pid) {
        EXPECT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    }
    ~StoppedProcess() { resume(); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;
    void resume() {
        if (m_pid != 0) {
            ::kill(static_cast<pid_t>(m_pid), SIGCONT);
            m_pid = 0;
        }
    }

  private:
    qint64 m_pid;
};

class SilentServerTest : public ShortServerTimeout, public LostServerTest {
  protected:
    SilentServerTest() : LostServerTest(address, ini()) {}

    // The server process of the program's own session.
    static qint64 programPid() {
        return shell::AppDatabase->rows("SELECT pg_backend_pid()").value(0).value(0).toLongLong();
    }
    // Ends the session of server process PID from another connection, and
    // waits until it is gone.
    void endSession(qint64 pid) {
        test::serverRows(path, "SELECT pg_terminate_backend($1::int, 5000)", {pid});
    }
    // A click on BUTTON and Alt with KEY, as the window system delivers them
    // to the window.
    static void pressFromOutside(QWidget* button, Qt::Key key) {
        QWidget* top = button->window();
        QWindow* window = top->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
        QTest::keyClick(window, key, Qt::AltModifier);
    }
};

// The program's server process stops while the user types: OK waits the
// set 2 s, the window repainting, then says so with the typing kept; a
// click on "Mégsem" and its Alt+M pressed meanwhile are dropped, neither
// applied during the wait nor after it. Once the server goes on, the same
// OK saves the row once.
TEST_F(SilentServerTest, AServerThatStopsAnsweringIsGivenUpInTheSetTimeAndInputMeanwhileIsDropped) {
    if (!test::onServer()) {
        GTEST_SKIP() << "a server's own behaviour";
    }
    withEditor(ed, [&] {
        typeNewRow();
        {
            StoppedProcess stopped(programPid());
            int pressed = 0;
            QTimer::singleShot(700, [&] {
                pressFromOutside(ed.cmdMegsem, Qt::Key_M);
                ++pressed;
            });
            // Were the wait without an end, the test would not hang.
            QTimer::singleShot(15000, [&] { stopped.resume(); });
            const test::WaitWatch wait([&] { click(ed.cmdOK); });
            EXPECT_EQ(pressed, 1) << "the click came after the wait";
            EXPECT_GE(wait.waitedMs, 2000);
            EXPECT_LT(wait.waitedMs, 8000);
            EXPECT_GE(wait.ticks, 20) << "the event loop did not run during the wait";
            EXPECT_EQ(messages(),
                      QStringList{"10:   Az adatbázis-kiszolgáló 2 másodperc alatt sem válaszolt, "
                                  "ezért a program megszakította a műveletet. A beírt adatok az "
                                  "ablakban maradtak; a program a következő műveletnél újra "
                                  "kapcsolódik, a mentés akkor megismételhető."});
            QTest::qWait(100);
            EXPECT_TRUE(editingWithTheTyping());
        }
        okSaves();
        // The same presses while nothing waits reach the window.
        pressFromOutside(ed.cmdUj, Qt::Key_M);
        QTest::qWait(200);
        EXPECT_FALSE(ed.cmdOK->isVisible()) << "Alt+M did not reach the window";
        EXPECT_EQ(ed.txtNEV->text(), "Méz");
    });
    EXPECT_EQ(stored(), (QStringList{"sor|1|Méz", "szamlalo|1|"}));
}

// The connection breaks at COMMIT: before the server has the COMMIT (the
// save is not stored: the typing and editing stay, and OK saves it once),
// after the server committed but before its answer arrives (stored: the
// window leaves editing as after a save, and says so), and with the
// server's process stopped so that it cannot tell (unknown: said so, and
// the rows are read again with editing left). No row is ever stored twice.
TEST_F(SilentServerTest, ASaveWhoseCommitLostItsAnswerIsToldAsTheServerTellsItAfterwards) {
    if (!test::onServer()) {
        GTEST_SKIP() << "a server's own behaviour";
    }
    using Step = data::CutCommit::Step;
    std::optional<StoppedProcess> stopped;
    const struct {
        const char* when;
        std::function<bool(Step, qint64, const QString&)> cut;
        QString said;
        bool editing;
        QStringList rows;
    } cases[] = {
        {"before the server has the COMMIT",
         [&](Step step, qint64 pid, const QString&) {
             if (step == Step::BeforeSend) {
                 endSession(pid);
             }
             return false;
         },
         "10:   A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval. Az "
         "újrakapcsolódás után a kiszolgáló azt jelezte, hogy a mentés nem történt meg, semmi sem "
         "került tárolásra. A beírt adatok az ablakban maradtak, a mentés megismételhető.",
         true,
         {"szamlalo|0|"}},
        {"after the server committed",
         [&](Step step, qint64 pid, const QString& xid) {
             if (step != Step::Sent) {
                 return false;
             }
             for (int i = 0; i < 250 && test::serverRows(path, "SELECT pg_xact_status($1::xid8)",
                                                         {xid}) != QStringList{"committed"};
                  ++i) {
                 QThread::msleep(20);
             }
             endSession(pid);
             return true;
         },
         "A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval. Az "
         "újrakapcsolódás után a kiszolgáló azt jelezte, hogy a mentés megtörtént: az adatok "
         "tárolva vannak.",
         false,
         {"sor|1|Méz", "szamlalo|1|"}},
        {"with the server's process stopped",
         [&](Step step, qint64 pid, const QString&) {
             if (step == Step::BeforeSend) {
                 stopped.emplace(pid);
             }
             return false;
         },
         "10:   A kapcsolat a mentés közben megszakadt az adatbázis-kiszolgálóval, és nem "
         "állapítható meg, hogy a mentés megtörtént-e. Az ablak újra beolvassa a sorokat: mielőtt "
         "az adatokat újra felvinné, ellenőrizze a listában, hogy szerepelnek-e.\n"
         "Az 'Alapanyag' tábla még nem tartalmaz adatokat!",
         false,
         {"szamlalo|0|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        qint64 cutPid = 0;
        test::serverRows(path, "DELETE FROM alapanyag");
        test::serverRows(path, "UPDATE seq SET last_id = 0 WHERE \"table\" = 'Alapanyag'");
        withEditor(ed, [&] {
            typeNewRow();
            {
                bool cut = false;
                const data::CutCommit watch(*shell::AppDatabase,
                                            [&](Step step, qint64 pid, const QString& xid) {
                                                if (cut) {
                                                    return false;
                                                }
                                                cut = step == Step::Sent;
                                                cutPid = pid;
                                                return c.cut(step, pid, xid);
                                            });
                click(ed.cmdOK);
            }
            EXPECT_EQ(messages(), c.said.split('\n'));
            EXPECT_EQ(ed.cmdOK->isVisible(), c.editing);
            if (c.editing) {
                EXPECT_TRUE(editingWithTheTyping());
                okSaves();
            } else {
                EXPECT_TRUE(ed.list->isEnabled());
            }
            if (stopped) {
                // The list is as the server held the rows after the cut.
                EXPECT_EQ(entries(ed.list), QStringList());
                stopped.reset();
            } else {
                EXPECT_EQ(entries(ed.list), QStringList{"Méz"});
            }
        });
        // Whatever the stopped process does once it goes on, it ends.
        for (int i = 0; i < 250 && test::serverRows(path,
                                                    "SELECT count(*) FROM pg_stat_activity "
                                                    "WHERE pid = $1",
                                                    {cutPid}) != QStringList{"0"};
             ++i) {
            QThread::msleep(20);
        }
        EXPECT_EQ(stored(), c.editing ? (QStringList{"sor|1|Méz", "szamlalo|1|"}) : c.rows);
    }
}

}  // namespace
