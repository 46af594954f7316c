#include "tests/support/AppDb.h"

#include <gtest/gtest.h>

#include "app/Global.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {

AppDb::AppDb(const QString& path) : m_path(path) {
    app::AppWorkspace = std::make_unique<data::Workspace>("ZENDOR", "admin", "");
    app::AppDatabase = isServerAddress(path) ? app::AppWorkspace->openServer(path)
                                             : app::AppWorkspace->openDatabase(path);
    app::NullValue = QVariant();
}

AppDb::~AppDb() {
    if (app::AppDatabase) {
        app::AppDatabase->close();
        app::AppDatabase.reset();
    }
    if (app::AppWorkspace) {
        app::AppWorkspace->close();
        app::AppWorkspace.reset();
    }
}

data::Database& AppDb::db() {
    return *app::AppDatabase;
}

void AppDb::exec(const QString& sql, const QVariantList& params) {
    app::AppDatabase->execute(sql, params);
}

QVariant AppDb::scalar(const QString& sql) const {
    return queryScalar(m_path, sql);
}

}  // namespace zendor::test
