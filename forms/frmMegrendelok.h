#pragma once

#include "forms/base/PartnerEditor.h"

namespace zendor::forms {

// Customers: every row of Megrendelők.
class frmMegrendelok final : public PartnerEditor {
  public:
    explicit frmMegrendelok(ProgramWindows& windows);
};

}  // namespace zendor::forms
