#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zendor::test {

// Another workstation on the ledger: zendor-ledger-child, a process of its
// own, ready once started (a producing one once its draft is saved); go()
// lets it post. LEDGER_CHILD_PATH names the program.
class Workstation {
  public:
    Workstation(const QString& database, const QStringList& args) {
        m_process.start(LEDGER_CHILD_PATH, QStringList{database} + args);
        EXPECT_EQ(line(), "ready");
    }
    ~Workstation() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    void go() {
        m_process.write("go\n");
        m_process.waitForBytesWritten(5000);
    }
    // The next line it prints; empty when it prints none within 30 s.
    QString line() {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000)) {
                return {};
            }
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // The lines it prints until it ends, and its exit code.
    QStringList finish(int* exitCode) {
        EXPECT_TRUE(m_process.state() == QProcess::NotRunning || m_process.waitForFinished(60000));
        QStringList lines;
        for (const QByteArray& l : m_process.readAllStandardOutput().split('\n')) {
            if (!l.trimmed().isEmpty()) {
                lines << QString::fromUtf8(l.trimmed());
            }
        }
        *exitCode = m_process.exitCode();
        return lines;
    }

  private:
    QProcess m_process;
};

}  // namespace zendor::test
