// The programs installed into a temporary prefix with cmake --install, and
// started from there on a database named by the user's zendor.ini.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>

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

    // Must stay ahead of prefix and home: members are initialised in this order, and both paths
    // come from dir.
    TempDir dir;
    const QString prefix = dir.file("elotag");
    const QString home = dir.file("otthon");
};

TEST_F(InstallTest, InstallsBothProgramsTheMenuEntryTheIconsAndTheReadme) {
    for (const char* program : {"bin/zendor", "bin/zendor-db"}) {
        EXPECT_TRUE(QFileInfo(prefix + "/" + program).isExecutable()) << program;
    }
    const QString desktop = prefix + "/share/applications/zendor.desktop";
    const QStringList lines = QString::fromUtf8(bytes(desktop)).split('\n');
    EXPECT_EQ(lines.value(0), "[Desktop Entry]");
    for (const QString line :
         {"Type=Application", "Name=ZENDOR", "GenericName=Gyártási törzsadatok",
          "Comment=Alapanyagok, csomagolóanyagok, késztermékek, partnerek, árak, anyagjegyzékek "
          "és raktárkészlet nyilvántartása",
          "Exec=zendor", "Icon=zendor", "Categories=Office;"}) {
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    }
    const Ran validate = run("desktop-file-validate", {desktop},
                             QProcessEnvironment::systemEnvironment(), dir.path());
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();
    // The exit code is not enough, as the validator can print warnings and still succeed.
    EXPECT_EQ(validate.out, "");

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // One arg() fills both places of %2: size 48 gives 48x48.
        const QImage icon(
            QString("%1/share/icons/hicolor/%2x%2/apps/zendor.png").arg(prefix).arg(size));
        // A missing or unreadable file loads as a null image, which stops here before its pixels
        // are read.
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
        // Two corners are transparent, this point is opaque; for size 16 it is pixel (8, 10).
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size * 2 / 3)), 255);
    }
    EXPECT_EQ(bytes(prefix + "/share/doc/zendor/README.md"),
              bytes(QString(ZENDOR_SOURCE_DIR) + "/README.md"));
}

// zendor-db init --config writes the user's zendor.ini (~/.config/zendor),
// the installed program opens the file it names; without it, the program
// finds no database beside itself and ends in the error exit.
TEST_F(InstallTest, TheInstalledProgramStartsOnTheFileTheUsersZendorIniNames) {
    const QProcessEnvironment env = userEnvironment();
    // mkpath also creates home on the way, which the next call needs as its working directory.
    ASSERT_TRUE(QDir().mkpath(home + "/adat"));
    const Ran init = run(prefix + "/bin/zendor-db",
                         {"init", "adat/ZENDOR.mdb", "--demo", "--config"}, env, home);
    ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString ini = home + "/.config/zendor/zendor.ini";
    QSettings settings(ini, QSettings::IniFormat);
    // The path was given relative to home but must be stored absolute, since the program is
    // started below from another folder.
    EXPECT_EQ(settings.value("Connection/Database").toString(), home + "/adat/ZENDOR.mdb");

    const Ran started = run(prefix + "/bin/zendor", {}, env, dir.path());
    EXPECT_EQ(started.exitCode, 0) << started.err.toStdString();
    EXPECT_EQ(started.out, "frmKeret\n");

    ASSERT_TRUE(QFile::remove(ini));
    const Ran without = run(prefix + "/bin/zendor", {}, env, dir.path());
    EXPECT_EQ(without.out, "msgBox\n");
    // A start that finds no database must not leave a new one beside the program.
    EXPECT_FALSE(QFileInfo::exists(prefix + "/bin/ZENDOR.mdb"));
}

}  // namespace
}  // namespace zendor::test
