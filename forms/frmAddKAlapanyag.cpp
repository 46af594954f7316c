/*
 * Describes the raw-material variant of ComponentDialog: dialogConfig() fills in the texts, SQL
 * statements and column names, and the constructor hands them to the base class in that one
 * object.
 */
#include "forms/frmAddKAlapanyag.h"

#include "forms/frmKOsszetevok.h"

namespace zendor::forms {

namespace {

ComponentDialogConfig dialogConfig() {
    ComponentDialogConfig c;
    c.formName = "frmAddKAlapanyag";
    c.caption = "Alapanyagok";
    c.itemLabel = "Alapanyag:";
    c.comboName = "cmbAlapanyagok";
    c.helpName = "Command1";
    // The join is an inner one, so a raw material whose EGYSEG matches no row of Alapegységek is
    // not offered.
    c.itemStatement =
        "SELECT Alapanyag.A_ID, Alapanyag.NEV, Alapegységek.EGYSEG FROM Alapanyag, Alapegységek "
        "WHERE Alapanyag.EGYSEG = Alapegységek.E_ID ORDER BY Alapanyag.NEV";
    c.emptyTableMessage = "Az 'Alapanyag' tábla üres!";
    c.duplicateStatement = "select * from KésztermékAlapanyag where (K_ID = ?) and (A_ID = ?)";
    c.duplicateMessage = "Az az alapanyag már szerepel az összetevők között!";
    c.insertStatement = "select * from KésztermékAlapanyag";
    c.table = "KésztermékAlapanyag";
    c.keyColumn = "KA_ID";
    c.itemColumn = "A_ID";
    c.seqKey = "KésztermékAlapanyag";
    c.updateStatement = "UPDATE KésztermékAlapanyag SET MENNYISEG = ? WHERE KA_ID = ?";
    c.quantityStatement = "SELECT MENNYISEG FROM KésztermékAlapanyag WHERE KA_ID = ?";
    c.rewritesOnFocus = true;
    // A pointer to the member that refills the raw-material list; the packaging dialog names
    // FeltoltCsomagolok here instead.
    c.refill = &frmKOsszetevok::FeltoltAlapanyagok;
    return c;
}

}  // namespace

frmAddKAlapanyag::frmAddKAlapanyag(ProgramWindows& windows)
    : ComponentDialog(windows, dialogConfig()) {}

}  // namespace zendor::forms
