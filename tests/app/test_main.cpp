/*
 * Starts the program through shell::Main and checks which message boxes appear, whether the
 * main-window callback runs and what happens to the global database and workspace. Other tests
 * write a zendor.ini into a temporary folder and read it back through app::Settings::load, without
 * starting anything. The fixture ties these together: settingsFor makes the settings, start hands
 * them to shell::Main, and the script in boxes records what the user would have seen. The shell
 * globals outlive a test, so a started program has to be shut down before the next start.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/Settings.h"
#include "shell/Global.h"
#include "shell/Main.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

using namespace zendor;

namespace {

// The \r is the line break inside a message box text; the expected error texts further down use it
// too.
const QString kScreenWarning =
    "Figyelem!\rA program ablakmegjelenítései 1024x768 felbontás mellett optimálisak.";

class MainTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Collects the boxes instead of showing them. It is not emptied by a new start, so a test that
    // starts several times and counts boxes has to clear it between rounds.
    ui::MessageScript boxes;
    // Set by the callback that start passes in, so it tells whether shell::Main got as far as
    // loading the main window.
    bool mainWindowShown = false;

    // Runs after a failed start and after tests that already called Shutdown themselves, so
    // Shutdown has to bear being called with nothing open. Without the two resets a faked screen
    // width or an open database would leak into the next test.
    void TearDown() override {
        ui::setScreenWidthForTesting(std::nullopt);
        shell::Shutdown();
    }

    // Loads the settings of the temporary folder first, so names and password keep their defaults,
    // then overwrites one field. The conditional yields a reference to either member, and the
    // assignment goes to the one chosen: a server address to server, anything else to
    // databaseFile.
    app::Settings settingsFor(const QString& database) {
        app::Settings s = app::Settings::load(dir.path());
        (test::isServerAddress(database) ? s.server : s.databaseFile) = database;
        return s;
    }

    // The lambda stands in for building the real main window. The result is false when shell::Main
    // took the error exit.
    bool start(const app::Settings& s) {
        return shell::Main(s, [this] { mainWindowShown = true; });
    }
};

TEST_F(MainTest, ScreenCheckWarnsOnlyBelow1024PixelsAndStartsAnyway) {
    const QString path = test::makeDatabase(dir);
    struct Case {
        int width;
        bool warned;
    };
    // 1024 and 1023 pin the limit from both sides: exactly 1024 pixels is still wide enough. The
    // warning does not stop the start, so the window and the database are expected in each case.
    for (Case c : {Case{1024, false}, Case{1023, true}, Case{800, true}, Case{1920, false}}) {
        SCOPED_TRACE(c.width);
        // Both are left over from the previous round; without the reset the second warned case
        // would count two boxes.
        boxes.clear();
        mainWindowShown = false;
        ui::setScreenWidthForTesting(c.width);
        EXPECT_TRUE(start(settingsFor(path)));
        EXPECT_TRUE(mainWindowShown);
        if (c.warned) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, kScreenWarning);
            EXPECT_EQ(boxes.shown()[0].icon, ui::MsgIcon::Information);
            EXPECT_EQ(boxes.shown()[0].buttons, ui::MsgButtons::Ok);
            EXPECT_EQ(boxes.shown()[0].title, "");
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_TRUE(shell::AppDatabase != nullptr);
        // Closes this round's database before the next round opens the same file again.
        shell::Shutdown();
    }
}

TEST_F(MainTest, ConnectsWithTheDefaultSettings) {
    ZENDOR_FILE_ONLY("the default settings name the file beside the program");
    const QString path = test::makeDatabase(dir);
    app::Settings s = app::Settings::load(dir.path());
    EXPECT_EQ(s.workspaceName, "ZENDOR");
    EXPECT_EQ(s.userName, "admin");
    EXPECT_EQ(s.password, "");
    // Compared as QFileInfo and not as text, so two spellings of the same file count as equal.
    EXPECT_EQ(QFileInfo(s.databaseFile), QFileInfo(path));
    ui::setScreenWidthForTesting(1024);
    ASSERT_TRUE(start(s));
    ASSERT_TRUE(shell::AppWorkspace != nullptr);
    EXPECT_EQ(shell::AppWorkspace->name(), "ZENDOR");
    EXPECT_EQ(shell::AppDatabase->path(), path);
    EXPECT_TRUE(shell::NullValue.isNull());
    shell::Shutdown();
    // Shutdown must also reset the globals to null, since other code tells an open database from a
    // closed one by the pointer.
    EXPECT_TRUE(shell::AppDatabase == nullptr);
    EXPECT_TRUE(shell::AppWorkspace == nullptr);
}

TEST_F(MainTest, IniBesideTheProgramOverridesTheSettings) {
    QFile ini(dir.file("zendor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The database is given relative to the ini's folder, hence the expected dir.path() +
    // "/adat/...". No such file is needed, because load only works out the name and opens nothing.
    ini.write("[Connection]\nWorkspace=Gyar\nUser=admin\nDatabase=adat/ZENDOR teszt.mdb\n");
    ini.close();
    app::Settings s = app::Settings::load(dir.path());
    EXPECT_EQ(s.workspaceName, "Gyar");
    EXPECT_EQ(s.databaseFile, dir.path() + "/adat/ZENDOR teszt.mdb");
    EXPECT_EQ(s.server, "");
    // A libpq connection string as it stands, its host list's commas too.
    for (const QByteArray& server :
         {QByteArray("host=db.iroda.local dbname=zendor user=iroda sslmode=verify-full"),
          QByteArray("host=db1,db2 target_session_attrs=read-write dbname=zendor"),
          QByteArray("\"host=db1,db2 target_session_attrs=read-write dbname=zendor\""),
          QByteArray("service=zendor"),
          // A ";" starts no comment in an address.
          QByteArray("host=db.iroda.local dbname=zendor options='-c search_path=zendor;x' "
                     "user=iroda"),
          QByteArray("\"host=db1 application_name=a;b user=iroda\"")}) {
        // WriteOnly alone truncates the file, so each round leaves just its own server line in it.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Connection]\nServer=" + server + "\n");
        ini.close();
        // The double quotes around the whole value are dropped, while the single quotes inside
        // options='...' belong to the address and stay. Read as an ordinary QSettings value,
        // "host=db1,db2 ..." would be split at the comma into a list.
        EXPECT_EQ(app::Settings::load(dir.path()).server, QString(server).remove('"'));
    }
}

// A path written by hand with a comma or a semicolon in it (a folder named
// "Könyvelés, 2026") is the file's whole name, quoted or not; so is a path
// QSettings wrote (zendor-db init --config), whatever it holds. The program
// starts on that file, and a missing one is named as written.
TEST_F(MainTest, ADatabasePathWithACommaIsReadWholeAndOpened) {
    ZENDOR_FILE_ONLY("the path names a file");
    ASSERT_TRUE(QDir().mkpath(dir.file("Könyvelés, 2026")));
    const QString path = test::makeDatabase(dir, false, "Könyvelés, 2026/ZENDOR; régi.mdb");
    // Truncates on opening, so a shorter text leaves no tail of the previous one. The ASSERT in it
    // needs a function returning void, which this lambda is.
    const auto writeIni = [this](const QByteArray& text) {
        QFile ini(dir.file("zendor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    };
    const QByteArray asWritten = path.toUtf8();
    // Five spellings of one file: bare, quoted, with blanks around the value, with a "/./" step in
    // it, and relative to the ini's folder. Each must come out as the same clean path.
    for (const QByteArray& line : QList<QByteArray>{
             "Database=" + asWritten, "Database=\"" + asWritten + "\"",
             "Database = " + asWritten + "  ",
             "Database=" + dir.file("Könyvelés, 2026").toUtf8() + "/./ZENDOR; régi.mdb",
             "Database=Könyvelés, 2026/ZENDOR; régi.mdb"}) {
        SCOPED_TRACE(line.toStdString());
        // The [Keret] section after the path shows that a comma, semicolon or quote in the path
        // does not spoil the reading of the lines that follow; partners must still come out true.
        writeIni("[Connection]\nWorkspace=ZENDOR\n" + line + "\n[Keret]\nPartnerek=igen\n");
        const app::Settings s = app::Settings::load(dir.path());
        EXPECT_EQ(s.databaseFile, path);
        EXPECT_TRUE(s.partners);
        ui::setScreenWidthForTesting(1024);
        ASSERT_TRUE(start(s));
        EXPECT_EQ(shell::AppDatabase->path(), path);
        shell::Shutdown();
    }
    // The second name gathers what QSettings has to escape: a backslash, quotes, a tab, an equals
    // sign, a comma, a semicolon and a trailing blank. It is only read back, never opened.
    for (const QString& odd : {path, dir.file("a\\b \"c\"\t=d,e;f ")}) {
        // QSettings would otherwise read the hand-written file and merge the new key into it.
        QFile::remove(dir.file("zendor.ini"));
        {
            // The inner block matters: the destructor of QSettings writes the file, and load must
            // not read it before that.
            QSettings ini(dir.file("zendor.ini"), QSettings::IniFormat);
            ini.setValue("Connection/Database", odd);
        }
        EXPECT_EQ(app::Settings::load(dir.path()).databaseFile, QDir::cleanPath(odd));
    }

    const QString missing = dir.file("Könyvelés, 2026/ZENDOR 2.mdb");
    writeIni("[Connection]\nDatabase=" + missing.toUtf8() + "\n");
    // The screen width is still 1024 from the loop above and the successful starts showed nothing,
    // so the error is the only box. As the settings came from a zendor.ini, the text names that
    // ini instead of explaining how to make a new database.
    EXPECT_FALSE(start(app::Settings::load(dir.path())));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Hiba az alkalmazás futása során!\r14:   Az adatbázisfájl nem található: " + missing +
                  "\rA fájlt ez a beállításfájl nevezi meg: " + dir.file("zendor.ini"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// How long a statement waits for a silent server: whole seconds, anything
// else keeping the default.
TEST_F(MainTest, ServerTimeoutIsReadInWholeSeconds) {
    // The blanks around 120 are trimmed. 999999999 still fits a 32-bit int, so it falls back to 30
    // because of an upper limit and not because the number cannot be parsed.
    const struct {
        QByteArray line;
        int seconds;
    } cases[] = {{"", 30},
                 {"ServerTimeout=5\n", 5},
                 {"ServerTimeout= 120 \n", 120},
                 {"ServerTimeout=0\n", 30},
                 {"ServerTimeout=-3\n", 30},
                 {"ServerTimeout=2.5\n", 30},
                 {"ServerTimeout=sok\n", 30},
                 {"ServerTimeout=999999999\n", 30}};
    for (const auto& c : cases) {
        QFile ini(dir.file("zendor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Connection]\nServer=service=zendor\n" + c.line);
        ini.close();
        EXPECT_EQ(app::Settings::load(dir.path()).serverTimeoutSeconds, c.seconds)
            << c.line.toStdString();
    }
}

// Beside the program first, else the user's; a relative database is taken
// from the folder of the zendor.ini naming it.
TEST_F(MainTest, TheUsersZendorIniIsReadWhenThereIsNoneBesideTheProgram) {
    const QString program = dir.file("bin");
    const QString user = dir.file("felhasznalo/zendor/zendor.ini");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(dir.file("felhasznalo/zendor")));
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    struct Case {
        QByteArray beside;  // none when empty
        QByteArray users;
        QString database;
        QString iniFile;
        bool partners;
    };
    // The last case shows that the two files are not merged: the ini beside the program names no
    // database and no partners, and the user's values for both are ignored in favour of the
    // defaults. In the third case "../adat" starts from felhasznalo/zendor, which gives
    // felhasznalo/adat. With neither file, iniFile stays empty.
    const Case cases[] = {
        {"", "", program + "/ZENDOR.mdb", "", false},
        {"", "[Connection]\nDatabase=/srv/adat/Gyár.mdb\n[Keret]\nPartnerek=igen\n",
         "/srv/adat/Gyár.mdb", user, true},
        {"", "[Connection]\nDatabase=../adat/ZENDOR.mdb\n", dir.file("felhasznalo/adat/ZENDOR.mdb"),
         user, false},
        {"[Connection]\nWorkspace=Gyar\n",
         "[Connection]\nDatabase=/srv/x.mdb\n[Keret]\nPartnerek=igen\n", program + "/ZENDOR.mdb",
         program + "/zendor.ini", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.users.toStdString());
        // Both files go before each case, since an empty text means that the file is absent and
        // not that it is empty.
        QFile::remove(program + "/zendor.ini");
        QFile::remove(user);
        if (!c.beside.isEmpty()) {
            write(program + "/zendor.ini", c.beside);
        }
        if (!c.users.isEmpty()) {
            write(user, c.users);
        }
        const app::Settings s = app::Settings::load(program, user);
        EXPECT_EQ(s.databaseFile, c.database);
        EXPECT_EQ(s.iniFile, c.iniFile);
        EXPECT_EQ(s.partners, c.partners);
    }
}

TEST_F(MainTest, OnlyPartnerekIgenEnablesThePartners) {
    struct Case {
        QByteArray value;
        bool partners;
    };
    // The value is trimmed and compared without regard to case, but as a whole: "igen, nem" does
    // not count as igen although it begins with it.
    for (const Case& c :
         {Case{"igen", true}, Case{"Igen", true}, Case{"  igen  ", true}, Case{"nem", false},
          Case{"", false}, Case{"1", false}, Case{"igen, nem", false}}) {
        SCOPED_TRACE(c.value.toStdString());
        QFile ini(dir.file("zendor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Keret]\nPartnerek=" + c.value + "\n");
        ini.close();
        EXPECT_EQ(app::Settings::load(dir.path()).partners, c.partners);
    }
    QFile::remove(dir.file("zendor.ini"));
    EXPECT_FALSE(app::Settings::load(dir.path()).partners);
}

// Each switch of [Keret] is its own: the receipts' does not bring the
// partners, nor the other way round.
TEST_F(MainTest, BevetelezesekIgenEnablesTheReceiptsAlone) {
    struct Case {
        QByteArray lines;
        bool partners;
        bool receipts;
    };
    // The second case mixes blanks, capitals and an explicit no for the other switch; the last one
    // applies the whole-value rule to the receipts as well.
    for (const Case& c : {Case{"Bevetelezesek=igen\n", false, true},
                          Case{"Bevetelezesek= IGEN \nPartnerek=nem\n", false, true},
                          Case{"Partnerek=igen\nBevetelezesek=nem\n", true, false},
                          Case{"Bevetelezesek=igen, nem\n", false, false}}) {
        SCOPED_TRACE(c.lines.toStdString());
        QFile ini(dir.file("zendor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Keret]\n" + c.lines);
        ini.close();
        const app::Settings s = app::Settings::load(dir.path());
        EXPECT_EQ(s.partners, c.partners);
        EXPECT_EQ(s.receipts, c.receipts);
    }
    QFile::remove(dir.file("zendor.ini"));
    EXPECT_FALSE(app::Settings::load(dir.path()).receipts);
}

// $XDG_CONFIG_HOME/zendor/zendor.ini, by default under ~/.config.
TEST_F(MainTest, TheUsersZendorIniIsInTheConfigurationFolder) {
    // The environment belongs to the whole test process, so both variables are kept here and put
    // back at the end. The checks between are EXPECT and not ASSERT, so a failed one still reaches
    // the restoring lines.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", dir.file("beall").toUtf8());
    EXPECT_EQ(app::Settings::userIniFile(), dir.file("beall/zendor/zendor.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.path().toUtf8());
    EXPECT_EQ(app::Settings::userIniFile(), dir.file(".config/zendor/zendor.ini"));
    // A relative one is ignored, as the XDG rules say.
    for (const char* relative : {"beall", "./beall", ""}) {
        qputenv("XDG_CONFIG_HOME", relative);
        EXPECT_EQ(app::Settings::userIniFile(), dir.file(".config/zendor/zendor.ini")) << relative;
    }
    qputenv("HOME", savedHome);
    // A variable that was unset comes back as an empty one, which the loop above shows to give the
    // same folder as an unset one.
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

// The error exit: one box with the engine's number and description, no main
// window, no file created.
TEST_F(MainTest, MissingDatabaseEndsInTheErrorExitAlone) {
    // Wide enough to keep the screen warning away, so that the error box is the only one counted.
    ui::setScreenWidthForTesting(1024);
    const QString missing = dir.file("ZENDOR.mdb");
    EXPECT_FALSE(start(settingsFor(missing)));
    EXPECT_FALSE(mainWindowShown);
    EXPECT_FALSE(QFileInfo::exists(missing));
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ui::ShownMessage& box = boxes.shown()[0];
    // For a server address only the heading and the error number 14 are checked; for a file the
    // whole text is fixed.
    if (test::isServerAddress(missing)) {
        EXPECT_TRUE(box.text.startsWith("Hiba az alkalmazás futása során!\r14:   "))
            << box.text.toStdString();
    } else {
        // Without a zendor.ini: how to make a file the program then opens.
        EXPECT_EQ(box.text,
                  "Hiba az alkalmazás futása során!\r14:   Az adatbázisfájl nem "
                  "található: " +
                      missing +
                      "\rÚj adatbázisfájl, és a programot rá irányító felhasználói "
                      "zendor.ini: zendor-db init FÁJL --config");
    }
    EXPECT_EQ(box.title, "Alkalmazás hiba");
    EXPECT_EQ(box.icon, ui::MsgIcon::Critical);
    EXPECT_EQ(box.buttons, ui::MsgButtons::Ok);
    EXPECT_TRUE(shell::AppDatabase == nullptr);
    EXPECT_TRUE(shell::AppWorkspace == nullptr);
}

TEST_F(MainTest, DamagedFileEndsInTheErrorExitAndIsLeftAlone) {
    ui::setScreenWidthForTesting(1024);
    const QString path = dir.file("ZENDOR.mdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Ez nem adatbázis, csak egy szöveg.\n");
    f.close();
    EXPECT_FALSE(start(settingsFor(path)));
    EXPECT_FALSE(mainWindowShown);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Hiba az alkalmazás futása során!\r26:   "));
    // The same QFile is opened again for reading: the start must have left the foreign content
    // byte for byte as it was.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Ez nem adatbázis, csak egy szöveg.\n"));
}

TEST_F(MainTest, RefusedLoginEndsInTheErrorExit) {
    const QString path = test::makeDatabase(dir);
    ui::setScreenWidthForTesting(1024);
    app::Settings s = settingsFor(path);
    // The database made for the tests opens with the default empty password, so any other one is
    // refused, here with number 23.
    s.password = "titok";
    EXPECT_FALSE(start(s));
    EXPECT_FALSE(mainWindowShown);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Hiba az alkalmazás futása során!\r23:   "));
}

TEST_F(MainTest, FailureWhileTheMainWindowLoadsIsAnErrorExitToo) {
    const QString path = test::makeDatabase(dir);
    ui::setScreenWidthForTesting(1024);
    // The callback runs only once the database is open, so this is a failure after a successful
    // connection. shell::Main has to catch the DbError, show its number and text in the usual
    // error box, and close the database again.
    EXPECT_FALSE(shell::Main(settingsFor(path), [] {
        throw data::DbError(data::errc::kCorrupt, "Az adatbázisfájl sérült.");
    }));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Hiba az alkalmazás futása során!\r11:   Az adatbázisfájl sérült.");
    EXPECT_TRUE(shell::AppDatabase == nullptr);
}

}  // namespace
