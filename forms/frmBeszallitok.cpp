#include "forms/frmBeszallitok.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    EditorConfig c = partnerEditorConfig();
    c.formName = "frmBeszallitok";
    c.caption = "[Beszállítói adatok]";
    // The own company's row (key 0) is never listed, so never changed or deleted.
    c.statement = "select * from Beszállítók where b_id <> 0";
    c.keyColumn = "B_ID";
    c.seqKey = "Beszállítók";
    c.listName = "lstBeszallitok";
    c.listHeading = "Beszállítók:";
    c.emptyTableMessage = "A 'Beszállítók' tábla még nem tartalmaz adatokat!";
    c.notFoundMessage = "Nem találtam...";
    c.okCaption = "&OK";
    c.deleteQuestion = "Valóban törölni szeretné a beszállító adatait?";
    c.deleteTitle = "Beszállító törlése";
    // Its prices go with it: the price window cannot delete them.
    c.deletesAlso = {"DELETE FROM AlapanyagÁrak WHERE B_ID = ?"};
    return c;
}

}  // namespace

// The empty braces make invalid colours, which leave the controls in their default ones.
frmBeszallitok::frmBeszallitok(ProgramWindows& windows)
    : PartnerEditor(windows, editorConfig(), PartnerTexts{"Beszállító neve:", {}, {}}) {}

}  // namespace zendor::forms
