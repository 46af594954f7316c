#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "forms/Program.h"
#include "shell/Global.h"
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

    ProgramTest() { ui::setScreenWidthForTesting(1280); }
    ~ProgramTest() override { ui::setScreenWidthForTesting(std::nullopt); }

    app::Settings settings(const QString& database) {
        app::Settings s = app::Settings::load(dir.path());
        (test::isServerAddress(database) ? s.server : s.databaseFile) = database;
        return s;
    }

    // Once the main window is up, act on it (and so end the run).
    void whenMainWindowShown(std::function<void(ui::Window*)> act) {
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* w = qobject_cast<ui::Window*>(test::findWindow("frmKeret"))) {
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
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Hiba az alkalmazás futása során!\r14:   "
              "Az adatbázisfájl nem található: " +
                  missing +
                  "\rÚj adatbázisfájl, és a programot rá irányító felhasználói zendor.ini: "
                  "zendor-db init FÁJL --config");
    EXPECT_EQ(boxes.shown()[0].title, "Alkalmazás hiba");
    EXPECT_EQ(test::findWindow("frmKeret"), nullptr);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

}  // namespace
