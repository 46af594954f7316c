#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zendor::tools {

// The kind of a column of another database, as the import converts it.
enum class ValueKind { Integer, Real, Text, Boolean, DateTime, Binary };

struct SourceColumn {
    QString name;
    ValueKind kind;
};

// Tables read from another database: names, columns in their stored order,
// and rows whose values are Null (a null QVariant), qlonglong, double, bool
// or QString (date and time as "YYYY-MM-DD hh:mm:ss"; binary data as
// QByteArray). Failures throw ToolError.
class TableSource {
  public:
    virtual ~TableSource() = default;
    virtual QStringList tables() = 0;
    virtual QList<SourceColumn> columns(const QString& table) = 0;
    virtual void forEachRow(const QString& table,
                            const std::function<void(const QVariantList&)>& row) = 0;
};

// Tables held in memory.
class MemorySource : public TableSource {
  public:
    void addTable(const QString& name, QList<SourceColumn> columns, QList<QVariantList> rows = {});

    QStringList tables() override { return m_order; }
    QList<SourceColumn> columns(const QString& table) override;
    void forEachRow(const QString& table,
                    const std::function<void(const QVariantList&)>& row) override;

  private:
    struct Table {
        QList<SourceColumn> columns;
        QList<QVariantList> rows;
    };
    QStringList m_order;
    QMap<QString, Table> m_tables;
};

}  // namespace zendor::tools
