#pragma once

#include "forms/base/ComponentDialog.h"

namespace zendor::forms {

// A packaging material of the current product's bill of materials, in pieces
// per 1000 boxes.
class frmAddKCsomagolo : public ComponentDialog {
  public:
    explicit frmAddKCsomagolo(ProgramWindows& windows);

    qint32& Cs_ID = ItemId;
    qint32& KCs_ID = ComponentId;
    QPointer<ui::ComboBox>& cmbCsomagolok = itemCombo;
    QPointer<ui::Button>& cmbHelp = helpButton;
};

}  // namespace zendor::forms
