/*
 * Holds what the stock item editors share: combos that translate between stored values and list
 * entries, a number box, and the rule for refusing deletions. The unit combos are filled before
 * the record set opens, because showing a row looks its unit key up among their entries. VAT rates
 * need no such filling, as their entries are fixed and matched by position.
 */
#include "forms/base/StockItemEditor.h"

#include "app/Ledger.h"
#include "app/NumberText.h"
#include "app/VatCategory.h"
#include "forms/ProgramWindows.h"
#include "forms/frmKeret.h"
#include "shell/Global.h"
#include "ui/MessageBox.h"

namespace zendor::forms {

namespace {

// Null is tested first, since toInt() would turn it into 0 and look that up as a key. After the
// message the first unit is selected, and unitId() then reads that unit's key.
void showUnit(ui::ComboBox* combo, const QVariant& unitId) {
    if (unitId.isNull() || !shell::SelectComboItemById(combo, unitId.toInt())) {
        ui::msgBox("A rekordhoz tartozó alapegység nem szerepel a nyílvántartásban!");
        combo->setListIndex(0);
    }
}

QVariant unitId(const ui::ComboBox* combo) {
    return combo->itemData(combo->listIndex());
}

void showVat(ui::ComboBox* combo, const QVariant& rate) {
    const int index = app::vatCategoryIndex(rate);
    if (index < 0) {
        ui::msgBox("A rekordhoz tartozó áfa kategória nem szerepel a nyílvántartásban!!");
    }
    combo->setListIndex(index < 0 ? 0 : index);
}

QVariant vatRate(const ui::ComboBox* combo) {
    return app::vatCategoryRate(combo->listIndex());
}

// The address of this object also marks a field as a unit combo: FillUnitCombo() compares against
// it.
const ui::ComboValues kUnits{showUnit, unitId};
const ui::ComboValues kVatRates{showVat, vatRate};

}  // namespace

QString StockItemEditor::deletionRefusal(const QVariant& key) {
    using app::ledger::ItemKind;
    const QString& column = config().keyColumn;
    // Any key column other than A_ID and CS_ID counts as a finished product, so an editor for a
    // further kind needs its own branch here.
    const ItemKind kind = column == "A_ID"    ? ItemKind::RawMaterial
                          : column == "CS_ID" ? ItemKind::Packaging
                                              : ItemKind::FinishedProduct;
    return app::ledger::itemDeletionRefusal(*shell::AppDatabase, kind, key.toInt());
}

bool StockItemEditor::showsLotColumn(const QString& table, const QString& column) const {
    // With receipts switched off the database is not asked for its columns.
    return programWindows().keret().receiptsEnabled &&
           shell::AppDatabase->columnNames(table).contains(column, Qt::CaseInsensitive);
}

ui::ControlKind StockItemEditor::unitCombo() {
    return ui::comboBox({}, &kUnits);
}

ui::ControlKind StockItemEditor::vatCombo() {
    // The order must match the indexes of app::vatCategoryIndex() and app::vatCategoryRate(): 0
    // for 25 %, 1 for 12 %.
    return ui::comboBox({"25 %", "12 %"}, &kVatRates);
}

ui::ControlKind StockItemEditor::stockNumber(QString (*shown)(double), ui::FocusSelection onFocus) {
    ui::NumberBoxDesign design;
    design.maxLength = 8;
    design.forms = {shown, app::TrimmedNumberText, app::TrimmedNumberText};
    design.onFocus = onFocus;
    design.zeroAtOnce = true;
    return ui::numberBox(shell::BoxNumberRules(), design);
}

bool StockItemEditor::FillUnitCombo() {
    auto rs = shell::AppDatabase->openRecordset("select * from Alapegységek");
    if (rs->recordCount() > 0) {
        rs->moveLast();
        rs->moveFirst();
    }
    if (rs->recordCount() == 0) {
        ui::msgBox(
            "Üres az 'Alapegységek' tábla. Amíg a tábla nem\r"
            "tartalmaz adatokat, addig a felvitel nem működik!",
            ui::MsgIcon::Critical, ui::MsgButtons::Ok, QString("Alapegységek hiba"));
        rs->close();
        // Through beforeLoad() this false keeps the window from opening.
        return false;
    }
    // Collecting the combos first lets one pass over the units fill them all.
    QVector<ui::ComboBox*> combos;
    for (int i = 0; i < editFields().count(); ++i) {
        if (editFields().kind(i).values == &kUnits) {
            combos.append(static_cast<ui::ComboBox*>(editFields().widget(i)));
        }
    }
    while (!rs->eof()) {
        const QString text = rs->field(1).toString();
        const qint32 id = rs->field(0).toInt();
        for (ui::ComboBox* combo : combos) {
            // The key is stored at the index addItem() returns, which keeps text and key paired.
            combo->setItemData(combo->addItem(text), id);
        }
        rs->moveNext();
    }
    for (ui::ComboBox* combo : combos) {
        combo->setListIndex(0);
    }
    rs->close();
    return true;
}

int StockItemEditor::SelectListItemById(qint32 id) const {
    // With keys 4, 7, 9 the id 7 gives position 1; an id not listed, such as 5, falls back to the
    // first entry.
    const int position = listKeys().indexOf(id);
    return position < 0 ? 0 : position;
}

}  // namespace zendor::forms
