#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <stdexcept>

namespace zendor::tools {

// A refusal of zendor-db: a Hungarian message for standard error and the
// exit code (1: a file or its data, 2: the command line).
class ToolError : public std::runtime_error {
  public:
    explicit ToolError(QString message, int exitCode = 1)
        : std::runtime_error(message.toStdString()),
          m_message(std::move(message)),
          m_exitCode(exitCode) {}

    const QString& message() const { return m_message; }
    int exitCode() const { return m_exitCode; }

  private:
    QString m_message;
    int m_exitCode;
};

// PATH as the messages name a file: absolute, with the system's separators.
inline QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

}  // namespace zendor::tools
