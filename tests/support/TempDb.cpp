#include <gtest/gtest.h>

#include "data/Schema.h"
#include "tests/support/TestSupport.h"

namespace zendor::test {

TempDir::TempDir() {
    EXPECT_TRUE(m_dir.isValid());
}

QString makeDatabase(const TempDir& dir, bool demo, const QString& name) {
    QString path = dir.file(name);
    data::createDatabaseFile(path, demo);
    return path;
}

}  // namespace zendor::test
