#pragma once

// Header-only helpers for tests that tamper with a database file behind the
// engine layer's back, as another program would.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "tests/support/OtherProgram.h"

namespace zendor::test {

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace zendor::test
