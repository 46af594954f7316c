#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

#include "data/Database.h"
#include "ui/Window.h"

namespace zendor::forms {

class ProgramWindows;
class Form;

// A record set that belongs to one window: opened while the window loads or
// later, closed and released when the window closes. Other windows reach it
// through the window's public member; once the window has closed it is
// empty, never dangling.
class FormRecordset {
  public:
    explicit FormRecordset(Form& form);
    FormRecordset(const FormRecordset&) = delete;
    FormRecordset& operator=(const FormRecordset&) = delete;

    // Opens the statement on the program's database, closing what was open.
    void open(const QString& sql, const QVariantList& params = {});
    void close();
    data::Recordset* get() const { return m_rs.get(); }
    data::Recordset* operator->() const { return m_rs.get(); }
    data::Recordset& operator*() const { return *m_rs; }
    explicit operator bool() const { return m_rs != nullptr; }

  private:
    std::unique_ptr<data::Recordset> m_rs;
};

// What a window is at design time.
struct FormDesign {
    QString name;
    QString caption;
    int widthTwips = 0;
    int heightTwips = 0;
    ui::WindowStyle style;
};

// The base of every window. The object lives for the whole run, so its public
// members keep their values between showings; its window and controls are
// built anew in their design state at every show and deleted when it closes,
// and its record sets are closed with it. Controls are held in QPointers, so
// that a control of a closed window reads as null instead of dangling.
class Form {
  public:
    Form(ProgramWindows& windows, FormDesign design);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Builds the window over owner, runs its load (engine failures shown)
    // and, when the load succeeded, shows it modally; returns when it has
    // closed, its record sets closed and its controls deleted.
    void Show(QWidget* owner);
    // Builds the window once and shows it without waiting (the main window).
    void ShowModeless();
    // Only the building of ShowModeless, which then just shows the window.
    void BuildModeless();

    ui::Window* window() const { return m_window; }
    const FormDesign& design() const { return m_design; }

  protected:
    // Creates the controls on the new window and connects their handlers.
    virtual void build(ui::Window* window) = 0;
    // The load event; false: the window closes at once without being shown.
    virtual bool load() { return true; }
    // After the window has closed and before its controls are deleted.
    virtual void unload() {}

    // Closes the window from its own button ("Kilép").
    void closeWindow();
    ProgramWindows& programWindows() const { return m_programWindows; }

  private:
    friend class FormRecordset;
    // Builds the window over owner and runs its load; true when it loaded.
    bool open(QWidget* owner);
    void release();

    ProgramWindows& m_programWindows;
    FormDesign m_design;
    QPointer<ui::Window> m_window;
    std::vector<FormRecordset*> m_recordsets;
};

}  // namespace zendor::forms
