#pragma once

#include <QPointer>

#include "forms/base/FieldTable.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"

namespace zendor::forms {

// The five price tiers of the product current in the finished-product
// editor, read from and written to that editor's current row.
class frmKesztermekArak : public Form {
  public:
    explicit frmKesztermekArak(ProgramWindows& windows);

    QPointer<ui::NumberBox> mebAR;
    QPointer<ui::NumberBox> mebAR2;
    QPointer<ui::NumberBox> mebAR3;
    QPointer<ui::NumberBox> mebAR4;
    QPointer<ui::NumberBox> mebAR5;
    QPointer<ui::Button> cmdModosit;
    QPointer<ui::Button> cmdOK;
    QPointer<ui::Button> cmdMegsem;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;

  protected:
    void build(ui::Window* window) override;
    bool load() override;

  private:
    // The prices of tiers 1 to 5.
    QVector<Field> fields();
    void EnablePriceBoxes(bool flag);
    void setModifying(bool modifying);
    void okClick();
    void cancelClick();

    FieldTable m_fields;
    bool m_rereadOnCancel = false;  // prices were refused over a product changed meanwhile
};

}  // namespace zendor::forms
