#pragma once

#include "forms/base/StockItemEditor.h"

namespace zendor::forms {

// Packaging materials: name, note, capacity unit and amount, stock unit,
// minimum stock.
class frmCsomagolo : public StockItemEditor {
  public:
    explicit frmCsomagolo(ProgramWindows& windows);

    QPointer<ui::TextBox> txtNEV;
    QPointer<ui::ComboBox> cmbT_EGYSEG;
    QPointer<ui::NumberBox> mebT_MENNYISEG;
    QPointer<ui::Label> lblT_EGYSEG;
    QPointer<ui::ComboBox> cmbEGYSEG;
    QPointer<ui::NumberBox> mebMIN_KESZLET;
    QPointer<ui::Label> lblEGYSEG;
    QPointer<ui::MemoBox> txtMEMO;

  protected:
    void buildFields(QWidget* window) override;
    QWidget* nameBox() const override { return txtNEV; }
    QVector<ui::ComboBox*> unitCombos() const override { return {cmbEGYSEG, cmbT_EGYSEG}; }
    bool ValidateFields() override;
};

}  // namespace zendor::forms
