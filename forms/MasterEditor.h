#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <memory>

#include "data/Database.h"
#include "ui/Controls.h"
#include "ui/Window.h"

namespace zendor::forms {

class Forms;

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

// The editor cycle of the five master-data editors: browse the rows in a
// list, enter a new row, edit the selected one, cancel or confirm, delete.
// The object lives for the whole run; its window and controls are built anew
// at every showing.
class MasterEditor {
  public:
    MasterEditor(Forms& forms, EditorConfig config);
    virtual ~MasterEditor();
    MasterEditor(const MasterEditor&) = delete;
    MasterEditor& operator=(const MasterEditor&) = delete;

    // Shows the editor modally over owner; returns when it has closed.
    void Show(QWidget* owner);

    ui::Window* window() const { return m_window; }
    const EditorConfig& config() const { return m_config; }

    // Common controls, valid while the window is shown.
    ui::ListBox* list = nullptr;
    ui::Label* listHeading = nullptr;
    ui::Button* cmdUj = nullptr;
    ui::Button* cmdOK = nullptr;
    ui::Button* cmdMegsem = nullptr;
    ui::Button* cmdKilep = nullptr;
    ui::Button* cmdHelp = nullptr;
    ui::SunkenPanel* Image1 = nullptr;
    ui::SunkenPanel* Image2 = nullptr;

  protected:
    // --- what each editor gives ---
    // Creates the edit controls on the window, top to bottom.
    virtual void buildFields(QWidget* window) = 0;
    // The edit controls, in the order of the undo buffer.
    virtual QVector<QWidget*> fieldControls() const = 0;
    // The control that takes the focus when editing starts.
    virtual QWidget* nameBox() const = 0;
    // Buttons that act on the selected row; disabled while editing or empty.
    virtual QVector<ui::Button*> sideButtons() const { return {}; }
    // Load steps before the record set opens; false: the window does not open.
    virtual bool beforeLoad() { return true; }
    // The list position FillList selects.
    virtual int entryToSelect() const { return 0; }
    // Copies the current row into the controls.
    virtual void showRow(data::Recordset& rs) = 0;
    // The checks, in order; at the first failure: fail(message, control).
    virtual bool ValidateFields() = 0;
    // Writes the controls into the row being edited or added.
    virtual void writeRow(data::Recordset& rs, bool inserting) = 0;
    // Blanks the controls; by default every text box empty, entry 0 of
    // every combo, numeric boxes "0" and other masked boxes empty.
    virtual void ClearFields();

    // --- shared pieces ---
    bool fail(const QString& message, QWidget* control);
    // Empty once its blanks (spaces) are trimmed; a tab or a line break is text.
    static bool isBlank(const QString& text);
    // A check that the box holds more than blanks; fails with message.
    bool required(QLineEdit* box, const QString& message);
    // A masked box holding a number: normalised on losing the focus, never
    // left reading 0 in any other form than "0".
    void addNumericBox(ui::MaskedEdit* box, bool caretToStartOnFocus);
    bool isNumericBox(const QWidget* control) const;
    data::Recordset& recordset() const { return *m_rs; }
    Forms& forms() const { return m_forms; }
    // The keys of the list entries in list order, as FillList found them.
    const QVector<qint32>& listKeys() const { return m_ids; }
    std::unique_ptr<data::Recordset> m_rs;

    // --- the cycle ---
    void FillList();
    void EnableEditing(bool flag);
    void SaveFields();
    void RestoreFields();
    void InsertRecord();
    void UpdateRecord();
    void listClick();
    void listDblClick();
    void listKeyDown(int keyCode);
    void newClick();
    void okClick();
    void cancelClick();
    void exitClick();

  private:
    void build(QWidget* owner);
    bool load();
    void deleteSelected();
    void resyncAfterFailedDelete();
    void numericChanged(ui::MaskedEdit* box);
    QString nameText() const;

    Forms& m_forms;
    EditorConfig m_config;
    QPointer<ui::Window> m_window;
    QVector<qint32> m_ids;
    QVector<QString> FieldBuffer;
    struct NumericBox {
        ui::MaskedEdit* box;
        bool reentered;
    };
    QVector<NumericBox> m_numeric;
};

}  // namespace zendor::forms
