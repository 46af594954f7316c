#pragma once

#include "forms/base/ComponentDialog.h"

namespace zendor::forms {

// A raw material of the current product's bill of materials, in kilograms
// per 1000 boxes.
class frmAddKAlapanyag : public ComponentDialog {
  public:
    explicit frmAddKAlapanyag(ProgramWindows& windows);

    qint32& Alap_ID = ItemId;
    qint32& KAlap_ID = ComponentId;
    QPointer<ui::ComboBox>& cmbAlapanyagok = itemCombo;
    QPointer<ui::Button>& Command1 = helpButton;
};

}  // namespace zendor::forms
