/*
 * Puts together the raw-material editor on top of StockItemEditor: editorConfig() supplies texts,
 * statements and measures, fields() ties controls to columns, and buildBeside() adds the unit
 * label and the price button. That button hands the row shown over to the price window through the
 * public member A_ID.
 */
#include "forms/frmAlapanyagok.h"

#include "app/NumberText.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagArak.h"
#include "shell/Guard.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c;
    c.formName = "frmAlapanyagok";
    c.caption = "[Alapanyag adatok]";
    c.widthTwips = 8145;
    c.heightTwips = 5115;
    c.statement = "select * from Alapanyag order by nev";
    c.keyColumn = "A_ID";
    c.seqKey = "Alapanyag";
    c.listName = "lstAlapanyagok";
    c.listHeading = "Alapanyagok:";
    c.listRect = QRect(5490, 540, 2445, 3765);
    c.headingPos = QPoint(5580, 270);
    c.headingSize = QSize(1005, 195);
    c.emptyTableMessage = "Az 'Alapanyag' tábla még nem tartalmaz adatokat!";
    c.okCaption = "&OK";
    c.buttonsTop = 4140;
    c.bottomTop = 4770;
    c.helpLeft = 7110;
    c.editPanel = QRect(90, 90, 5235, 4515);
    c.listPanel = QRect(5400, 90, 2625, 4515);
    c.deleteQuestion = "Valóban törölni szeretné a alapanyag adatait?";
    c.deleteTitle = "Alapanyag törlése";
    c.reportsRefusedDelete = true;
    // Its prices go with it: the price window cannot delete them.
    c.deletesAlso = {"DELETE FROM AlapanyagÁrak WHERE A_ID = ?"};
    // No control in fields() is tied to KESZLET, so a new raw material gets its opening stock of 0
    // from here.
    c.insertDefaults = {{"KESZLET", 0}};
    return c;
}

}  // namespace

frmAlapanyagok::frmAlapanyagok(ProgramWindows& windows)
    : StockItemEditor(windows, editorConfig()) {}

QVector<Field> frmAlapanyagok::fields() {
    using ui::memoBox, ui::textBox;
    const ui::ControlKind minStock = stockNumber(app::PlainText, ui::FocusSelection::CaretToStart);
    // clang-format off
    QVector<Field> fields = {
        // label: name, caption, left, top                          column
        // kind         name              place (twips)             member
        {{"Label1_0", "Megnevezés:", 270, 360},                     "NEV",
         textBox(100),  "txtNEV",         {1980,  270, 3165,  285}, txtNEV},
        {{"Label1_1", "Egyéb:", 270, 900},                          "EXTRA_ATTR",
         textBox(100),  "txtEXTRA_ATTR",  {1980,  810, 3165,  285}, txtEXTRA_ATTR},
        {{"Label1_2", "Egység:", 270, 1260},                        "EGYSEG",
         unitCombo(),   "cmbEGYSEG",      {1980, 1170, 1365,  315}, cmbEGYSEG},
        {{"Label1_4", "Minimum készlet:", 270, 1620},               "MIN_KESZLET",
         minStock,      "mebMIN_KESZLET", {1980, 1530, 1365,  285}, mebMIN_KESZLET},
        {{"Label2", "VTSZ:", 270, 1980},                            "VTSZ",
         textBox(50),   "txtVTSZ",        {1980, 1890, 3165,  285}, txtVTSZ},
        {{"Label1_8", "Áfa kategória:", 270, 2340},                 "AFA_KAT",
         vatCombo(),    "cmbAFA_KAT",     {1980, 2250, 1365,  315}, cmbAFA_KAT},
        {{"Label3", "Megjegyzés:", 270, 2700},                      "MEMO",
         memoBox(2000), "txtMEMO",        { 270, 2970, 4875, 1005}, txtMEMO},
    };
    // The lot check box joins the table only where showsLotColumn() allows it; otherwise
    // chkSARZSOS stays null and must be tested before use. Its label part is empty because the
    // check box carries its own caption.
    if (showsLotColumn("Alapanyag", "SARZSOS")) {
        fields.append({{}, "SARZSOS", ui::checkBox("Sarzsos"), "chkSARZSOS",
                       {3510, 2265, 1635, 285}, chkSARZSOS});
    }
    // clang-format on
    return fields;
}

void frmAlapanyagok::buildBeside(QWidget* w) {
    lblEGYSEG = ui::placeLabel(w, {"lblEGYSEG", QString(), 3420, 1620});
    cmdArak = new ui::Button(w, "cmdArak", "Alapanyag árak...");
    ui::placeTwips(cmdArak, 3510, 4140, 1635, 285);

    // Repeats the chosen unit beside the minimum stock, so that the number there is read in that
    // unit.
    shell::on(cmbEGYSEG, &ui::ComboBox::click,
              [this] { lblEGYSEG->setCaption(cmbEGYSEG->text()); });
    shell::on(cmdArak, &QPushButton::clicked, [this] { pricesClick(); });
}

// The && stops at the first box that fails, so with both boxes empty only the missing name is
// reported.
bool frmAlapanyagok::ValidateFields() {
    return required(txtNEV, "A megnevezés megadása kötelező!") &&
           required(txtVTSZ, "A VTSZ nincs kitöltve!");
}

void frmAlapanyagok::pricesClick() {
    if (!requireShownRow()) {
        return;
    }
    // The price window takes A_ID from this form for its look-up and its insert, so it has to be
    // set before Show(). Field 0 is the first column of the "select *" in editorConfig().
    A_ID = recordset().field(0).toInt();
    programWindows().alapanyagArak().Show(window());
}

}  // namespace zendor::forms
