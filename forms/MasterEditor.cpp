#include "forms/MasterEditor.h"

#include <algorithm>

#include "app/Global.h"
#include "app/Guard.h"
#include "app/NumberText.h"
#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::forms {

using app::on;

namespace {

const QString kRefusedDeleteMessage =
    "A rekord nem törölhető, mert kapcsolódik valamely késztermék rekordhoz!\r"
    "Ha törölni szeretné először szüntesse meg a kapcsolatot. (Késztermékek menü)";

constexpr int kDeleteKey = 46;

}  // namespace

MasterEditor::MasterEditor(Forms& forms, EditorConfig config)
    : Form(forms,
           FormDesign{config.formName, config.caption, config.widthTwips, config.heightTwips, {}}),
      m_config(std::move(config)) {}

void MasterEditor::build(ui::Window* w) {
    const EditorConfig& c = m_config;
    m_fields.clear();
    m_insertDefaults.clear();
    m_ids.clear();
    m_rowShown = false;
    m_rereadOnCancel = false;

    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, c.editPanel.x(), c.editPanel.y(), c.editPanel.width(),
                   c.editPanel.height());
    Image2 = new ui::SunkenPanel(w, "Image2");
    ui::placeTwips(Image2, c.listPanel.x(), c.listPanel.y(), c.listPanel.width(),
                   c.listPanel.height());

    // Created top to bottom, so that Tab follows the fields downwards.
    buildFields(w);

    cmdUj = new ui::Button(w, "cmdUj", "Ú&j");
    ui::placeTwips(cmdUj, 270, c.buttonsTop, 915, 285);
    cmdOK = new ui::Button(w, "cmdOK", c.okCaption);
    ui::placeTwips(cmdOK, 270, c.buttonsTop, 915, 285);
    cmdOK->setVisible(false);
    cmdMegsem = new ui::Button(w, "cmdMegsem", "&Mégsem");
    ui::placeTwips(cmdMegsem, 1350, c.buttonsTop, 915, 285);
    cmdMegsem->setVisible(false);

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
        app::guarded([this, keyCode] { listKeyDown(keyCode); });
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
    FillList();
    // Browsing starts in the list: arrows, first letters and Delete work at once.
    list->setFocus();
    return true;
}

// The field table points at controls that are deleted with the window.
void MasterEditor::unload() {
    m_fields.clear();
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
    showRow(rs);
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
    for (QWidget* control : fieldControls()) {
        control->setEnabled(flag);
    }
    cmdMegsem->setVisible(flag);
    cmdOK->setVisible(flag);
    cmdUj->setVisible(!flag);
    for (ui::Button* b : sideButtons()) {
        b->setEnabled(!flag && list->listCount() > 0);
    }
}

void MasterEditor::listDblClick() {
    if (list->listIndex() < 0 || !requireShownRow()) {
        return;
    }
    cmdKilep->setEnabled(false);
    list->setEnabled(false);
    SaveFields();
    EnableEditing(true);
    nameBox()->setFocus();
}

void MasterEditor::newClick() {
    cmdOK->setTag("U");
    cmdKilep->setEnabled(false);
    list->setEnabled(false);
    SaveFields();
    ClearFields();
    EnableEditing(true);
    nameBox()->setFocus();
}

void MasterEditor::okClick() {
    // A number too large for the file would be stored as 0, and the checks
    // would read it as 0 too.
    for (QWidget* control : fieldControls()) {
        if (auto* box = qobject_cast<ui::NumberBox*>(control); box && box->refuseTooLarge()) {
            return;
        }
    }
    if (!ValidateFields()) {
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
    FieldBuffer.clear();
    m_maskedBuffer.clear();
    for (QWidget* control : fieldControls()) {
        if (auto* masked = qobject_cast<ui::MaskedEdit*>(control)) {
            FieldBuffer.append(masked->value());
            m_maskedBuffer.append(masked->state());
        } else if (auto* text = qobject_cast<ui::TextBox*>(control)) {
            FieldBuffer.append(text->text());
        } else if (auto* memo = qobject_cast<ui::MemoBox*>(control)) {
            FieldBuffer.append(memo->text());
        } else if (auto* combo = qobject_cast<ui::ComboBox*>(control)) {
            FieldBuffer.append(QString::number(combo->listIndex()));
        }
    }
}

void MasterEditor::RestoreFields() {
    const QVector<QWidget*> controls = fieldControls();
    int masks = 0;
    for (int i = 0; i < controls.size() && i < FieldBuffer.size(); ++i) {
        QWidget* control = controls[i];
        const QString& value = FieldBuffer[i];
        if (auto* masked = qobject_cast<ui::MaskedEdit*>(control)) {
            masked->restore(m_maskedBuffer.value(masks++, {value, {}, false}));
        } else if (auto* text = qobject_cast<ui::TextBox*>(control)) {
            text->setText(value);
        } else if (auto* memo = qobject_cast<ui::MemoBox*>(control)) {
            memo->setText(value);
        } else if (auto* combo = qobject_cast<ui::ComboBox*>(control)) {
            combo->setListIndex(value.toInt());
        }
    }
}

void MasterEditor::ClearFields() {
    for (QWidget* control : fieldControls()) {
        if (auto* masked = qobject_cast<ui::MaskedEdit*>(control)) {
            masked->setValue(qobject_cast<ui::NumberBox*>(masked) ? "0" : QString());
        } else if (auto* text = qobject_cast<ui::TextBox*>(control)) {
            text->setText(QString());
        } else if (auto* memo = qobject_cast<ui::MemoBox*>(control)) {
            memo->setText(QString());
        } else if (auto* combo = qobject_cast<ui::ComboBox*>(control)) {
            if (combo->listCount() > 0) {
                combo->setListIndex(0);
            }
        }
    }
}

void MasterEditor::setFields(QVector<FieldColumn> fields) {
    m_fields = std::move(fields);
}

void MasterEditor::setInsertDefaults(QVector<QPair<int, QVariant>> defaults) {
    m_insertDefaults = std::move(defaults);
}

QVector<QWidget*> MasterEditor::fieldControls() const {
    QVector<QWidget*> controls;
    controls.reserve(m_fields.size());
    for (const FieldColumn& f : m_fields) {
        controls.append(f.control);
    }
    return controls;
}

void MasterEditor::showRow(data::Recordset& rs) {
    for (const FieldColumn& f : m_fields) {
        if (f.column >= 0 && f.show) {
            f.show(rs.field(f.column));
        }
    }
}

void MasterEditor::writeRow(data::Recordset& rs, bool inserting) {
    for (const FieldColumn& f : m_fields) {
        if (f.column >= 0 && f.value) {
            rs.setField(f.column, f.value());
        }
    }
    if (inserting) {
        for (const auto& [column, value] : m_insertDefaults) {
            rs.setField(column, value);
        }
    }
}

FieldColumn MasterEditor::textField(int column, ui::TextBox* box) {
    return {column, box, [box](const QVariant& v) { box->setText(v.toString()); },
            [box] { return QVariant(box->text()); }};
}

FieldColumn MasterEditor::noteField(int column, ui::MemoBox* box) {
    return {column, box, [box](const QVariant& v) { box->setText(v.toString()); },
            [box] {
                const QString text = box->text();
                return isBlank(text) ? app::NullValue : QVariant(text);
            }};
}

FieldColumn MasterEditor::numberField(int column, ui::NumberBox* box) {
    return {column, box, [box](const QVariant& v) { box->showStored(v); },
            [box] { return box->number(); }};
}

ui::Label* MasterEditor::label(QWidget* window, const QString& name, const QString& caption,
                               int left, int top) {
    auto* l = new ui::Label(window, name, caption);
    ui::moveTwips(l, left, top);
    return l;
}

ui::TextBox* MasterEditor::nameRow(QWidget* window, const NameRowLayout& r) {
    label(window, r.labelName, r.caption, r.labelLeft, r.labelTop);
    auto* box = new ui::TextBox(window, r.boxName, r.maxLength);
    ui::placeTwips(box, r.boxLeft, r.boxTop, r.boxWidth, r.boxHeight);
    new ui::Line(window, r.lineName, r.lineX1, r.lineY, r.lineX2);
    return box;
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
        key = app::InsertWithNewKey(m_config.seqKey, [&](qint32 newKey) {
            rs.addNew();
            rs.setField(0, newKey);
            writeRow(rs, true);
            rs.update();
        });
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

void MasterEditor::UpdateRecord() {
    data::Recordset& rs = *m_rs;
    rs.edit();
    writeRow(rs, false);
    app::writeShownRow([&rs] { rs.update(); }, m_rereadOnCancel);
    if (m_config.renamesListEntry) {
        list->setItemText(list->listIndex(), nameText());
    }
}

QString MasterEditor::nameText() const {
    QWidget* box = nameBox();
    if (auto* text = qobject_cast<QLineEdit*>(box)) {
        return text->text();
    }
    return QString();
}

void MasterEditor::listKeyDown(int keyCode) {
    if (keyCode != kDeleteKey || list->listIndex() < 0 || !list->isEnabled() ||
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
        rs.deleteCurrent();
    } catch (const data::DbError& error) {
        if (m_config.reportsRefusedDelete && error.number() == data::errc::kReferenced) {
            ui::msgBox(kRefusedDeleteMessage, ui::MsgIcon::Critical, ui::MsgButtons::Ok, QString());
        } else {
            app::showError(error);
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
        ui::msgBox(app::errorText(error));
        dropDeletedEntry(index);
    }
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
    control->setFocus();
    return false;
}

bool MasterEditor::isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

bool MasterEditor::required(QLineEdit* box, const QString& message) {
    return !isBlank(box->text()) || fail(message, box);
}

ui::NumberBox* MasterEditor::numberBox(QWidget* window, const QString& name,
                                       QString (*shown)(double), bool caretToStartOnFocus) {
    ui::NumberBoxDesign design;
    design.maxLength = 8;
    design.forms = {shown, app::TrimmedNumberText, app::TrimmedNumberText};
    design.onFocus =
        caretToStartOnFocus ? ui::FocusSelection::CaretToStart : ui::FocusSelection::None;
    design.zeroAtOnce = true;
    return new ui::NumberBox(window, name, app::BoxNumberRules(), design);
}

}  // namespace zendor::forms
