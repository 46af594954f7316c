/*
 * Runs forms::RunProgram on settings that name a prepared, a missing, a damaged or an incomplete
 * database, and checks its return value, the message boxes and the shell globals afterwards. The
 * call comes back only when the run is over, so a test that expects the main window hands its
 * actions to whenMainWindowShown first; these look at the window and then close it. The tests of a
 * refused start arm nothing: they expect the return value 1 and a single error box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "forms/Program.h"
#include "shell/Global.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/TestSupport.h"
#include "ui/Containers.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"
#include "ui/Window.h"

using namespace zendor;

namespace {

// The program from start-up to its end, as main runs it.
class ProgramTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    ui::MessageScript boxes;

    // The width is set through a free function and so outlives this object; the destructor clears
    // it again so that later tests do not inherit it.
    ProgramTest() { ui::setScreenWidthForTesting(1280); }
    ~ProgramTest() override { ui::setScreenWidthForTesting(std::nullopt); }

    app::Settings settings(const QString& database) {
        app::Settings s = app::Settings::load(dir.path());
        (test::isServerAddress(database) ? s.server : s.databaseFile) = database;
        return s;
    }

    // Once the main window is up, act on it (and so end the run).
    void whenMainWindowShown(std::function<void(ui::Window*)> act) {
        // Has to be armed before RunProgram, which blocks; the timer then ticks in the program's
        // own event loop.
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            // While the window does not exist yet the cast gives null, and the next tick tries
            // again.
            if (auto* w = qobject_cast<ui::Window*>(test::findWindow("frmKeret"))) {
                // Stopped before act runs: a click may spin an event loop of its own, where a live
                // timer would call act a second time. deleteLater is used because this lambda is
                // running from the timer's own signal.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }
};

TEST_F(ProgramTest, KilepEndsTheRunAndClosesTheDatabase) {
    const QString path = test::makeDatabase(dir);
    bool connected = false;
    whenMainWindowShown([&](ui::Window* w) {
        // Read during the run, because AppDatabase is null again once RunProgram has returned.
        connected = shell::AppDatabase != nullptr && shell::AppDatabase->path() == path;
        QTest::mouseClick(w->findChild<QWidget*>("cmdKilep"), Qt::LeftButton);
    });
    EXPECT_EQ(forms::RunProgram(settings(path)), 0);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(shell::AppDatabase == nullptr);
    EXPECT_TRUE(shell::AppWorkspace == nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

// The settings' partner switch reaches the main window; by default it is off.
TEST_F(ProgramTest, ThePartnerSettingEnablesThePartnerButton) {
    const QString path = test::makeDatabase(dir);
    for (bool partners : {false, true}) {
        SCOPED_TRACE(partners);
        app::Settings s = settings(path);
        s.partners = partners;
        // Starts as the opposite of the expected value, so a callback that never ran fails the
        // check below.
        bool enabled = !partners;
        whenMainWindowShown([&](ui::Window* w) {
            enabled = w->findChild<QWidget*>("cmdPartners")->isEnabled();
            QTest::mouseClick(w->findChild<QWidget*>("cmdKilep"), Qt::LeftButton);
        });
        EXPECT_EQ(forms::RunProgram(s), 0);
        EXPECT_EQ(enabled, partners);
    }
}

// The receipts' switch reaches the main window the same way.
TEST_F(ProgramTest, TheReceiptSettingEnablesTheReceiptsButton) {
    const QString path = test::makeDatabase(dir);
    for (bool receipts : {false, true}) {
        SCOPED_TRACE(receipts);
        app::Settings s = settings(path);
        s.receipts = receipts;
        bool enabled = !receipts;
        whenMainWindowShown([&](ui::Window* w) {
            enabled = w->findChild<QWidget*>("cmdBevetel")->isEnabled();
            QTest::mouseClick(w->findChild<QWidget*>("cmdKilep"), Qt::LeftButton);
        });
        EXPECT_EQ(forms::RunProgram(s), 0);
        EXPECT_EQ(enabled, receipts);
    }
}

TEST_F(ProgramTest, CloseBoxEndsTheRunTheSameWay) {
    const QString path = test::makeDatabase(dir);
    whenMainWindowShown([](ui::Window* w) { w->close(); });
    EXPECT_EQ(forms::RunProgram(settings(path)), 0);
    EXPECT_TRUE(shell::AppDatabase == nullptr);
    EXPECT_TRUE(shell::AppWorkspace == nullptr);
}

TEST_F(ProgramTest, WithoutTheDatabaseOnlyTheErrorExitIsShown) {
    const QString missing = dir.file("ZENDOR.mdb");
    EXPECT_EQ(forms::RunProgram(settings(missing)), 1);
    // An ASSERT, since the lines below index the first box.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Hiba az alkalmazás futása során!\r14:   "
              "Az adatbázisfájl nem található: " +
                  missing +
                  "\rÚj adatbázisfájl, és a programot rá irányító felhasználói zendor.ini: "
                  "zendor-db init FÁJL --config");
    EXPECT_EQ(boxes.shown()[0].title, "Alkalmazás hiba");
    EXPECT_EQ(test::findWindow("frmKeret"), nullptr);
    // SQLite by default creates a file that is missing; the refused start must not leave an empty
    // one behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// The file's pages are checked while the main window is built: a damaged
// page of a table start-up itself never reads still ends in the error exit
// before the main window is ever shown.
TEST_F(ProgramTest, ADamagedFileIsRefusedBeforeTheMainWindowIsShown) {
    ZENDOR_FILE_ONLY("a damaged page of the file");
    const QString path = test::makeDatabase(dir, true);
    // The recursion yields 1 to 400, so the new rows have keys 1001 to 1400 and fill pages at the
    // end of the file.
    test::runSql(path,
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                 "INSERT INTO Megrendelők SELECT 1000 + i, 'Vevő ' || i, '1111', 'Cím', '', '', "
                 "'1234567890', '', '', '', '', 'Kapcsolat' FROM n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Asked of the file itself, so that the seek lands exactly on a page start: with 4096-byte
    // pages and 10 of them, at offset 36864.
    const int pageSize = test::queryScalar(path, "PRAGMA page_size").toInt();
    // The b-tree header of the last page, one of the rows just added.
    ASSERT_TRUE(file.seek(file.size() - pageSize));
    ASSERT_EQ(file.write(QByteArray(12, '\xff')), 12);
    // Closing flushes the buffered bytes, so the damage is on disk before the program opens the
    // file.
    file.close();

    class ShowsOfTheMainWindow : public QObject {
      public:
        // Only counts; returning false lets every event go on to its receiver.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && watched->objectName() == "frmKeret") {
                ++count;
            }
            return false;
        }
        int count = 0;
    } shows;
    // A filter on the application sees the events of all windows, so even a main window shown for
    // a moment and closed again is counted, which a search after the run would miss.
    qApp->installEventFilter(&shows);
    EXPECT_EQ(forms::RunProgram(settings(path)), 1);
    qApp->removeEventFilter(&shows);
    EXPECT_EQ(shows.count, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        "Hiba az alkalmazás futása során!\r11:   Az adatbázisfájl sérült: " + path))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(shell::AppDatabase == nullptr);
}

// On a server the login and the checks run while the main window is built:
// a database they refuse still ends in the error exit before the main
// window is ever shown.
TEST_F(ProgramTest, AServerDatabaseTheChecksRefuseEndsBeforeTheMainWindowIsShown) {
    if (!test::onServer()) {
        GTEST_SKIP() << "the server's own start-up";
    }
    const QString address = test::makeDatabase(dir, true);
    // The one change to an otherwise complete database, so the refusal must name this table.
    test::queryRows(address, "DROP TABLE seq");
    class ShowsOfTheMainWindow : public QObject {
      public:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && watched->objectName() == "frmKeret") {
                ++count;
            }
            return false;
        }
        int count = 0;
    } shows;
    qApp->installEventFilter(&shows);
    EXPECT_EQ(forms::RunProgram(settings(address)), 1);
    qApp->removeEventFilter(&shows);
    EXPECT_EQ(shows.count, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Hiba az alkalmazás futása során!\r" + QString::number(data::errc::kGeneric) +
                  ":   Az adatbázis nem ZENDOR adatbázis: hiányzik a 'Seq' tábla.");
    EXPECT_TRUE(shell::AppDatabase == nullptr);
    EXPECT_EQ(test::findWindow("frmKeret"), nullptr);
}

}  // namespace
