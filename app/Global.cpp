#include "app/Global.h"

#include <limits>

#include "data/Schema.h"
#include "data/Transaction.h"
#include "ui/Controls.h"

namespace zendor::app {

std::unique_ptr<data::Workspace> AppWorkspace;
std::unique_ptr<data::Database> AppDatabase;
QVariant NullValue;

namespace {

// The largest key in the table whose keys tableKey hands out; 0 when the
// table is empty or unknown.
qint64 largestKey(const QString& tableKey) {
    const QString table = data::seqKeyTable(tableKey);
    for (const data::TableDef& t : data::schemaTables()) {
        if (t.name == table) {
            // Names from the schema, not from any input.
            auto rs = AppDatabase->openRecordset("select coalesce(max(\"" + t.columns[0].name +
                                                 "\"), 0) from \"" + t.name + "\"");
            const qint64 largest = rs->field(0).toLongLong();
            rs->close();
            return largest;
        }
    }
    return 0;
}

qint32 takeNextId(const QString& tableKey) {
    auto rs = AppDatabase->openRecordset("select * from Seq where \"TABLE\" = ?", {tableKey});
    qint32 result = 0;
    if (rs->recordCount() > 0) {
        // An empty counter names no key in use: handing out 1 could clash.
        if (rs->field(1).isNull()) {
            throw data::DbError(data::errc::kGeneric,
                                QString("A(z) '%1' azonosítószámláló üres.").arg(tableKey));
        }
        const qint64 next = qMax(rs->field(1).toLongLong(), largestKey(tableKey)) + 1;
        if (next > std::numeric_limits<qint32>::max()) {
            throw data::DbError(data::errc::kGeneric,
                                QString("A(z) '%1' azonosítószámláló elérte a legnagyobb "
                                        "kiadható értéket.")
                                    .arg(tableKey));
        }
        result = static_cast<qint32>(next);
        rs->edit();
        rs->setField(1, next);
        rs->update();
    }
    rs->close();
    return result;
}

}  // namespace

qint32 NextId(const QString& tableKey) {
    if (AppDatabase->inTransaction()) {
        return takeNextId(tableKey);
    }
    data::Transaction transaction(*AppDatabase);
    const qint32 key = takeNextId(tableKey);
    transaction.commit();
    return key;
}

qint32 InsertWithNewKey(const QString& tableKey, const std::function<void(qint32)>& insert) {
    data::Transaction transaction(*AppDatabase);
    const qint32 key = takeNextId(tableKey);
    insert(key);
    transaction.commit();
    return key;
}

bool SelectComboItemById(ui::ComboBox* combo, qint32 id) {
    const int count = combo->listCount();
    for (int i = 0; i < count; ++i) {
        if (combo->itemData(i) == id) {
            combo->setListIndex(i);
            return true;
        }
    }
    return false;
}

}  // namespace zendor::app
