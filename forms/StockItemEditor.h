#pragma once

#include "forms/MasterEditor.h"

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

    // Builds a label and places it (twips).
    ui::Label* label(QWidget* window, const QString& name, const QString& caption, int left,
                     int top);
    // The name box with its label and the line under it, at the top of
    // every stock-item editor.
    ui::TextBox* nameRow(QWidget* window);
    // The VAT combo with its two fixed entries.
    ui::ComboBox* vatCombo(QWidget* window);
    // Selects the unit whose key is stored, or says it is missing and
    // selects the first.
    static void showUnit(ui::ComboBox* combo, const QVariant& unitId);
    // 0.25 selects "25 %", 0.12 "12 %"; any other value is reported and
    // shows "25 %".
    static void showVat(ui::ComboBox* combo, const QVariant& rate);
    static double vatRate(const ui::ComboBox* combo);
    // A note blank after trimming is stored as Null.
    static QVariant memoValue(const QString& text);
};

}  // namespace zendor::forms
