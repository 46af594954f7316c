#pragma once

#include "forms/StockItemEditor.h"

namespace zendor::forms {

// Packaging materials: name, note, capacity unit and amount, stock unit,
// minimum stock.
class frmCsomagolo : public StockItemEditor {
  public:
    explicit frmCsomagolo(Forms& forms);

    ui::TextBox* txtNEV = nullptr;
    ui::ComboBox* cmbT_EGYSEG = nullptr;
    ui::MaskedEdit* mebT_MENNYISEG = nullptr;
    ui::Label* lblT_EGYSEG = nullptr;
    ui::ComboBox* cmbEGYSEG = nullptr;
    ui::MaskedEdit* mebMIN_KESZLET = nullptr;
    ui::Label* lblEGYSEG = nullptr;
    ui::MemoBox* txtMEMO = nullptr;

  protected:
    void buildFields(QWidget* window) override;
    QVector<QWidget*> fieldControls() const override;
    QWidget* nameBox() const override { return txtNEV; }
    QVector<ui::ComboBox*> unitCombos() const override { return {cmbEGYSEG, cmbT_EGYSEG}; }
    void showRow(data::Recordset& rs) override;
    bool ValidateFields() override;
    void writeRow(data::Recordset& rs, bool inserting) override;
};

}  // namespace zendor::forms
