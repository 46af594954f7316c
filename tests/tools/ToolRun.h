#pragma once

// Runs zendor-db as a user does and gives what it said.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/data/SqliteFile.h"

// GoogleTest prints QByteArrays (CSV documents, mostly) as text.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace zendor::test {

struct ToolRun {
    int exitCode;
    QByteArray outBytes;
    QString err;
    QString out() const { return QString::fromUtf8(outBytes); }
};

inline ToolRun zendorDb(const QStringList& args,
                        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                        const QString& workingDir = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workingDir);
    p.start(ZENDOR_DB_PATH, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

inline QByteArray fileHash(const QString& path) {
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex();
}

// The names of the files in a folder, hidden ones too, in code-point order.
inline QStringList filesIn(const QString& dir) {
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// The Jet test files, fetched from npm when the build was configured.
inline QString jetFile(const QString& name) {
    return QString(JET_FILES_DIR) + '/' + name;
}

#define SKIP_WITHOUT_JET_FILE(path)                                                            \
    if (!QFile::exists(path)) {                                                                \
        GTEST_SKIP() << "Jet test file missing (npm or the npm registry was unavailable when " \
                        "the build was configured): "                                          \
                     << (path).toStdString();                                                  \
    }

}  // namespace zendor::test
