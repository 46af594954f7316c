#pragma once

#include "forms/base/MasterEditor.h"

namespace zendor::forms {

// The raw-material, packaging and finished-product editors: unit combos
// filled at load, and the row to preselect given by DefaultID.
class StockItemEditor : public MasterEditor {
  public:
    using MasterEditor::MasterEditor;

    // The key of the row FillList selects; set by the stock reports, kept for
    // the whole run.
    qint32 DefaultID = 0;

  protected:
    // The combos FillUnitCombo fills, in the order they are filled.
    virtual QVector<ui::ComboBox*> unitCombos() const = 0;

    bool beforeLoad() override { return FillUnitCombo(); }
    int entryToSelect() const override { return SelectListItemById(DefaultID); }

    bool FillUnitCombo();
    int SelectListItemById(qint32 id) const;

    // The VAT combo with its two fixed entries.
    ui::ComboBox* vatCombo(QWidget* window);
    // Selects the unit whose key is stored, or says it is missing and
    // selects the first.
    static void showUnit(ui::ComboBox* combo, const QVariant& unitId);
    // 0.25 selects "25 %", 0.12 "12 %"; any other value is reported and
    // shows "25 %".
    static void showVat(ui::ComboBox* combo, const QVariant& rate);
    static double vatRate(const ui::ComboBox* combo);
    // A unit combo: shows the stored unit key (showUnit), stores the key of
    // the selected entry.
    static FieldColumn unitField(int column, ui::ComboBox* combo);
    // The VAT combo: shows the stored rate (showVat), stores the chosen one.
    static FieldColumn vatField(int column, ui::ComboBox* combo);
};

}  // namespace zendor::forms
