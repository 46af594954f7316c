#include "forms/base/MasterEditor.h"

#include "data/Transaction.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

namespace {

const QString kRefusedDeleteMessage =
    "A rekord nem törölhető, mert kapcsolódik valamely késztermék rekordhoz!\r"
    "Ha törölni szeretné először szüntesse meg a kapcsolatot. (Késztermékek menü)";

}  // namespace

MasterEditor::MasterEditor(ProgramWindows& windows, EditorConfig config)
    : Form(windows,
           FormDesign{config.formName, config.caption, config.widthTwips, config.heightTwips, {}}),
      m_config(std::move(config)) {}

void MasterEditor::build(ui::Window* w) {
    const EditorConfig& c = m_config;
    m_ids.clear();
    m_rowShown = false;
    m_rereadOnCancel = false;
    m_rereadBeforeEditing = false;

    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, c.editPanel.x(), c.editPanel.y(), c.editPanel.width(),
                   c.editPanel.height());
    Image2 = new ui::SunkenPanel(w, "Image2");
    ui::placeTwips(Image2, c.listPanel.x(), c.listPanel.y(), c.listPanel.width(),
                   c.listPanel.height());

    // The fields first, created in the order of their places, so that Tab
    // follows them down the window before it reaches the buttons.
    m_fields.build(w, fields());
    new ui::Line(w, "Line1", 180, 720, c.nameLineRight);

    cmdUj = new ui::Button(w, "cmdUj", "Ú&j");
    ui::placeTwips(cmdUj, 270, c.buttonsTop, 915, 285);
    cmdOK = new ui::Button(w, "cmdOK", c.okCaption);
    ui::placeTwips(cmdOK, 270, c.buttonsTop, 915, 285);
    cmdOK->setVisible(false);
    cmdMegsem = new ui::Button(w, "cmdMegsem", "&Mégsem");
    ui::placeTwips(cmdMegsem, 1350, c.buttonsTop, 915, 285);
    cmdMegsem->setVisible(false);
    // The side buttons stand right of these: Tab reaches them after "Új".
    buildBeside(w);

    listHeading = new ui::Label(w, c.listHeadingName, c.listHeading);
    if (c.headingSize.isValid()) {
        ui::placeTwips(listHeading, c.headingPos.x(), c.headingPos.y(), c.headingSize.width(),
                       c.headingSize.height());
    } else {
        ui::moveTwips(listHeading, c.headingPos.x(), c.headingPos.y());
    }
    list = new ui::ListBox(w, c.listName);
    ui::placeTwips(list, c.listRect.x(), c.listRect.y(), c.listRect.width(), c.listRect.height());

    cmdKilep = new ui::Button(w, "cmdKilep", "&Kilép");
    ui::placeTwips(cmdKilep, 90, c.bottomTop, 915, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, c.helpLeft, c.bottomTop, 915, 285);

    Image1->lower();
    Image2->lower();

    on(list, &ui::ListBox::click, [this] { listClick(); });
    on(list, &ui::ListBox::dblClick, [this] { listDblClick(); });
    QObject::connect(list, &ui::ListBox::keyDown, list, [this](int keyCode) {
        shell::guarded([this, keyCode] { listKeyDown(keyCode); });
    });
    on(cmdUj, &QPushButton::clicked, [this] { newClick(); });
    on(cmdOK, &QPushButton::clicked, [this] { okClick(); });
    on(cmdMegsem, &QPushButton::clicked, [this] { cancelClick(); });
    on(cmdKilep, &QPushButton::clicked, [this] { exitClick(); });
}

bool MasterEditor::load() {
    cmdOK->setTag(QString());
    if (!beforeLoad()) {
        return false;
    }
    EnableEditing(false);
    m_rs.open(m_config.statement);
    // A save compares what the editor writes: a stock moved meanwhile by a
    // posting on another workstation, which no editor writes, refuses none.
    m_rs->setUpdateCompares(data::Recordset::Compare::WrittenFields);
    FillList();
    // Browsing starts in the list: arrows, first letters and Delete work at once.
    list->setFocus();
    return true;
}

// The fields are deleted with the window.
void MasterEditor::unload() {
    m_fields.forget();
    m_rowShown = false;
}

void MasterEditor::FillList() {
    data::Recordset& rs = *m_rs;
    if (rs.recordCount() > 0) {
        rs.moveLast();
        rs.moveFirst();
    }
    m_ids.clear();
    m_rowShown = false;
    list->clearList();
    if (rs.recordCount() == 0) {
        ui::msgBox(m_config.emptyTableMessage, ui::MsgIcon::Information, ui::MsgButtons::Ok,
                   QString());
        for (ui::Button* b : sideButtons()) {
            b->setEnabled(false);
        }
        ClearFields();
        return;
    }
    // The keys first, then the names straight into the list, one at a time:
    // no list of tens of thousands of names is built beside it.
    const int count = rs.recordCount();
    m_ids.reserve(count);
    while (!rs.eof()) {
        m_ids.append(rs.field(0).toInt());
        rs.moveNext();
    }
    rs.moveFirst();
    list->addItems(
        count,
        [&rs](int) {
            QString name = rs.field(1).toString();
            rs.moveNext();
            return name;
        },
        m_ids);
    list->setListIndex(entryToSelect());
    for (ui::Button* b : sideButtons()) {
        b->setEnabled(true);
    }
}

void MasterEditor::listClick() {
    const int index = list->listIndex();
    if (index < 0) {
        return;
    }
    data::Recordset& rs = *m_rs;
    rs.moveFirst();
    rs.findFirst(m_config.keyColumn + " =" + QString::number(list->itemData(index)));
    if (rs.noMatch()) {
        // The controls keep showing the previous row, so no row may stay
        // current: nothing can then be written into or deleted from a row
        // the user does not see.
        m_rowShown = false;
        rs.moveFirst();
        if (!rs.eof()) {
            rs.movePrevious();
        }
        for (ui::Button* b : sideButtons()) {
            b->setEnabled(false);
        }
        ui::msgBox(m_config.notFoundMessage);
        return;
    }
    m_fields.showRow(rs);
    m_rowShown = true;
    for (ui::Button* b : sideButtons()) {
        b->setEnabled(true);
    }
}

bool MasterEditor::requireShownRow() {
    if (m_rowShown) {
        return true;
    }
    ui::msgBox(m_config.notFoundMessage);
    return false;
}

void MasterEditor::EnableEditing(bool flag) {
    m_fields.setEnabled(flag);
    cmdMegsem->setVisible(flag);
    cmdOK->setVisible(flag);
    cmdUj->setVisible(!flag);
    for (ui::Button* b : sideButtons()) {
        b->setEnabled(!flag && list->listCount() > 0);
    }
}

void MasterEditor::listDblClick() {
    if (rereadBeforeEditing() || list->listIndex() < 0 || !requireShownRow()) {
        return;
    }
    cmdKilep->setEnabled(false);
    list->setEnabled(false);
    SaveFields();
    EnableEditing(true);
    m_fields.widget(0)->setFocus();
}

void MasterEditor::newClick() {
    rereadBeforeEditing();
    cmdOK->setTag("U");
    cmdKilep->setEnabled(false);
    list->setEnabled(false);
    SaveFields();
    ClearFields();
    EnableEditing(true);
    m_fields.widget(0)->setFocus();
}

void MasterEditor::okClick() {
    // A number too large for the file would be stored as 0, and the checks
    // would read it as 0 too.
    if (m_fields.refuseTooLarge() || !ValidateFields()) {
        return;
    }
    if (cmdOK->tag() == "U") {
        if (!InsertRecord()) {
            return;
        }
        cmdOK->setTag(QString());
    } else {
        UpdateRecord();
    }
    EnableEditing(false);
    list->setEnabled(true);
    list->setFocus();
    cmdKilep->setEnabled(true);
}

void MasterEditor::cancelClick() {
    // A save that failed leaves its values in the record set's edit buffer;
    // the stored row becomes current again.
    m_rs->cancelUpdate();
    RestoreFields();
    EnableEditing(false);
    cmdKilep->setEnabled(true);
    list->setEnabled(true);
    list->setFocus();
    cmdOK->setTag(QString());
    if (m_rereadOnCancel) {
        m_rereadOnCancel = false;
        rereadRows();
    }
}

void MasterEditor::rereadRows() {
    const int index = list->listIndex();
    const qint32 key = index >= 0 ? list->itemData(index) : 0;
    m_rs->requery();
    FillList();
    const int again = index >= 0 ? static_cast<int>(m_ids.indexOf(key)) : -1;
    if (again >= 0) {
        list->setListIndex(again);
    }
}

void MasterEditor::exitClick() {
    closeWindow();
}

void MasterEditor::SaveFields() {
    FieldBuffer = m_fields.save();
}

void MasterEditor::RestoreFields() {
    m_fields.restore(FieldBuffer);
}

void MasterEditor::ClearFields() {
    m_fields.clear();
}

void MasterEditor::writeRow(data::Recordset& rs, bool inserting) {
    m_fields.writeRow(rs);
    if (inserting) {
        for (const auto& [column, value] : m_config.insertDefaults) {
            rs.setField(columnIndex(rs, column), value);
        }
    }
}

// The key and the row are saved in one write transaction: a second program
// saving at the same moment waits and takes the next key, and a failed save
// leaves neither the row nor a counter moved past it.
bool MasterEditor::InsertRecord() {
    data::Recordset& rs = *m_rs;
    const int countBefore = rs.recordCount();
    const QVariant currentKey = rs.bof() || rs.eof() ? QVariant() : rs.field(0);
    qint32 key = 0;
    try {
        key = shell::InsertWithNewKey(m_config.seqKey, [&](qint32 newKey) {
            rs.addNew();
            rs.setField(0, newKey);
            writeRow(rs, true);
            rs.update();
        });
    } catch (const data::OutcomeUnknown& unknown) {
        // Said first, then the rows are read again as the message says.
        shell::showError(unknown);
        leaveUnknownSave();
        return false;
    } catch (const data::DbError&) {
        // The commit failed after the row had joined the record set: the set
        // is read again without it, and the row current before is again.
        if (rs.recordCount() != countBefore) {
            rs.requery();
            if (currentKey.isValid()) {
                rs.findFirst(m_config.keyColumn + " =" + currentKey.toString());
            }
        }
        throw;
    }
    if (key == 0) {
        return false;
    }
    m_ids.append(key);
    const int index = list->addItem(nameText());
    list->setItemData(index, key);
    list->setListIndex(index);
    return true;
}

// The server could not tell whether the save was stored: the row may be
// there, so the window leaves editing (a second OK could store it twice) and
// lists the rows as they are now, for the user to see which it was. Should
// they not read, they are read before the next new row or edit.
void MasterEditor::leaveUnknownSave() {
    m_rs->cancelUpdate();
    EnableEditing(false);
    cmdOK->setTag(QString());
    cmdKilep->setEnabled(true);
    list->setEnabled(true);
    list->setFocus();
    m_rereadBeforeEditing = true;
    try {
        rereadRows();
        m_rereadBeforeEditing = false;
    } catch (const data::DbError& error) {
        shell::showError(error);  // read again before the next new row or edit
    }
}

// Reads the rows again when an unknown save left them unread; true when it
// did, so that a double click on a list that changed under it does nothing
// more. Throws DbError when they still cannot be read.
bool MasterEditor::rereadBeforeEditing() {
    if (!m_rereadBeforeEditing) {
        return false;
    }
    rereadRows();
    m_rereadBeforeEditing = false;
    return true;
}

void MasterEditor::UpdateRecord() {
    data::Recordset& rs = *m_rs;
    rs.edit();
    writeRow(rs, false);
    shell::writeShownRow([&rs] { rs.update(); }, m_rereadOnCancel);
    if (m_config.renamesListEntry) {
        list->setItemText(list->listIndex(), nameText());
    }
}

QString MasterEditor::nameText() const {
    return m_fields.value(0).toString();
}

void MasterEditor::listKeyDown(int keyCode) {
    if (keyCode != ui::kDeleteKeyCode || list->listIndex() < 0 || !list->isEnabled() ||
        !requireShownRow()) {
        return;
    }
    if (m_config.asksBeforeDelete &&
        ui::msgBox(m_config.deleteQuestion, ui::MsgIcon::Question, ui::MsgButtons::YesNo,
                   m_config.deleteTitle) != ui::MsgAnswer::Yes) {
        return;
    }
    deleteSelected();
}

void MasterEditor::deleteSelected() {
    data::Recordset& rs = *m_rs;
    const int index = list->listIndex();
    try {
        if (m_config.deletesAlso.isEmpty() && !refusesSomeDeletions()) {
            rs.deleteCurrent();
        } else if (const QString refusal = deleteHeld(rs); !refusal.isEmpty()) {
            // Nothing was deleted: the list and the row shown stay.
            ui::msgBox(refusal);
            return;
        }
    } catch (const data::DbError& error) {
        if (m_config.reportsRefusedDelete && error.number() == data::errc::kReferenced) {
            ui::msgBox(kRefusedDeleteMessage, ui::MsgIcon::Critical, ui::MsgButtons::Ok, QString());
        } else {
            shell::showError(error);
        }
        if (error.number() == data::errc::kRowChanged) {
            rereadRows();
        } else {
            resyncAfterFailedDelete();
        }
        return;
    }
    // The row is gone from the file and the record set; what may fail now is
    // only the refill, which is reported as what it is.
    try {
        rs.requery();
        if (rs.recordCount() > 0) {
            rs.moveFirst();
        }
        if (!refillWithout(index)) {
            list->clearList();
            FillList();
        }
    } catch (const data::DbError& error) {
        ui::msgBox(shell::errorText(error));
        dropDeletedEntry(index);
    }
}

// The row is held before what refuses its deletion is asked and before its
// referring rows go, so that another program adding one (a price, a stock
// move) waits and then finds the row gone. Gives the refusal, and then
// deletes nothing.
QString MasterEditor::deleteHeld(data::Recordset& rs) {
    data::Database& db = *shell::AppDatabase;
    const QVariant key = rs.field(0);
    data::Transaction transaction(db);
    // A row gone meanwhile is refused by its own deletion below.
    (void)db.lockRow(rs.tableName(), m_config.keyColumn, key);
    if (QString refusal = deletionRefusal(key); !refusal.isEmpty()) {
        return refusal;
    }
    for (const QString& statement : m_config.deletesAlso) {
        db.execute(statement, {key}, data::Operation::Delete);
    }
    rs.deleteCurrent();
    transaction.commit();
    return {};
}

// The refill after a delete, when the requeried rows are the list's entries
// without the deleted one (the same keys and names in the same order): only
// that entry leaves the list, and the list ends as FillList would leave it,
// without building tens of thousands of entries again. False when the rows
// differ (a new row in its sorted place, a renamed row, an empty table):
// then FillList must run.
bool MasterEditor::refillWithout(int index) {
    data::Recordset& rs = *m_rs;
    const int count = rs.recordCount();
    if (count == 0 || index < 0 || count != list->listCount() - 1 ||
        m_ids.size() != list->listCount()) {
        return false;
    }
    rs.moveFirst();
    for (int row = 0; !rs.eof(); ++row) {
        const int entry = row < index ? row : row + 1;
        if (rs.field(0).toInt() != m_ids[entry] ||
            rs.field(1).toString() != list->itemText(entry)) {
            return false;
        }
        rs.moveNext();
    }
    m_ids.removeAt(index);
    m_rowShown = false;
    list->removeEntry(index);
    list->setListIndex(entryToSelect());
    for (ui::Button* b : sideButtons()) {
        b->setEnabled(true);
    }
    return true;
}

// The requery failed and left the record set as it was after the delete: the
// remaining rows in the list's order. The list loses the deleted entry, and
// the entry that took its place becomes current.
void MasterEditor::dropDeletedEntry(int index) {
    if (index >= 0 && index < list->listCount()) {
        list->removeEntry(index);
        if (index < m_ids.size()) {
            m_ids.removeAt(index);
        }
    }
    m_rowShown = false;
    if (list->listCount() == 0) {
        for (ui::Button* b : sideButtons()) {
            b->setEnabled(false);
        }
        ClearFields();
        return;
    }
    list->setListIndex(qMin(index, list->listCount() - 1));
}

// The row stays; the list is left as it was and the selected entry's row is
// made current again, so that the list, the row shown and the record set agree.
void MasterEditor::resyncAfterFailedDelete() {
    m_rs->requery();
    listClick();
}

bool MasterEditor::fail(const QString& message, QWidget* control) {
    ui::msgBox(message);
    if (auto* masked = qobject_cast<ui::MaskedEdit*>(control)) {
        masked->takeFocus();
    } else {
        control->setFocus();
    }
    return false;
}

bool MasterEditor::required(QLineEdit* box, const QString& message) {
    return !ui::isBlank(box->text()) || fail(message, box);
}

}  // namespace zendor::forms
