/*
 * Starts the program inside the test process and stops it again with the object. The constructor
 * fills the settings, runs shell::Main and checks that no box came up; db() and exec() then work
 * on the global shell::AppDatabase, and scalar() opens the database separately by the stored path.
 */
#include "tests/support/AppDb.h"

#include <gtest/gtest.h>

#include "app/Settings.h"
#include "shell/Global.h"
#include "shell/Main.h"
#include "tests/support/TestSupport.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::test {

AppDb::AppDb(const QString& path, const QString& iniFolder) : m_path(path) {
    app::Settings settings;
    if (iniFolder.isEmpty()) {
        (isServerAddress(path) ? settings.server : settings.databaseFile) = path;
    } else {
        // PATH does not reach the settings here: it only serves scalar(), so the ini must name the
        // same database.
        settings = app::Settings::load(iniFolder, QString());
    }
    // On a screen wide enough for the program's windows, so that start-up
    // shows no box: any box it shows is the error exit.
    ui::setScreenWidthForTesting(1024);
    ui::MessageScript startUp;
    const bool started = shell::Main(settings, [] {});
    ui::setScreenWidthForTesting(std::nullopt);
    EXPECT_TRUE(started) << "the program did not start on " << path.toStdString() << ": "
                         << startUp.texts().join(" / ").toStdString();
    EXPECT_TRUE(startUp.shown().empty()) << startUp.texts().join(" / ").toStdString();
}

AppDb::~AppDb() {
    shell::Shutdown();
}

data::Database& AppDb::db() {
    return *shell::AppDatabase;
}

void AppDb::exec(const QString& sql, const QVariantList& params) {
    shell::AppDatabase->execute(sql, params);
}

QVariant AppDb::scalar(const QString& sql) const {
    return queryScalar(m_path, sql);
}

}  // namespace zendor::test
