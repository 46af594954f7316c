/*
 * Edits the packaging materials kept in the Csomagoló table, leaving the general work of the
 * editor to StockItemEditor. The base gets the window's texts, query and layout once, through the
 * constructor, and the rest through three overrides. The field table ties each control to its
 * column and member; buildBeside then hooks on to two of those combos, so they must exist before
 * it runs. ValidateFields gives the verdict on what was typed.
 */
#include "forms/frmCsomagolo.h"

#include "app/NumberText.h"
#include "shell/Guard.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c;
    c.formName = "frmCsomagolo";
    c.caption = "[Csomagoló adatok]";
    c.widthTwips = 8115;
    c.heightTwips = 4950;
    c.statement = "select * from Csomagoló";
    c.keyColumn = "CS_ID";
    c.seqKey = "Csomagoló";
    c.listName = "lstCsomagolok";
    c.listHeading = "Csomagoló anyagok:";
    c.listRect = QRect(5490, 540, 2445, 3570);
    c.headingPos = QPoint(5580, 270);
    c.emptyTableMessage = "Az 'Csomagoló' tábla még nem tartalmaz adatokat!";
    c.okCaption = "OK";
    c.buttonsTop = 3960;
    c.bottomTop = 4590;
    c.helpLeft = 7110;
    // Measured in twips: this panel ends at 90 + 5235 = 5325, and the list panel runs from 5400 to
    // 8025, leaving 90 of the 8115 width. Changing one width means moving the others.
    c.editPanel = QRect(90, 90, 5235, 4335);
    c.listPanel = QRect(5400, 90, 2625, 4335);
    c.deleteQuestion = "Valóban törölni szeretné a csomagoló adatait?";
    c.deleteTitle = "Csomagoló törlése";
    c.reportsRefusedDelete = true;
    // No field below edits KESZLET, so its starting value of 0 has to come from here.
    c.insertDefaults = {{"KESZLET", 0}};
    return c;
}

}  // namespace

frmCsomagolo::frmCsomagolo(ProgramWindows& windows) : StockItemEditor(windows, editorConfig()) {}

QVector<Field> frmCsomagolo::fields() {
    using ui::memoBox, ui::textBox;
    const ui::ControlKind amount = stockNumber(app::NumberText, ui::FocusSelection::None);
    const ui::ControlKind minStock = stockNumber(app::NumberText, ui::FocusSelection::CaretToStart);
    // clang-format off
    QVector<Field> fields = {
        // label: name, caption, left, top                          column
        // kind         name              place (twips)             member
        {{"Label1_0", "Megnevezés:", 270, 360},                     "DESCRIPTION",
         textBox(100),  "txtNEV",         {1980,  270, 3165,  285}, txtNEV},
        {{"Label3", "Megjegyzés:", 270, 2430},                      "MEMO",
         memoBox(2000), "txtMEMO",        { 270, 2700, 4875, 1005}, txtMEMO},
        {{"Label1_1", "Űrtartalom egysége:", 270, 900},             "T_EGYSEG",
         unitCombo(),   "cmbT_EGYSEG",    {1980,  810, 1365,  315}, cmbT_EGYSEG},
        {{"Label1_2", "Űrtartalom mennyisége:", 270, 1260},         "T_MENNYISEG",
         amount,        "mebT_MENNYISEG", {1980, 1170, 1365,  285}, mebT_MENNYISEG},
        {{"Label1_3", "Nyilv. egysége:", 270, 1620},                "EGYSEG",
         unitCombo(),   "cmbEGYSEG",      {1980, 1530, 1365,  315}, cmbEGYSEG},
        {{"Label1_4", "Minimum készlet:", 270, 1980},               "MIN_KESZLET",
         minStock,      "mebMIN_KESZLET", {1980, 1890, 1365,  285}, mebMIN_KESZLET},
    };
    // Without the column there is no entry, and chkSARZSOS stays null; test it before use. The box
    // sits to the right of the stock unit combo, which ends at 1980 + 1365 = 3345.
    if (showsLotColumn("Csomagoló", "SARZSOS")) {
        fields.append({{}, "SARZSOS", ui::checkBox("Sarzsos"), "chkSARZSOS",
                       {3510, 1545, 1635, 285}, chkSARZSOS});
    }
    // clang-format on
    return fields;
}

void frmCsomagolo::buildBeside(QWidget* w) {
    lblT_EGYSEG = ui::placeLabel(w, {"lblT_EGYSEG", QString(), 3420, 1260});
    // Stands beside the minimum stock, not beside its own combo, so that the amount reads with its
    // unit.
    lblEGYSEG = ui::placeLabel(w, {"lblEGYSEG", QString(), 3420, 1980});

    shell::on(cmbT_EGYSEG, &ui::ComboBox::click,
              [this] { lblT_EGYSEG->setCaption(cmbT_EGYSEG->text()); });
    shell::on(cmbEGYSEG, &ui::ComboBox::click,
              [this] { lblEGYSEG->setCaption(cmbEGYSEG->text()); });
}

bool frmCsomagolo::ValidateFields() {
    // The first failure ends the check, so only one message is shown at a time.
    if (!required(txtNEV, "A megnevezés megadása kötelező!")) {
        return false;
    }
    // Only the capacity is checked for zero; a minimum stock of zero passes.
    if (mebT_MENNYISEG->isZero()) {
        return fail("Az űrtartalom egysége nem lehet nulla!", mebT_MENNYISEG);
    }
    return true;
}

}  // namespace zendor::forms
