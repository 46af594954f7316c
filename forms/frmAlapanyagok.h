#pragma once

#include "forms/StockItemEditor.h"

namespace zendor::forms {

// Raw materials: name, extra attribute, unit, minimum stock, VTSZ, VAT, note.
class frmAlapanyagok : public StockItemEditor {
  public:
    explicit frmAlapanyagok(Forms& forms);

    // The raw material whose prices the price window edits; set by
    // "Alapanyag árak..." just before that window opens.
    qint32 A_ID = 0;

    ui::TextBox* txtNEV = nullptr;
    ui::TextBox* txtEXTRA_ATTR = nullptr;
    ui::ComboBox* cmbEGYSEG = nullptr;
    ui::MaskedEdit* mebMIN_KESZLET = nullptr;
    ui::Label* lblEGYSEG = nullptr;
    ui::TextBox* txtVTSZ = nullptr;
    ui::ComboBox* cmbAFA_KAT = nullptr;
    ui::MemoBox* txtMEMO = nullptr;
    ui::Button* cmdArak = nullptr;

  protected:
    void buildFields(QWidget* window) override;
    QVector<QWidget*> fieldControls() const override;
    QWidget* nameBox() const override { return txtNEV; }
    QVector<ui::Button*> sideButtons() const override { return {cmdArak}; }
    QVector<ui::ComboBox*> unitCombos() const override { return {cmbEGYSEG}; }
    void showRow(data::Recordset& rs) override;
    bool ValidateFields() override;
    void writeRow(data::Recordset& rs, bool inserting) override;

  private:
    void pricesClick();
};

}  // namespace zendor::forms
