#pragma once

#include <QPointer>
#include <functional>

#include "forms/base/Form.h"
#include "ui/Containers.h"
#include "ui/Controls.h"

namespace zendor::forms {

class ProgramWindows;

// The main window: five group buttons whose pop-up menus open the editors
// and reports. Runs in the reduced mode: only "Termék és alapanyag..." works,
// and, when the settings enable them, the partner editors.
class frmKeret : public Form {
  public:
    explicit frmKeret(ProgramWindows& windows);

    // "Partner adataok nyílvántartása..." and its two entries enabled
    // (zendor.ini: [Keret] Partnerek=igen); read when the window is built.
    bool partnersEnabled = false;
    // "Bevételezések...", its "Alapanyag bevételezés..." and the three
    // statements of raw-material receipts enabled (zendor.ini: [Keret]
    // Bevetelezesek=igen), once the database holds the stock ledger.
    bool receiptsEnabled = false;

    // Builds and shows the window without waiting.
    void Show() { ShowModeless(); }
    // Builds it ahead of Show, which then only shows it.
    void Build() { BuildModeless(); }
    // Run when the window closes ("Kilép" or the close box); Main's shutdown.
    std::function<void()> onShutdown;

    // Controls, valid while the window exists.
    QPointer<ui::Frame> Frame1;
    QPointer<ui::Frame> Frame2;
    QPointer<ui::Frame> Frame3;
    QPointer<ui::Button> cmdPartners;
    QPointer<ui::Button> cmdRaktar;
    QPointer<ui::Button> cmdBevetel;
    QPointer<ui::Button> cmdMegrend;
    QPointer<ui::Button> cmdKimut_1;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Picture> Image2;
    QPointer<ui::SunkenPanel> Image1;
    QPointer<ui::PopupMenu> mnuPartners;
    QPointer<ui::PopupMenu> mnuRaktar;
    QPointer<ui::PopupMenu> mnuBevetel;
    QPointer<ui::PopupMenu> mnuMegrend;
    QPointer<ui::PopupMenu> mnuKimutat_1;

  private:
    void build(ui::Window* window) override;
    void buildMenus(ui::Window* window);
    void closing();

    bool m_shutDown = false;
    bool m_receipts = false;  // receiptsEnabled, and the ledger is there
};

}  // namespace zendor::forms
