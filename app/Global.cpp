#include "app/Global.h"

#include <limits>

#include "ui/Controls.h"

namespace zendor::app {

std::unique_ptr<data::Workspace> AppWorkspace;
std::unique_ptr<data::Database> AppDatabase;
QVariant NullValue;

qint32 NextId(const QString& tableKey) {
    auto rs = AppDatabase->openRecordset("select * from Seq where \"TABLE\" = ?", {tableKey});
    qint32 result = 0;
    if (rs->recordCount() > 0) {
        // An empty counter names no key in use: handing out 1 could clash.
        if (rs->field(1).isNull()) {
            throw data::DbError(data::errc::kGeneric,
                                QString("A(z) '%1' azonosítószámláló üres.").arg(tableKey));
        }
        const qint64 next = rs->field(1).toLongLong() + 1;
        if (next > std::numeric_limits<qint32>::max()) {
            throw data::DbError(data::errc::kGeneric,
                                QString("A(z) '%1' azonosítószámláló elérte a legnagyobb "
                                        "kiadható értéket.")
                                    .arg(tableKey));
        }
        result = static_cast<qint32>(next);
        rs->edit();
        rs->setField(1, rs->field(1).toLongLong() + 1);
        rs->update();
    }
    rs->close();
    return result;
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
