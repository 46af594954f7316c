#pragma once

#include <QPointer>
#include <QString>

#include "app/Printout.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

// "Sarzs nyomon követése": a lot traced one step each way, as the posted
// documents show it: a supplier's lot forward to the batches that used it,
// a batch back to the lots it consumed, their suppliers and receipts.
// Ctrl+P prints the trace shown.
class frmSarzsKovetes : public Form {
  public:
    explicit frmSarzsKovetes(ProgramWindows& windows);

    // Opens the window over OWNER with LOT in its box, traced.
    void ShowLot(QWidget* owner, const QString& lot);

    // The lot the window opens with (ShowLot sets it); empty: none.
    QString Sarzs;

    QPointer<ui::Label> Label1;
    QPointer<ui::TextBox> txtSarzs;
    QPointer<ui::Button> cmdKeres;
    QPointer<ui::Grid> fxgKovetes;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::SunkenPanel> Image1;

  private:
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;
    void trace();
    void print();

    app::Printout m_trace;  // what the grid shows; no table when nothing is traced
};

}  // namespace zendor::forms
