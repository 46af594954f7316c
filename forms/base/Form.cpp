/*
 * Runs a window's life: open builds the controls and then loads, the window is shown, and release
 * unloads, closes the record sets and deletes the window. A null m_window means that no window
 * exists, which lets release run twice without harm.
 */
#include "forms/base/Form.h"

#include "shell/Global.h"
#include "shell/Guard.h"

namespace zendor::forms {

FormRecordset::FormRecordset(Form& form) {
    form.m_recordsets.push_back(this);
}

void FormRecordset::open(const QString& sql, const QVariantList& params) {
    close();
    m_rs = shell::AppDatabase->openRecordset(sql, params);
}

void FormRecordset::close() {
    if (m_rs) {
        // Moved out first, so that the member already reads as empty if close throws.
        std::unique_ptr<data::Recordset> rs = std::move(m_rs);
        rs->close();
    }
}

Form::Form(ProgramWindows& windows, FormDesign design)
    : m_programWindows(windows), m_design(std::move(design)) {}

Form::~Form() {
    delete m_window.data();
}

void Form::Show(QWidget* owner) {
    release();
    if (open(owner)) {
        m_window->showModal();
    }
    release();
}

void Form::ShowModeless() {
    BuildModeless();
    if (m_window) {
        m_window->showModeless();
    }
}

void Form::BuildModeless() {
    if (!m_window && !open(nullptr)) {
        release();
    }
}

bool Form::open(QWidget* owner) {
    m_window = new ui::Window(owner, m_design.name, m_design.caption, m_design.widthTwips,
                              m_design.heightTwips, m_design.style);
    build(m_window);
    bool loaded = false;
    // A load that fails inside the guard leaves loaded false, and the caller then releases the
    // window unshown.
    shell::guarded([&] { loaded = load(); });
    return loaded && m_window;
}

void Form::closeWindow() {
    for (FormRecordset* rs : m_recordsets) {
        rs->close();
    }
    if (m_window) {
        m_window->closeWindow();
    }
}

void Form::release() {
    if (!m_window) {
        return;
    }
    // After closeWindow the record sets are already closed, so unload must not rely on them.
    shell::guarded([this] { unload(); });
    for (FormRecordset* rs : m_recordsets) {
        rs->close();
    }
    delete m_window.data();
}

}  // namespace zendor::forms
