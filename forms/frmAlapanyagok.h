#pragma once

#include <QCheckBox>

#include "forms/base/StockItemEditor.h"

namespace zendor::forms {

// Raw materials: name, extra attribute, unit, minimum stock, VTSZ, VAT, note.
class frmAlapanyagok : public StockItemEditor {
  public:
    explicit frmAlapanyagok(ProgramWindows& windows);

    // The raw material whose prices the price window edits; set by
    // "Alapanyag árak..." just before that window opens.
    qint32 A_ID = 0;

    QPointer<ui::TextBox> txtNEV;
    QPointer<ui::TextBox> txtEXTRA_ATTR;
    QPointer<ui::ComboBox> cmbEGYSEG;
    QPointer<ui::NumberBox> mebMIN_KESZLET;
    QPointer<ui::Label> lblEGYSEG;
    QPointer<ui::TextBox> txtVTSZ;
    QPointer<ui::ComboBox> cmbAFA_KAT;
    QPointer<ui::MemoBox> txtMEMO;
    // Behind the receipts' setting, where the database holds the column.
    QPointer<QCheckBox> chkSARZSOS;
    QPointer<ui::Button> cmdArak;

  protected:
    QVector<Field> fields() override;
    void buildBeside(QWidget* window) override;
    QVector<ui::Button*> sideButtons() const override { return {cmdArak}; }
    bool ValidateFields() override;

  private:
    void pricesClick();
};

}  // namespace zendor::forms
