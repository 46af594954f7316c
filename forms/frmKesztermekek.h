#pragma once

#include "forms/base/StockItemEditor.h"

namespace zendor::forms {

// Finished products: name, extra attribute, unit, VTSZ, VAT, note; the
// gateway to the product's price tiers and bill of materials.
class frmKesztermekek : public StockItemEditor {
  public:
    explicit frmKesztermekek(ProgramWindows& windows);

    // The product the side windows work on; set by each side button just
    // before its window opens.
    qint32 K_ID = 0;
    // The editor's record set, whose current row is the selected product;
    // the price tiers window reads and writes that row through it.
    data::Recordset* rsKesztermekek() const { return m_rs.get(); }

    QPointer<ui::TextBox> txtNEV;
    QPointer<ui::TextBox> txtEXTRA_ATTR;
    QPointer<ui::ComboBox> cmbEGYSEG;
    QPointer<ui::TextBox> txtVTSZ;
    QPointer<ui::ComboBox> cmbAFA_KAT;
    QPointer<ui::MemoBox> txtMEMO;
    // The shelf life in days, behind the receipts' setting, where the
    // database holds the column.
    QPointer<ui::TextBox> txtELTARTHATOSAG;
    QPointer<ui::Button> cmdArak;
    QPointer<ui::Button> cmdOsszetevok;

  protected:
    QVector<Field> fields() override;
    void buildBeside(QWidget* window) override;
    QVector<ui::Button*> sideButtons() const override { return {cmdArak, cmdOsszetevok}; }
    bool ValidateFields() override;

  private:
    void pricesClick();
    void componentsClick();
};

}  // namespace zendor::forms
