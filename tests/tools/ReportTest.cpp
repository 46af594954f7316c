// zendor-db report and zendor-db init --config, run as a user runs them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/Settings.h"
#include "tests/data/SqliteFile.h"
#include "tests/support/Pdf.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ToolRun.h"

namespace zendor::test {
namespace {

// zendor-db in a folder of its own, with the environment given (the rest as
// the test's), as a user's shell starts it.
ToolRun zendorDbWith(const QStringList& args, const QString& workDir,
                     const QProcessEnvironment& env) {
    QProcess p;
    // Relative file names among the arguments, such as the "csak.mdb" of the init test, resolve
    // against this folder.
    p.setWorkingDirectory(workDir);
    // This replaces the child's whole environment, so callers start from systemEnvironment() and
    // change single variables.
    p.setProcessEnvironment(env);
    p.start(ZENDOR_DB_PATH, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT returns from this helper only; the calling test runs on. WriteOnly empties a
    // file that already exists.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// gtest builds a new fixture for each test, so no test sees the files or the database changes of
// another.
class ReportTest : public testing::Test {
  protected:
    void SetUp() override {
        path = makeDatabase(dir, true);
        // A product with no stock and with every price 0. The report must still list it, though
        // its category of 0.27 is one that zendor-db check calls an error.
        runSql(path,
               "INSERT INTO Késztermék (K_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, VTSZ, AFA_KAT, "
               "MEMO, AR, AR2, AR3, AR4, AR5) VALUES (50, 'Üres', '', 1, 0, '1905', 0.27, NULL, "
               "0, 0, 0, 0, 0)");
    }
    TempDir dir;
    QString path;
};

// Without a display and whatever platform the shell names, the report is
// written; the database is only read.
TEST_F(ReportTest, WritesThePdfWithoutADisplayAndLeavesTheFileAsItWas) {
    const QByteArray before = fileHash(path);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // The xcb platform needs an X server, and the variables naming a display are gone. A Qt GUI
    // program that followed this setting could not start, so the tool has to settle on a platform
    // by itself.
    env.insert("QT_QPA_PLATFORM", "xcb");
    const QString out = dir.file("kesztermek.pdf");
    const ToolRun run =
        zendorDbWith({"report", path, "raktar-kesztermek", "--pdf", out}, dir.path(), env);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "Elkészült: " + out + "\n");
    const PdfFile pdf(out);
    EXPECT_EQ(pdf.pages(), 1);
    EXPECT_TRUE(pdf.pageTexts()[0].contains("Késztermék raktárkészlet kimutatás"));
    EXPECT_TRUE(pdf.pageTexts()[0].contains("Üres"));
    EXPECT_EQ(fileHash(path), before);
}

TEST_F(ReportTest, RefusalsWriteNothing) {
    const QString out = dir.file("jelentes.pdf");
    struct Case {
        QStringList args;
        int exitCode;
        QString err;  // empty: the usage
    };
    // Exit code 2 is for commands wrong in themselves, such as an unknown report or a product key
    // that is no number. Code 1 is for those that fail on the file: product 99 is not in it, or
    // the database does not exist.
    const Case cases[] = {
        {{"report", path, "raktar-alapanyag"}, 2, ""},
        {{"report", path, "--pdf", out}, 2, ""},
        {{"report", path, "arak", "--pdf", out},
         2,
         "Hiba: Ismeretlen jelentés: arak. Lehetséges: raktar-alapanyag, raktar-csomagolo, "
         "raktar-kesztermek, osszetevok\n"},
        {{"report", path, "osszetevok", "--pdf", out},
         2,
         "Hiba: Az osszetevok nyomtatásához a --product után a késztermék azonosítója (K_ID) "
         "kell.\n"},
        {{"report", path, "raktar-csomagolo", "--product", "1", "--pdf", out},
         2,
         "Hiba: A --product csak az osszetevok nyomtatásához adható meg.\n"},
        {{"report", path, "osszetevok", "--product", "egy", "--pdf", out},
         2,
         "Hiba: A --product után egy késztermék azonosítója (K_ID) kell, nem: egy\n"},
        {{"report", path, "osszetevok", "--product", "99", "--pdf", out},
         1,
         "Hiba: Nincs 99 azonosítójú késztermék a fájlban: " + path + "\n"},
        {{"report", dir.file("nincs.mdb"), "raktar-alapanyag", "--pdf", out}, 1, "Hiba: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = zendorDb(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.err.isEmpty()) {
            EXPECT_TRUE(run.err.startsWith("Használat:"));
        } else if (c.err == "Hiba: ") {
            // Only the prefix is fixed for the missing database; the rest of the message is left
            // open.
            EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_FALSE(QFile::exists(out));
    }
    // SQLite can create a missing file on opening it, so a mistyped name could otherwise leave a
    // new database behind.
    EXPECT_FALSE(QFile::exists(dir.file("nincs.mdb")));

    // Has to come after the loop, which expects this file not to exist. The command below is
    // otherwise valid, so the existing file is the sole reason for its refusal.
    writeFile(out, "régi tartalom");
    const ToolRun existing = zendorDb({"report", path, "raktar-alapanyag", "--pdf", out});
    EXPECT_EQ(existing.exitCode, 1);
    EXPECT_EQ(existing.err, "Hiba: A fájl már létezik, nem írom felül: " + out + "\n");
    EXPECT_EQ(fileBytes(out), QByteArray("régi tartalom"));

    // Help that is asked for goes to standard output, while the usage shown for a wrong command
    // goes to standard error.
    const QString help = zendorDb({"--help"}).out();
    EXPECT_TRUE(help.contains("report FÁJL MIT --pdf KIMENET.pdf [--product K_ID]"));
    EXPECT_TRUE(help.contains("raktar-alapanyag, raktar-csomagolo, raktar-kesztermek, osszetevok"));
    EXPECT_TRUE(help.contains("init FÁJL [--demo] [--config]"));
}

// The file is named by its absolute path, whatever it holds, and the program
// reads it back as written.
TEST_F(ReportTest, InitWithConfigNamesTheNewFileInTheUsersZendorIni) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the test away from the real user's settings. Nothing here creates this folder, so init
    // has to make it along with its zendor subfolder.
    env.insert("XDG_CONFIG_HOME", dir.file("beállítások"));
    const QString ini = dir.file("beállítások/zendor/zendor.ini");
    // Quotes, comma, semicolon, # and = can all carry meaning in an ini file; QSettings, for one,
    // reads an unquoted comma as a list separator. A value written without quoting or escaping
    // would come back changed.
    const QString name = "Gyár, 2026; \"új\" #1 = próba.mdb";
    // The folder must exist before the runs below, since a process cannot start in a missing
    // working directory.
    QDir(dir.path()).mkdir("adat");

    // Runs before the --config case because it expects no zendor.ini, which that case creates.
    const ToolRun plain = zendorDbWith({"init", "csak.mdb"}, dir.file("adat"), env);
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_FALSE(QFile::exists(ini));

    const ToolRun init = zendorDbWith({"init", name, "--demo", "--config"}, dir.file("adat"), env);
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString database = dir.file("adat/" + name);
    // The message repeats the name as typed, relative to the working folder, while the ini must
    // hold the absolute path compared below.
    EXPECT_EQ(init.out(), "Az adatbázisfájl elkészült bemutató adatokkal: " + name +
                              "\nA beállításfájl elkészült: " + ini + "\n");
    EXPECT_TRUE(QFile::exists(database));
    const app::Settings settings = app::Settings::load(dir.file("program"), ini);
    EXPECT_EQ(settings.databaseFile, database);
    EXPECT_EQ(settings.iniFile, ini);
    EXPECT_FALSE(settings.partners);
    EXPECT_EQ(settings.workspaceName, "ZENDOR");

    // A second time the user's zendor.ini is there: nothing is made.
    const QByteArray written = fileBytes(ini);
    // The database name is new, so the refusal can come only from the ini. It has to be found
    // before the database is made, or masik.mdb would be left behind.
    const ToolRun again = zendorDbWith({"init", "masik.mdb", "--config"}, dir.file("adat"), env);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "Hiba: A fájl már létezik, nem írom felül: " + ini + "\n");
    EXPECT_FALSE(QFile::exists(dir.file("adat/masik.mdb")));
    EXPECT_EQ(fileBytes(ini), written);
}

}  // namespace
}  // namespace zendor::test
