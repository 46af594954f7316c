#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>
#include <ostream>

#include "data/Database.h"

class QWidget;

// GoogleTest prints QStrings as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zendor::test {

// A temp folder that lives for one test.
class TempDir {
  public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

  private:
    QTemporaryDir m_dir;
};

// Creates a fresh database file (tables, units, Seq rows, own company;
// with demo the sample data too) and returns its path.
QString makeDatabase(const TempDir& dir, bool demo = false, const QString& name = "ZENDOR.mdb");

// Reads one value from a database file with a connection of its own.
QVariant queryScalar(const QString& path, const QString& sql);
// All rows of a statement, each row's values joined by "|" (Null as "NULL").
QStringList queryRows(const QString& path, const QString& sql);

// Runs fn on the next modal window shown after this call (the caller then
// opens it, for example with a click); fn must close that window. Waits at
// most timeoutMs; fails the test when no such window appears.
void onNextModal(std::function<void(QWidget*)> fn, int timeoutMs = 5000);

// The visible top-level window with this objectName, or nullptr.
QWidget* findWindow(const QString& objectName);

}  // namespace zendor::test
