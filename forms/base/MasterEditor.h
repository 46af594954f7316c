#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

#include "data/Database.h"
#include "forms/base/FieldTable.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"

namespace zendor::forms {

// What tells one master-data editor from another; the cycle itself is the
// same for all of them.
struct EditorConfig {
    QString formName;
    QString caption;
    int widthTwips = 0;
    int heightTwips = 0;
    QString statement;
    QString keyColumn;
    QString seqKey;
    QString listName;
    QString listHeading;
    QString listHeadingName = "Label4";
    QRect listRect;     // twips
    QPoint headingPos;  // twips
    QSize headingSize;  // twips; when not given the heading sizes itself to its text
    QString emptyTableMessage;
    QString notFoundMessage = "Nem találtam...";
    QString okCaption = "&OK";
    int buttonsTop = 0;  // "Ú&j", OK and "&Mégsem"
    int bottomTop = 0;   // "&Kilép" and "&Súgó"
    int helpLeft = 0;
    QRect editPanel;           // twips: the sunken panel behind the edit area
    QRect listPanel;           // and behind the list
    int nameLineRight = 5220;  // twips: the line under the name row ends here
    // Columns a new row gets that no field shows (stock, price tiers).
    QVector<QPair<QString, QVariant>> insertDefaults;
    bool renamesListEntry = false;  // UpdateRecord renames the list entry
    bool asksBeforeDelete = true;
    QString deleteQuestion;
    QString deleteTitle;
    bool reportsRefusedDelete = false;  // the referential message on a refused delete
    // Deletions of the rows that only refer to the row (its prices), each
    // with the row's key as its parameter: run before the row's own, in its
    // transaction, so that the row and they go together or not at all.
    QStringList deletesAlso;
};

// The editor cycle of the five master-data editors: browse the rows in a
// list, enter a new row, edit the selected one, cancel or confirm, delete.
class MasterEditor : public Form {
  public:
    MasterEditor(ProgramWindows& windows, EditorConfig config);

    const EditorConfig& config() const { return m_config; }

    // Another program changed or deleted a row this window shows: the rows
    // are read again and listed, and the entry that was selected is selected
    // again while its row is there.
    void rereadRows();

    // Common controls, valid while the window is shown.
    QPointer<ui::ListBox> list;
    QPointer<ui::Label> listHeading;
    QPointer<ui::Button> cmdUj;
    QPointer<ui::Button> cmdOK;
    QPointer<ui::Button> cmdMegsem;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;
    QPointer<ui::SunkenPanel> Image2;

  protected:
    // --- what each editor gives ---
    // The edit fields, in the order of their columns (and of the undo
    // buffer); the first is the name, which the list shows and which takes
    // the focus when editing starts.
    virtual QVector<Field> fields() = 0;
    // Builds what the editor shows beside its fields (labels of its own,
    // side buttons) and connects their handlers; the fields and the "Új",
    // OK and "Mégsem" buttons exist by then, so that Tab reaches the side
    // buttons after "Új".
    virtual void buildBeside(QWidget* window) { Q_UNUSED(window); }
    // Buttons that act on the selected row; disabled while editing or empty.
    virtual QVector<ui::Button*> sideButtons() const { return {}; }
    // Load steps before the record set opens; false: the window does not open.
    virtual bool beforeLoad() { return true; }
    // The list position FillList selects.
    virtual int entryToSelect() const { return 0; }
    // The checks, in order; at the first failure: fail(message, control).
    virtual bool ValidateFields() = 0;
    // Why the row KEY may not be deleted, asked in the deletion's own
    // transaction with the row held; empty when it may. An editor that
    // refuses some deletions so says true in refusesSomeDeletions().
    virtual bool refusesSomeDeletions() const { return false; }
    virtual QString deletionRefusal(const QVariant& key) {
        Q_UNUSED(key);
        return {};
    }

    // The fields, valid while the window is shown.
    FieldTable& editFields() { return m_fields; }

    // --- shared pieces ---
    bool fail(const QString& message, QWidget* control);
    // A check that the box holds more than blanks; fails with message.
    bool required(QLineEdit* box, const QString& message);
    // True when the selected entry's row is the current row. After "Nem
    // találtam..." it is not, and nothing may act on the current row: the
    // side buttons, the edit and the delete are refused.
    bool rowShown() const { return m_rowShown; }
    // For side buttons: says "Nem találtam..." and gives false when the
    // selected entry has no current row.
    bool requireShownRow();
    data::Recordset& recordset() const { return *m_rs; }
    // The keys of the list entries in list order, as FillList found them.
    const QVector<qint32>& listKeys() const { return m_ids; }
    FormRecordset m_rs{*this};

    // --- the cycle ---
    void FillList();
    void EnableEditing(bool flag);
    void SaveFields();
    void RestoreFields();
    void ClearFields();
    // False when the row was not saved (and the user was told why).
    bool InsertRecord();
    void UpdateRecord();
    void listClick();
    void listDblClick();
    void listKeyDown(int keyCode);
    void newClick();
    void okClick();
    void cancelClick();
    void exitClick();

  private:
    void build(ui::Window* window) final;
    bool load() final;
    void unload() final;
    void deleteSelected();
    QString deleteHeld(data::Recordset& rs);
    bool refillWithout(int index);
    void dropDeletedEntry(int index);
    void resyncAfterFailedDelete();
    void leaveUnknownSave();
    bool rereadBeforeEditing();
    void writeRow(data::Recordset& rs, bool inserting);
    QString nameText() const;

    EditorConfig m_config;
    QVector<qint32> m_ids;
    FieldTable m_fields;
    // The undo buffer: each field's text (a combo's list index in decimal),
    // and what a masked or number box stood for.
    QVector<ui::SavedControl> FieldBuffer;
    bool m_rowShown = false;
    bool m_rereadOnCancel = false;  // a save was refused over a row changed meanwhile
    // A save whose outcome the server could not tell left rows that are still
    // to be read again before a new row or an edit starts.
    bool m_rereadBeforeEditing = false;
};

}  // namespace zendor::forms
