#pragma once

#include "forms/base/PartnerEditor.h"

namespace zendor::forms {

// Suppliers: every row of Beszállítók but the own company's (key 0).
class frmBeszallitok final : public PartnerEditor {
  public:
    explicit frmBeszallitok(ProgramWindows& windows);
};

}  // namespace zendor::forms
