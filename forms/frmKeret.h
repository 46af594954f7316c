#pragma once

#include <QPointer>
#include <functional>

#include "ui/Containers.h"
#include "ui/Controls.h"
#include "ui/Window.h"

namespace zendor::forms {

class Forms;

// The main window: five group buttons whose pop-up menus open the editors
// and reports. Runs in the reduced mode: only "Termék és alapanyag..." works.
class frmKeret {
  public:
    explicit frmKeret(Forms& forms);
    ~frmKeret();

    // Builds and shows the window without waiting.
    void Show();
    // Run when the window closes ("Kilép" or the close box); Main's shutdown.
    std::function<void()> onShutdown;

    ui::Window* window() const { return m_window; }

    // Controls, valid while the window exists.
    ui::Frame* Frame1 = nullptr;
    ui::Frame* Frame2 = nullptr;
    ui::Frame* Frame3 = nullptr;
    ui::Button* cmdPartners = nullptr;
    ui::Button* cmdRaktar = nullptr;
    ui::Button* cmdBevetel = nullptr;
    ui::Button* cmdMegrend = nullptr;
    ui::Button* cmdKimut_1 = nullptr;
    ui::Button* cmdKilep = nullptr;
    ui::Picture* Image2 = nullptr;
    ui::SunkenPanel* Image1 = nullptr;
    ui::PopupMenu* mnuPartners = nullptr;
    ui::PopupMenu* mnuRaktar = nullptr;
    ui::PopupMenu* mnuBevetel = nullptr;
    ui::PopupMenu* mnuMegrend = nullptr;
    ui::PopupMenu* mnuKimutat_1 = nullptr;

  private:
    void build();
    void buildMenus();
    void closing();

    Forms& m_forms;
    QPointer<ui::Window> m_window;
    bool m_shutDown = false;
};

}  // namespace zendor::forms
