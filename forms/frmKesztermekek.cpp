/*
 * Sets up the finished-product editor on top of StockItemEditor: a configuration and a field list
 * describe the window, and the overrides add two side buttons and the check of the typed values.
 * Each side button stores the current row's key in K_ID before it opens its window over this one.
 * The shelf-life box is made only when showsLotColumn allows it, and the check copes with its
 * absence.
 */
#include "forms/frmKesztermekek.h"

#include <algorithm>

#include "forms/ProgramWindows.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKesztermekArak.h"
#include "shell/Guard.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c;
    c.formName = "frmKesztermekek";
    c.caption = "[Késztermék adatok]";
    c.widthTwips = 8115;
    c.heightTwips = 5130;
    c.statement = "select * from Késztermék";
    c.keyColumn = "K_ID";
    c.seqKey = "Késztermék";
    c.listName = "lstKesztermekek";
    c.listHeading = "Késztermékek:";
    c.listRect = QRect(5490, 540, 2445, 3765);
    c.headingPos = QPoint(5580, 270);
    c.emptyTableMessage = "Az 'Késztermék' tábla még nem tartalmaz adatokat!";
    c.okCaption = "&OK";
    c.buttonsTop = 4140;
    c.bottomTop = 4770;
    c.helpLeft = 7110;
    c.editPanel = QRect(90, 90, 5235, 4515);
    c.listPanel = QRect(5400, 90, 2625, 4515);
    c.asksBeforeDelete = false;
    // None of these columns has a box in fields(), so a new row takes its values for them from
    // here, all 0.
    c.insertDefaults = {{"KESZLET", 0}, {"AR", 0}, {"AR2", 0}, {"AR3", 0}, {"AR4", 0}, {"AR5", 0}};
    return c;
}

}  // namespace

frmKesztermekek::frmKesztermekek(ProgramWindows& windows)
    : StockItemEditor(windows, editorConfig()) {}

QVector<Field> frmKesztermekek::fields() {
    using ui::memoBox, ui::textBox;
    // clang-format off
    QVector<Field> fields = {
        // label: name, caption, left, top                         column
        // kind         name             place (twips)             member
        {{"Label1_0", "Megnevezés:", 270, 360},                    "NEV",
         textBox(100),  "txtNEV",        {1980,  270, 3165,  285}, txtNEV},
        {{"Label1_1", "Egyéb:", 270, 900},                         "EXTRA_ATTR",
         textBox(100),  "txtEXTRA_ATTR", {1980,  810, 3165,  285}, txtEXTRA_ATTR},
        {{"Label1_2", "Egység:", 270, 1260},                       "EGYSEG",
         unitCombo(),   "cmbEGYSEG",     {1980, 1170, 1365,  315}, cmbEGYSEG},
        {{"Label2", "VTSZ:", 270, 1620},                           "VTSZ",
         textBox(50),   "txtVTSZ",       {1980, 1530, 3165,  285}, txtVTSZ},
        {{"Label1_8", "Áfa kategória:", 270, 1980},                "AFA_KAT",
         vatCombo(),    "cmbAFA_KAT",    {1980, 1890, 1365,  315}, cmbAFA_KAT},
        {{"Label3", "Megjegyzés:", 270, 2340},                     "MEMO",
         memoBox(2000), "txtMEMO",       { 270, 2610, 4875, 1005}, txtMEMO},
    };
    // When the field is left out, txtELTARTHATOSAG stays a null QPointer, which is what
    // ValidateFields tests before it reads the box.
    if (showsLotColumn("Késztermék", "ELTARTHATOSAG")) {
        fields.append({{"lblELTARTHATOSAG", "Eltarthatóság (nap):", 270, 3870}, "ELTARTHATOSAG",
                       ui::wholeNumberBox(5), "txtELTARTHATOSAG", {1980, 3780, 765, 285},
                       txtELTARTHATOSAG});
    }
    // clang-format on
    return fields;
}

void frmKesztermekek::buildBeside(QWidget* w) {
    cmdArak = new ui::Button(w, "cmdArak", "Késztermék árak...");
    ui::placeTwips(cmdArak, 3510, 3780, 1635, 285);
    cmdOsszetevok = new ui::Button(w, "cmdOsszetevok", "Összetevők...");
    ui::placeTwips(cmdOsszetevok, 3510, 4140, 1635, 285);

    shell::on(cmdArak, &QPushButton::clicked, [this] { pricesClick(); });
    shell::on(cmdOsszetevok, &QPushButton::clicked, [this] { componentsClick(); });
}

bool frmKesztermekek::ValidateFields() {
    // The || stops at the first check that fails, so with both boxes empty only the missing name
    // is reported.
    if (!required(txtNEV, "A megnevezés megadása kötelező!") ||
        !required(txtVTSZ, "A VTSZ nincs kitöltve!")) {
        return false;
    }
    if (txtELTARTHATOSAG) {
        const QString days = txtELTARTHATOSAG->text().trimmed();
        // Empty text passes, and so do "0" and "30"; "-5" fails at its sign and "1.5" at its
        // point. The explicit range '0' to '9' also turns away digits of other scripts, which
        // QChar::isDigit would accept. The trimming serves this test alone and leaves the box's
        // text as typed.
        if (!days.isEmpty() && !std::all_of(days.begin(), days.end(), [](QChar c) {
                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
            })) {
            return fail(
                "Az eltarthatóságot egész napokban adja meg (0 vagy több), vagy hagyja "
                "üresen!",
                txtELTARTHATOSAG);
        }
    }
    return true;
}

void frmKesztermekek::pricesClick() {
    if (!requireShownRow()) {
        return;
    }
    // The key is read by position from a "select *", so it has to stay the first column of the
    // table. requireShownRow comes first because without a current row there is no key to read.
    K_ID = recordset().field(0).toInt();
    programWindows().kesztermekArak().Show(window());
}

void frmKesztermekek::componentsClick() {
    if (!requireShownRow()) {
        return;
    }
    K_ID = recordset().field(0).toInt();
    programWindows().kOsszetevok().Show(window());
}

}  // namespace zendor::forms
