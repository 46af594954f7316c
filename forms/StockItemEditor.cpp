/*
 * Fills the unit combos of the stock-item editors, finds the list entry to preselect, and turns
 * stored units and VAT rates into combo entries and back. FillUnitCombo has to run before a row is
 * shown, since showUnit searches the entries it adds. unitField and vatField wrap these
 * conversions as entries for the base editor's field table.
 */
#include "forms/StockItemEditor.h"

#include "app/Global.h"
#include "app/VatCategory.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

bool StockItemEditor::FillUnitCombo() {
    auto rs = app::AppDatabase->openRecordset("select * from Alapegységek");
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
        return false;
    }
    const QVector<ui::ComboBox*> combos = unitCombos();
    while (!rs->eof()) {
        const QString text = rs->field(1).toString();
        const qint32 id = rs->field(0).toInt();
        for (ui::ComboBox* combo : combos) {
            // The unit's key travels with the entry as item data; unitField stores that key, not
            // the text or the position.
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

// With list keys 4, 9, 12, id 9 gives position 1; an absent id, such as 7, gives 0, the first
// entry.
int StockItemEditor::SelectListItemById(qint32 id) const {
    const int position = listKeys().indexOf(id);
    return position < 0 ? 0 : position;
}

ui::ComboBox* StockItemEditor::vatCombo(QWidget* window) {
    auto* combo = new ui::ComboBox(window, "cmbAFA_KAT");
    // The order matters: showVat and vatRate match these entries to rates by position alone.
    combo->addItem("25 %");
    combo->addItem("12 %");
    return combo;
}

void StockItemEditor::showUnit(ui::ComboBox* combo, const QVariant& unitId) {
    // Null is tested first because toInt would turn it into 0, which would then be looked up as a
    // key.
    if (unitId.isNull() || !app::SelectComboItemById(combo, unitId.toInt())) {
        ui::msgBox("A rekordhoz tartozó alapegység nem szerepel a nyílvántartásban!");
        combo->setListIndex(0);
    }
}

void StockItemEditor::showVat(ui::ComboBox* combo, const QVariant& rate) {
    const int index = app::vatCategoryIndex(rate);
    if (index < 0) {
        ui::msgBox("A rekordhoz tartozó áfa kategória nem szerepel a nyílvántartásban!!");
    }
    combo->setListIndex(index < 0 ? 0 : index);
}

double StockItemEditor::vatRate(const ui::ComboBox* combo) {
    return app::vatCategoryRate(combo->listIndex());
}

FieldColumn StockItemEditor::unitField(int column, ui::ComboBox* combo) {
    // Both lambdas hold the raw combo pointer, so the entry is usable only while that combo
    // exists.
    return {column, combo, [combo](const QVariant& v) { showUnit(combo, v); },
            [combo] { return QVariant(combo->itemData(combo->listIndex())); }};
}

FieldColumn StockItemEditor::vatField(int column, ui::ComboBox* combo) {
    return {column, combo, [combo](const QVariant& v) { showVat(combo, v); },
            [combo] { return QVariant(vatRate(combo)); }};
}

}  // namespace zendor::forms
