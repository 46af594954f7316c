// The programs installed into a temporary prefix with cmake --install, and
// started from there on a database named by the user's zendor.ini.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "tests/support/TestSupport.h"

namespace zendor::test {
namespace {

// The outcome of one finished child process, with both streams decoded as UTF-8.
struct Ran {
    int exitCode;
    QString out;
    QString err;
};

// Blocks until the program ends, for two minutes at most. A failed start or a timeout adds a
// failure but does not stop the test, so the result means something only when no failure was
// added.
Ran run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
        const QString& workDir) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened adds a failure and gives empty bytes, so two missing files do not
// pass as equal.
QByteArray bytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

class InstallTest : public testing::Test {
  protected:
    void SetUp() override {
        // Each test installs afresh into its own folder; the assertion keeps the test body from
        // running on a failed install.
        const Ran install = run(ZENDOR_CMAKE, {"--install", ZENDOR_BUILD_DIR, "--prefix", prefix},
                                QProcessEnvironment::systemEnvironment(), dir.path());
        ASSERT_EQ(install.exitCode, 0) << install.err.toStdString();
    }

    // A user of their own: an empty home, and a screen the program needs no
    // warning for.
    QProcessEnvironment userEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        // HOME alone would not be enough: XDG_CONFIG_HOME, when set, takes precedence over
        // ~/.config and would lead to the configuration of whoever runs the tests.
        env.remove("XDG_CONFIG_HOME");
        QFile screen(dir.file("screen.json"));
        EXPECT_TRUE(screen.open(QIODevice::WriteOnly));
        screen.write(R"({"screens": [{"name": "teszt", "x": 0, "y": 0, "width": 1280,
            "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        // Qt's offscreen platform reads its screens from this JSON, so no display is needed. The
        // file is flushed when screen goes out of scope, before a program starts with this
        // environment.
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName());
        env.insert("ZENDOR_EXIT_AFTER_FIRST_PAINT", "1");
        return env;
    }

    TempDir dir;
    // A blank and an accented letter, as in a user's folder: the menu entry
    // must quote the path.
    const QString prefix = dir.file("elő tag");
    const QString home = dir.file("otthon");
};

TEST_F(InstallTest, InstallsBothProgramsTheMenuEntryTheIconsAndTheReadme) {
    for (const char* program : {"bin/zendor", "bin/zendor-db"}) {
        EXPECT_TRUE(QFileInfo(prefix + "/" + program).isExecutable()) << program;
    }
    // The menu entry names the installed program by its path: it shows also
    // where the prefix's bin is not on PATH.
    const QString desktop = prefix + "/share/applications/zendor.desktop";
    const QStringList lines = QString::fromUtf8(bytes(desktop)).split('\n');
    EXPECT_EQ(lines.value(0), "[Desktop Entry]");
    for (const QString& line : QStringList{
             "Type=Application", "Name=ZENDOR", "GenericName=Gyártási törzsadatok",
             "Comment=Alapanyagok, csomagolóanyagok, késztermékek, partnerek, árak, anyagjegyzékek "
             "és raktárkészlet nyilvántartása",
             "Exec=\"" + prefix + "/bin/zendor\"", "TryExec=" + prefix + "/bin/zendor",
             "Icon=zendor", "Categories=Office;"}) {
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
    const Ran validate = run("desktop-file-validate", {desktop},
                             QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();
    EXPECT_EQ(validate.out, "");

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(
            QString("%1/share/icons/hicolor/%2x%2/apps/zendor.png").arg(prefix).arg(size));
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size * 2 / 3)), 255);
    }
    QXmlStreamReader svg(bytes(prefix + "/share/icons/hicolor/scalable/apps/zendor.svg"));
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QStringLiteral("svg"));
    EXPECT_EQ(svg.attributes().value("viewBox"), QStringLiteral("0 0 256 256"));
    while (!svg.atEnd()) {
        svg.readNext();
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();

    const QString metainfo = prefix + "/share/metainfo/hu.zendor.zendor.metainfo.xml";
    const Ran appstream = run("appstreamcli", {"validate", "--no-net", metainfo},
                              QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(appstream.exitCode, 0) << appstream.out.toStdString() << appstream.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(bytes(metainfo))
                    .contains("<launchable type=\"desktop-id\">zendor.desktop</launchable>"));

    EXPECT_EQ(bytes(prefix + "/share/doc/zendor/README.md"),
              bytes(QString(ZENDOR_SOURCE_DIR) + "/README.md"));
}

// The installed programs carry no debug information: that stays in the
// build, and makes them some thirty times larger.
TEST_F(InstallTest, TheInstalledProgramsAreStripped) {
    for (const QString program : {"zendor", "zendor-db"}) {
        SCOPED_TRACE(program.toStdString());
        const Ran sections = run("readelf", {"-S", "-W", prefix + "/bin/" + program},
                                 QProcessEnvironment::systemEnvironment(), dir.path());
        ASSERT_EQ(sections.exitCode, 0) << sections.err.toStdString();
        EXPECT_TRUE(sections.out.contains(".text"));
        EXPECT_FALSE(sections.out.contains(".debug_")) << sections.out.toStdString();
        EXPECT_FALSE(sections.out.contains(".symtab")) << sections.out.toStdString();
        EXPECT_LT(QFileInfo(prefix + "/bin/" + program).size(),
                  QFileInfo(QString(ZENDOR_BUILD_DIR) + "/" + program).size());
    }
}

// man zendor-db: the manual page renders without a warning, and lists each
// command as zendor-db --help does.
TEST_F(InstallTest, TheManualPageListsTheCommandsOfTheHelp) {
    const QString page = prefix + "/share/man/man1/zendor-db.1";
    ASSERT_TRUE(QFileInfo(page).isFile());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "C.UTF-8");
    env.insert("MANWIDTH", "200");
    env.insert("MANPAGER", "cat");
    const Ran help = run(prefix + "/bin/zendor-db", {"--help"}, env, dir.path());
    ASSERT_EQ(help.exitCode, 0);
    QStringList commands;
    for (const QString& line : help.out.split('\n')) {
        if (line.startsWith("  zendor-db ")) {
            commands << line.trimmed();
        }
    }
    ASSERT_EQ(commands.size(), 18);
    if (QStandardPaths::findExecutable("groff").isEmpty()) {
        GTEST_SKIP() << "groff is missing: the page is installed, not rendered";
    }
    // Run beside the page: groff names the file it reads in a line of its
    // own input, and a name with the prefix's accented letter draws a warning.
    const QString folder = QFileInfo(page).absolutePath();
    const Ran warnings =
        run("groff", {"-man", "-Tutf8", "-K", "utf8", "-ww", "-z", "zendor-db.1"}, env, folder);
    EXPECT_EQ(warnings.exitCode, 0);
    EXPECT_EQ(warnings.err, "");
    const bool man = !QStandardPaths::findExecutable("man").isEmpty();
    const Ran shown =
        man ? run("man", {"-l", "zendor-db.1"}, env, folder)
            : run("groff", {"-man", "-Tutf8", "-K", "utf8", "-P", "-cbou", "zendor-db.1"}, env,
                  folder);
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    QStringList rendered;
    for (const QString& line : shown.out.split('\n')) {
        rendered << line.trimmed();
    }
    EXPECT_TRUE(rendered.contains("NÉV"));
    for (const QString& command : commands) {
        // Once in the synopsis, once heading its description.
        EXPECT_EQ(rendered.count(command), 2) << command.toStdString();
    }
    EXPECT_TRUE(shown.out.contains(prefix + "/share/doc/zendor/README.md"));
}

// zendor-db init --config writes the user's zendor.ini (~/.config/zendor),
// the installed program opens the file it names; without it, the program
// finds no database beside itself and ends in the error exit.
TEST_F(InstallTest, TheInstalledProgramStartsOnTheFileTheUsersZendorIniNames) {
    QProcessEnvironment env = userEnvironment();
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
    env.insert("XDG_CONFIG_HOME", "beallitasok");
    ASSERT_TRUE(QDir().mkpath(home + "/adat"));
    const Ran init = run(prefix + "/bin/zendor-db",
                         {"init", "adat/ZENDOR.mdb", "--demo", "--config"}, env, home);
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString ini = home + "/.config/zendor/zendor.ini";
    QSettings settings(ini, QSettings::IniFormat);
    EXPECT_EQ(settings.value("Connection/Database").toString(), home + "/adat/ZENDOR.mdb");

    const Ran started = run(prefix + "/bin/zendor", {}, env, dir.path());
    EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_EQ(started.out, "frmKeret\n");
    EXPECT_FALSE(QFileInfo::exists(home + "/beallitasok"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("beallitasok")));

    ASSERT_TRUE(QFile::remove(ini));
    const Ran without = run(prefix + "/bin/zendor", {}, env, dir.path());
    EXPECT_EQ(without.out, "msgBox\n");
    EXPECT_FALSE(QFileInfo::exists(prefix + "/bin/ZENDOR.mdb"));
}

// The installed program checks its file from its first moment: a file
// damaged in a page that only the whole file's check reads ends in the
// error exit, whose box is the first window painted, never the main window;
// the same file sound starts the main window.
TEST_F(InstallTest, TheInstalledProgramRefusesADamagedFileBeforeItsMainWindow) {
    const QProcessEnvironment env = userEnvironment();
    ASSERT_TRUE(QDir().mkpath(home + "/adat"));
    const Ran init = run(prefix + "/bin/zendor-db",
                         {"init", "adat/ZENDOR.mdb", "--demo", "--config"}, env, home);
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString file = home + "/adat/ZENDOR.mdb";
    const QByteArray sound = bytes(file);
    // The page size, big-endian at offset 16 of the file's header.
    const int pageSize = (static_cast<uchar>(sound[16]) << 8) | static_cast<uchar>(sound[17]);
    ASSERT_GT(sound.size(), 2 * pageSize);
    QByteArray damaged = sound;
    damaged.replace(damaged.size() - pageSize, 12, QByteArray(12, '\xff'));
    const auto write = [&file](const QByteArray& content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    write(damaged);
    const Ran refused = run(prefix + "/bin/zendor", {}, env, dir.path());
    EXPECT_EQ(refused.out, "msgBox\n");
    EXPECT_EQ(bytes(file), damaged);

    write(sound);
    const Ran started = run(prefix + "/bin/zendor", {}, env, dir.path());
    EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_EQ(started.out, "frmKeret\n");
}

}  // namespace
}  // namespace zendor::test
