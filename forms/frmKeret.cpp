/*
 * Builds the main window, whose group buttons each open a pop-up menu, and whose menu entries show
 * the editor and report windows obtained from ProgramWindows. build() places the controls, has
 * buildMenus() create the menus and then connects the buttons to them. What is enabled is settled
 * during build() from partnersEnabled, receiptsEnabled and the state of the ledger, so the two
 * settings must be set before the window is built. The exit button and the close box both pass
 * through closing(), which runs onShutdown at most once.
 */
#include "forms/frmKeret.h"

#include <QIcon>
#include <QPixmap>

#include "forms/Pictures.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmBeszallitok.h"
#include "forms/frmBevKimKesz.h"
#include "forms/frmBevetelezes.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKesztBev.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
#include "forms/frmRaktar.h"
#include "shell/Guard.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

namespace {

// The program's icon in every size drawn, as the icon theme has it.
QIcon windowIcon() {
    QIcon icon;
    // All sizes go into one QIcon, from which Qt picks the closest match for each place, so a
    // small icon is not scaled down from a large one.
    for (const QImage& size : programIcon()) {
        icon.addPixmap(QPixmap::fromImage(size));
    }
    return icon;
}

FormDesign mainWindowDesign() {
    ui::WindowStyle style;
    style.closeBox = true;
    style.inTaskbar = true;
    return {"frmKeret", "ZENDOR [csökkentett mód :) ]", 8670, 4155, style};
}

}  // namespace

frmKeret::frmKeret(ProgramWindows& windows) : Form(windows, mainWindowDesign()) {}

void frmKeret::build(ui::Window* w) {
    w->setWindowIcon(windowIcon());
    // Settled before the button table and buildMenus(), which both read it. With the setting off,
    // the && stops before the ledger is looked for.
    m_receipts = receiptsEnabled && receiptLedgerReady();

    // The sunken panel lies behind everything, framing the whole window.
    Image1 = new ui::SunkenPanel(w, "Image1");

    Frame1 = new ui::Frame(w, "Frame1", "Törzs adatok");
    ui::placeTwips(Frame1, 120, 120, 3255, 1215);
    Frame2 = new ui::Frame(w, "Frame2", "Anyagmozgás");
    ui::placeTwips(Frame2, 120, 1560, 3255, 1215);
    Frame3 = new ui::Frame(w, "Frame3", "Kimutatások");
    ui::placeTwips(Frame3, 120, 3200, 3255, 735);

    // Holds the address of the member pointer, so that the loop below can store each new button in
    // its own member.
    struct ButtonDef {
        QPointer<ui::Button>* button;
        const char* name;
        const char* caption;
        int left, top, width, height;
        bool enabled;
    };
    // Positions count from the window, not from the frames: cmdPartners at 240, 360 lies within
    // Frame1, which spans 120 to 3375 across and 120 to 1335 down.
    const ButtonDef buttons[] = {
        {&cmdPartners, "cmdPartners", "Partner adataok nyílvántartása...", 240, 360, 3015, 375,
         partnersEnabled},
        {&cmdRaktar, "cmdRaktar", "Termék és alapanyag...", 240, 840, 3015, 375, true},
        {&cmdBevetel, "cmdBevetel", "Bevételezések...", 240, 1800, 3015, 375, m_receipts},
        {&cmdMegrend, "cmdMegrend", "Megrendelések...", 240, 2280, 3015, 375, false},
        {&cmdKimut_1, "cmdKimut_1", "Termék, alapanyag...", 240, 3420, 3015, 375, false},
        {&cmdKilep, "cmdKilep", "Kilép", 6960, 3360, 1185, 375, true},
    };
    // The table's order matters: Qt's default Tab order follows the order in which widgets are
    // created.
    for (const ButtonDef& def : buttons) {
        *def.button = new ui::Button(w, def.name, def.caption);
        ui::placeTwips(*def.button, def.left, def.top, def.width, def.height);
        (*def.button)->setEnabled(def.enabled);
    }

    Image2 = new ui::Picture(w, "Image2", mainWindowPicture());
    ui::placeTwips(Image2, 3480, 240, 4860, 3660);

    // Needs m_receipts from above, and fills the menu pointers that the button handlers below use.
    buildMenus(w);

    // Loading: the panel covers the whole client area.
    Image1->setGeometry(0, 0, w->width(), w->height());
    // Siblings overlap by stacking order, so the panel goes to the bottom; otherwise it could
    // cover the frames and buttons, being as large as the window.
    Image1->lower();

    on(cmdPartners, &QPushButton::clicked, [this] { mnuPartners->popupUnder(cmdPartners); });
    on(cmdRaktar, &QPushButton::clicked, [this] { mnuRaktar->popupUnder(cmdRaktar); });
    on(cmdBevetel, &QPushButton::clicked, [this] { mnuBevetel->popupUnder(cmdBevetel); });
    // This button and cmdKimut_1 are created disabled, and a disabled Qt button sends no clicked
    // signal, so their menus stay shut.
    on(cmdMegrend, &QPushButton::clicked, [this] { mnuMegrend->popupUnder(cmdMegrend); });
    on(cmdKimut_1, &QPushButton::clicked, [this] { mnuKimutat_1->popupUnder(cmdKimut_1); });
    on(cmdKilep, &QPushButton::clicked, [this] {
        // The shutdown runs while the window still exists; closeWindow() comes after it.
        closing();
        closeWindow();
    });
    // The close box takes the same way. Should closeWindow() lead here as well, the flag in
    // closing() keeps the shutdown from running twice.
    w->onCloseBox = [this] { closing(); };
}

void frmKeret::buildMenus(ui::Window* w) {
    mnuPartners = new ui::PopupMenu(w, "mnuPartners", "Partnerek");
    // Disabled in the reduced mode unless the settings enable them.
    QAction* megrendelok =
        mnuPartners->addEntry("mnuMegrendelok", "Megrendelő adatok", partnersEnabled);
    QAction* beszallitok =
        mnuPartners->addEntry("mnuBeszallitok", "Beszállító adatok", partnersEnabled);
    // The target window is asked for when the entry is chosen, not while the menu is built, and
    // gets this window handed to Show().
    on(megrendelok, &QAction::triggered, [this] { programWindows().megrendelok().Show(window()); });
    on(beszallitok, &QAction::triggered, [this] { programWindows().beszallitok().Show(window()); });

    // No entry here is tied to a setting; the group works in the reduced mode too.
    mnuRaktar = new ui::PopupMenu(w, "mnuRaktar", "Raktar");
    QAction* csom = mnuRaktar->addEntry("mnuCsom", "Csomagoló anyagok");
    QAction* alap = mnuRaktar->addEntry("mnuAlapanyag", "Alapanyagok.");
    QAction* kesz = mnuRaktar->addEntry("mnuKesztermek", "Késztermékek");
    mnuRaktar->addSeparatorEntry("mnuSep3");
    QAction* csomRaktar = mnuRaktar->addEntry("mnuCsomRaktar", "Csomagolók raktárkészlet");
    QAction* alapRaktar = mnuRaktar->addEntry("mnuAlapRaktar", "Alapanyag raktárkészlet");
    QAction* keszRaktar = mnuRaktar->addEntry("mnuKeszRaktar", "Késztermék raktárkészlet");
    on(csom, &QAction::triggered, [this] { programWindows().csomagolo().Show(window()); });
    on(alap, &QAction::triggered, [this] { programWindows().alapanyagok().Show(window()); });
    on(kesz, &QAction::triggered, [this] { programWindows().kesztermekek().Show(window()); });
    on(csomRaktar, &QAction::triggered, [this] { programWindows().raktarCs().Show(window()); });
    on(alapRaktar, &QAction::triggered, [this] { programWindows().raktarA().Show(window()); });
    on(keszRaktar, &QAction::triggered, [this] { programWindows().raktarT().Show(window()); });

    mnuBevetel = new ui::PopupMenu(w, "mnuBevetel", "Bevételezések");
    QAction* alapBev = mnuBevetel->addEntry("mnuAlapBev", "Alapanyag bevételezés...", m_receipts);
    QAction* kesztBev =
        mnuBevetel->addEntry("mnuKesztBev", "Késztermék bevételezés...", m_receipts);
    mnuBevetel->addSeparatorEntry("mnuSep1");
    // The flag sits on the submenu itself. Its entries carry none, because a disabled submenu
    // cannot be opened to reach them.
    ui::PopupMenu* idoszak = mnuBevetel->addSubmenu(
        "mnuBevIdoszak", "Alapanyag bevételezések időszakos kimutatása", m_receipts);
    QAction* kimAlap = idoszak->addEntry("mnuBevKimAlap", "Alapanyag szerint");
    QAction* kimIdo = idoszak->addEntry("mnuBevKimIdo", "Időszakos kimutatás");
    QAction* kimBesz = idoszak->addEntry("mnuBevKimBesz", "Beszállító szerint");
    on(alapBev, &QAction::triggered, [this] { programWindows().alapBev().Show(window()); });
    on(kesztBev, &QAction::triggered, [this] { programWindows().kesztBev().Show(window()); });
    on(kimAlap, &QAction::triggered, [this] { programWindows().bevKimAlap().Show(window()); });
    on(kimIdo, &QAction::triggered, [this] { programWindows().bevKimIdo().Show(window()); });
    on(kimBesz, &QAction::triggered, [this] { programWindows().bevKimBesz().Show(window()); });
    // Fixed to disabled whatever m_receipts says, unlike its three neighbours, which follow the
    // submenu's flag.
    idoszak->addEntry("mnuBevKimAlt", "Alternatív kimutatás késztése", false);
    ui::PopupMenu* keszKim = mnuBevetel->addSubmenu(
        "mnuBevKimKesz", "Késztermék bevételezések időszakos kimutatása", m_receipts);
    QAction* keszKesz = keszKim->addEntry("mnuBevKimKeszKesz", "Késztermék szerint");
    QAction* keszIdo = keszKim->addEntry("mnuBevKimKeszIdo", "Időszakos kimutatás");
    on(keszKesz, &QAction::triggered, [this] { programWindows().bevKimKeszKesz().Show(window()); });
    on(keszIdo, &QAction::triggered, [this] { programWindows().bevKimKeszIdo().Show(window()); });

    // The entry and both submenus at the top level are disabled, which puts the nested entries out
    // of reach without flags of their own.
    mnuMegrend = new ui::PopupMenu(w, "mnuMegrend", "Megrendelések");
    mnuMegrend->addEntry("mnuMegrendFel", "Megrendelés felvétele...", false);
    ui::PopupMenu* figy =
        mnuMegrend->addSubmenu("mnuMegrFigy", "Megrendelések figyelése...", false);
    figy->addEntry("mnuMegrKeszenlet", "Készenléti állapotok...");
    figy->addSeparatorEntry("mnuSep2");
    figy->addEntry("mnuMegrAktiv", "Aktív megrendelések...");
    figy->addEntry("mnuMegrTelj", "Teljesített megrendelések...");
    ui::PopupMenu* kimut =
        mnuMegrend->addSubmenu("mnuMegrKimut", "Megrendelői kimutatások...", false);
    kimut->addEntry("mnuMegrKimMegr", "Megrendelő szerinti kimutatás...");
    kimut->addEntry("mnuMegrKimKesz", "Késztermék szerinti kimutatás...");
    kimut->addEntry("mnuMegrKimAlt", "Alternatív kimutatás készítése");

    // Closed in the same way: disabling the one submenu covers both price lists.
    mnuKimutat_1 = new ui::PopupMenu(w, "mnuKimutat_1", "Kimutatasok");
    ui::PopupMenu* arak = mnuKimutat_1->addSubmenu("mnuArak", "Árlisták", false);
    arak->addEntry("mnuArakAlapanyag", "Alapanyag árak szállítonként");
    arak->addEntry("mnuArakSzallitok", "Szállítói árak alapanyagonként");
}

void frmKeret::closing() {
    if (m_shutDown) {
        return;
    }
    // Set before the callback runs, so that a shutdown which closes this window again finds the
    // flag and returns at once.
    m_shutDown = true;
    // The callback is optional; calling an empty std::function would throw.
    if (onShutdown) {
        onShutdown();
    }
}

}  // namespace zendor::forms
