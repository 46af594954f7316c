#include "app/Global.h"

#include <limits>

#include "app/NumberText.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "ui/ComboBox.h"
#include "ui/MessageBox.h"
#include "ui/NumberBox.h"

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

namespace {

// "a" or "az", as the word's first sound asks.
QString article(const QString& word) {
    static const QString vowels = QString::fromUtf8("aáeéiíoóöőuúüű");
    return !word.isEmpty() && vowels.contains(word.at(0).toLower()) ? "az" : "a";
}

}  // namespace

qint32 InsertWithNewKey(const QString& tableKey, const std::function<void(qint32)>& insert) {
    qint32 key = 0;
    {
        data::Transaction transaction(*AppDatabase);
        key = takeNextId(tableKey);
        if (key != 0) {
            insert(key);
            transaction.commit();
        }
    }
    // Told once the transaction has ended: the file is not held while the box is open.
    if (key == 0) {
        ui::msgBox(QString("Az új sor nem menthető: a 'Seq' táblából hiányzik %1 '%2' számláló "
                           "sora.\rHelyreállítás: zendor-db check --repair")
                       .arg(article(tableKey), tableKey));
    }
    return key;
}

const ui::NumberRules& BoxNumberRules() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const ui::NumberRules rules{ParseNumber, NumberTooLarge, kNumberTooLarge};
    return rules;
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
