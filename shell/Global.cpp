#include "shell/Global.h"

#include "app/NumberText.h"
#include "data/Transaction.h"
#include "data/Wording.h"
#include "ui/ComboBox.h"
#include "ui/MessageBox.h"
#include "ui/NumberBox.h"

namespace zendor::shell {

std::unique_ptr<data::Workspace> AppWorkspace;
std::unique_ptr<data::Database> AppDatabase;
QVariant NullValue;

namespace {

// What the database has to say about the commit just made (on a server: a
// save whose answer was lost, told stored after the program connected again).
void showCommitNotice() {
    const QString notice = AppDatabase->takeNotice();
    if (!notice.isEmpty()) {
        ui::msgBox(notice, ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
    }
}

}  // namespace

qint32 NextId(const QString& tableKey) {
    if (AppDatabase->inTransaction()) {
        return AppDatabase->takeNextKey(tableKey);
    }
    qint32 key = 0;
    {
        data::Transaction transaction(*AppDatabase);
        key = AppDatabase->takeNextKey(tableKey);
        transaction.commit();
    }
    showCommitNotice();
    return key;
}

qint32 InsertWithNewKey(const QString& tableKey, const std::function<void(qint32)>& insert) {
    return InsertWithNewKey(
        tableKey, [] { return true; }, insert);
}

qint32 InsertWithNewKey(const QString& tableKey, const std::function<bool()>& lookUp,
                        const std::function<void(qint32)>& insert) {
    qint32 key = 0;
    {
        data::Transaction transaction(*AppDatabase);
        if (!lookUp()) {
            return 0;
        }
        key = AppDatabase->takeNextKey(tableKey);
        if (key != 0) {
            insert(key);
            transaction.commit();
        }
    }
    // Told once the transaction has ended: the file is not held while the box is open.
    showCommitNotice();
    if (key == 0) {
        ui::msgBox(QString("Az új sor nem menthető: a 'Seq' táblából hiányzik %1 '%2' számláló "
                           "sora.\rHelyreállítás: zendor-db check --repair")
                       .arg(data::article(tableKey), tableKey));
    }
    return key;
}

const ui::NumberRules& BoxNumberRules() {
    static const ui::NumberRules rules{app::ParseNumber, app::NumberTooLarge, app::kNumberTooLarge};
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

}  // namespace zendor::shell
