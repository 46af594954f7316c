#pragma once

#include "forms/StockItemEditor.h"

namespace zendor::forms {

// Finished products: name, extra attribute, unit, VTSZ, VAT, note; the
// gateway to the product's price tiers and bill of materials.
class frmKesztermekek : public StockItemEditor {
  public:
    explicit frmKesztermekek(Forms& forms);

    // The product the side windows work on; set by each side button just
    // before its window opens.
    qint32 K_ID = 0;
    // The editor's record set, whose current row is the selected product;
    // the price tiers window reads and writes that row through it.
    data::Recordset* rsKesztermekek() const { return m_rs.get(); }

    ui::TextBox* txtNEV = nullptr;
    ui::TextBox* txtEXTRA_ATTR = nullptr;
    ui::ComboBox* cmbEGYSEG = nullptr;
    ui::TextBox* txtVTSZ = nullptr;
    ui::ComboBox* cmbAFA_KAT = nullptr;
    ui::MemoBox* txtMEMO = nullptr;
    ui::Button* cmdArak = nullptr;
    ui::Button* cmdOsszetevok = nullptr;

  protected:
    void buildFields(QWidget* window) override;
    QVector<QWidget*> fieldControls() const override;
    QWidget* nameBox() const override { return txtNEV; }
    QVector<ui::Button*> sideButtons() const override { return {cmdArak, cmdOsszetevok}; }
    QVector<ui::ComboBox*> unitCombos() const override { return {cmbEGYSEG}; }
    void showRow(data::Recordset& rs) override;
    bool ValidateFields() override;
    void writeRow(data::Recordset& rs, bool inserting) override;

  private:
    void pricesClick();
    void componentsClick();
};

}  // namespace zendor::forms
