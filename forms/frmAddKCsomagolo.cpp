/*
 * Describes the packaging variant of ComponentDialog: dialogConfig() names the tables, columns and
 * texts of packaging, and the constructor passes them to the base class in that one object.
 */
#include "forms/frmAddKCsomagolo.h"

#include "forms/frmKOsszetevok.h"

namespace zendor::forms {

namespace {

ComponentDialogConfig dialogConfig() {
    ComponentDialogConfig c;
    c.formName = "frmAddKCsomagolo";
    c.caption = "Csomagoló anyagok";
    c.itemLabel = "Csomagoló:";
    c.comboName = "cmbCsomagolok";
    c.helpName = "cmbHelp";
    // Key, text and unit stand in the same order as in the raw-material dialog's statement, and
    // both serve the same base class, so the column order must not change in one alone.
    c.itemStatement =
        "SELECT Csomagoló.CS_ID, Csomagoló.DESCRIPTION, Alapegységek.EGYSEG FROM Csomagoló, "
        "Alapegységek WHERE Csomagoló.EGYSEG = Alapegységek.E_ID";
    c.emptyTableMessage = "A 'Csomagolók' tábla üres!";
    c.duplicateStatement = "select * from KésztermékCsomagoló where (K_ID = ?) and (CS_ID = ?)";
    c.duplicateMessage = "Az a csomagoló anyag már szerepel az összetevők között!";
    c.insertStatement = "select * from KésztermékCsomagoló";
    c.table = "KésztermékCsomagoló";
    c.keyColumn = "KCS_ID";
    c.itemColumn = "CS_ID";
    c.seqKey = "KésztermékCsomagoló";
    c.updateStatement = "UPDATE KésztermékCsomagoló SET MENNYISEG = ? WHERE KCS_ID = ?";
    c.quantityStatement = "SELECT MENNYISEG FROM KésztermékCsomagoló WHERE KCS_ID = ?";
    c.rewritesOnFocus = false;
    c.refill = &frmKOsszetevok::FeltoltCsomagolok;
    return c;
}

}  // namespace

frmAddKCsomagolo::frmAddKCsomagolo(ProgramWindows& windows)
    : ComponentDialog(windows, dialogConfig()) {}

}  // namespace zendor::forms
