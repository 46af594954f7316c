#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

#include "data/Database.h"
#include "forms/Form.h"
#include "ui/Controls.h"
#include "ui/NumberBox.h"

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
    QRect editPanel;                // twips: the sunken panel behind the edit area
    QRect listPanel;                // and behind the list
    bool renamesListEntry = false;  // UpdateRecord renames the list entry
    bool asksBeforeDelete = true;
    QString deleteQuestion;
    QString deleteTitle;
    bool reportsRefusedDelete = false;  // the referential message on a refused delete
};

// One edit control of an editor and the column of the row it shows and
// writes. The editor's table of them, in the order of its undo buffer, is
// the one place that says how a row is shown, written, buffered and cleared.
struct FieldColumn {
    int column = -1;  // position in the row; -1: the control is not stored
    QWidget* control = nullptr;
    std::function<void(const QVariant&)> show;  // the stored value into the control
    std::function<QVariant()> value;            // the control's value to store
};

// Where the name row of an editor stands (twips): its label, the box and
// the line under them.
struct NameRowLayout {
    QString labelName = "Label1_0";
    QString caption = "Megnevezés:";
    int labelLeft = 270;
    int labelTop = 360;
    QString boxName = "txtNEV";
    int maxLength = 100;
    int boxLeft = 1980;
    int boxTop = 270;
    int boxWidth = 3165;
    int boxHeight = 285;
    QString lineName = "Line1";
    int lineX1 = 180;
    int lineY = 720;
    int lineX2 = 5220;
};

// The editor cycle of the five master-data editors: browse the rows in a
// list, enter a new row, edit the selected one, cancel or confirm, delete.
class MasterEditor : public Form {
  public:
    MasterEditor(Forms& forms, EditorConfig config);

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
    // Creates the edit controls on the window, top to bottom, and states
    // their columns with setFields.
    virtual void buildFields(QWidget* window) = 0;
    // The control that takes the focus when editing starts.
    virtual QWidget* nameBox() const = 0;
    // Buttons that act on the selected row; disabled while editing or empty.
    virtual QVector<ui::Button*> sideButtons() const { return {}; }
    // Load steps before the record set opens; false: the window does not open.
    virtual bool beforeLoad() { return true; }
    // The list position FillList selects.
    virtual int entryToSelect() const { return 0; }
    // The checks, in order; at the first failure: fail(message, control).
    virtual bool ValidateFields() = 0;
    // Copies the current row into the controls; by default the field table.
    virtual void showRow(data::Recordset& rs);
    // Writes the controls into the row being edited or added; by default the
    // field table, and on insert the insert defaults.
    virtual void writeRow(data::Recordset& rs, bool inserting);
    // Blanks the controls; by default every text box empty, entry 0 of
    // every combo, numeric boxes "0" and other masked boxes empty.
    virtual void ClearFields();

    // --- the field table ---
    // The edit controls with their columns, in the order of the undo buffer.
    void setFields(QVector<FieldColumn> fields);
    // Columns a new row gets that no control shows (stock, price tiers).
    void setInsertDefaults(QVector<QPair<int, QVariant>> defaults);
    // The edit controls, in the order of the undo buffer.
    QVector<QWidget*> fieldControls() const;
    // A text stored and shown as it stands.
    static FieldColumn textField(int column, ui::TextBox* box);
    // A note: shown as stored, stored as Null when blank.
    static FieldColumn noteField(int column, ui::MemoBox* box);
    // A number box: shows the stored value; stores it back as stored while
    // nobody typed in the box, else the number its text begins with.
    static FieldColumn numberField(int column, ui::NumberBox* box);

    // --- shared pieces ---
    bool fail(const QString& message, QWidget* control);
    // Empty once its blanks (spaces) are trimmed; a tab or a line break is text.
    static bool isBlank(const QString& text);
    // A check that the box holds more than blanks; fails with message.
    bool required(QLineEdit* box, const QString& message);
    // A number box of the stock-item editors, at most 8 characters: a stored
    // value shown in the form shown, a typed one normalised on losing the
    // focus, never left reading 0 in any other form than "0".
    static ui::NumberBox* numberBox(QWidget* window, const QString& name, QString (*shown)(double),
                                    bool caretToStartOnFocus);
    // A label placed at (left, top), twips, sized to its caption.
    static ui::Label* label(QWidget* window, const QString& name, const QString& caption, int left,
                            int top);
    // The name box with its label and the line under it.
    static ui::TextBox* nameRow(QWidget* window, const NameRowLayout& layout = {});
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
    bool refillWithout(int index);
    void dropDeletedEntry(int index);
    void resyncAfterFailedDelete();
    QString nameText() const;

    EditorConfig m_config;
    QVector<qint32> m_ids;
    QVector<QString> FieldBuffer;
    // Beside their texts: what the masked boxes stood for (a stored value
    // left alone, or the user's).
    QVector<ui::MaskedEdit::State> m_maskedBuffer;
    QVector<FieldColumn> m_fields;
    QVector<QPair<int, QVariant>> m_insertDefaults;
    bool m_rowShown = false;
    bool m_rereadOnCancel = false;  // a save was refused over a row changed meanwhile
};

}  // namespace zendor::forms
