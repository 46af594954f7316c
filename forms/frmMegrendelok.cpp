/*
 * Adapts the shared partner editor to the Megrendelők table by supplying its settings, texts and
 * colours; all behaviour comes from PartnerEditor.
 */
#include "forms/frmMegrendelok.h"

namespace zendor::forms {

namespace {

EditorConfig editorConfig() {
    // Starts from the common partner settings, so only what differs is assigned below, and
    // anything not assigned keeps its shared value.
    EditorConfig c = partnerEditorConfig();
    c.formName = "frmMegrendelok";
    c.caption = "[Megrendelői adatok]";
    c.statement = "select * from Megrendelők";
    c.keyColumn = "M_ID";
    c.seqKey = "Megrendelők";
    c.listName = "lstMegrendelok";
    c.listHeading = "Megrendelők:";
    c.emptyTableMessage = "A 'Megrendelők' tábla még nem tartalmaz adatokat!";
    c.notFoundMessage = "Nem találom...";
    c.okCaption = "OK";
    c.deleteQuestion = "Valóban törölni szeretné a megrendelő adatait?";
    c.deleteTitle = "Megrendelő törlése";
    return c;
}

}  // namespace

frmMegrendelok::frmMegrendelok(ProgramWindows& windows)
    : PartnerEditor(windows, editorConfig(),
                    PartnerTexts{"Megrendelő neve:", QColor(224, 224, 224), QColor(0, 0, 255)}) {}

}  // namespace zendor::forms
