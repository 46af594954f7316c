#pragma once

#include <QCheckBox>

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
    // Behind the receipts' setting, where the database holds the column.
    QPointer<QCheckBox> chkSARZSOS;

  protected:
    QVector<Field> fields() override;
    void buildBeside(QWidget* window) override;
    bool ValidateFields() override;
};

}  // namespace zendor::forms
