// The shared connection of a Database and its record sets, and the helpers
// of their statements.

#include "data/engine/Session.h"

#include "data/Wording.h"
#include "data/engine/Engine.h"

namespace zendor::data {

engine::Connection& Session::engine() const {
    if (!m_engine) {
        throw detail::misuse("Az adatbázis le van zárva.");
    }
    return *m_engine;
}

namespace detail {

DbError rowChanged() {
    return DbError(errc::kRowChanged,
                   "A sort időközben egy másik program módosította vagy törölte. A módosítás nem "
                   "menthető.");
}

qint64 execute(engine::Connection& connection, const QString& sql, const QVariantList& params,
               Operation op) {
    const std::unique_ptr<engine::Statement> stmt = connection.prepare(sql, op);
    stmt->bind(params);
    return stmt->run();
}

QString placeholders(qsizetype n) {
    return QStringList(QList<QString>(n, "?")).join(", ");
}

QString foldedName(const QString& name) {
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return folded;
}

QString quoted(const QString& identifier) {
    return '"' + foldedName(identifier).replace('"', "\"\"") + '"';
}

}  // namespace detail

QString article(const QString& word) {
    static const QString vowels = QString::fromUtf8("aáeéiíoóöőuúüű");
    return !word.isEmpty() && vowels.contains(word.at(0).toLower()) ? "az" : "a";
}

QString capitalized(QString text) {
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}
}  // namespace zendor::data
