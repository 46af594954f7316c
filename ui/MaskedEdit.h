#pragma once

#include <QVariant>
#include <optional>

#include "ui/OneLineBox.h"

namespace zendor::ui {

// Masked edit box. Without a mask it is a text box with a maximum length. With
// a mask of digit places "9" and literal characters, value() is the characters
// typed into the places, in order, without literals and prompt characters;
// setValue(value) fills the places again (empty clears them). QLineEdit's
// text() is the text with the literals, and not what a window stores: the
// box offers value() and displayText() instead.
// changed() is raised on every change of the text, typed or set in code;
// gotFocus()/lostFocus() on focus changes. A box with a mask that gets the
// focus, however it arrives (Tab, Shift+Tab, a click, a shortcut, code),
// has its caret on its first place and nothing selected; coming back from
// another window leaves the caret where it was. Pastes as every one-line box does, except
// that without a mask (the number boxes) a paste that does not fit whole is
// refused with a message: the beginning of a number is another number.
//
// A box also knows whether the user has changed it: a value read from the
// file is given with showStored(), and until the user types, pastes, cuts,
// drops or undoes anything in the box (whatever its text then ends as),
// untouchedStored() gives that value back exactly, also where the box could
// not show all of it (a stored text that does not fit the mask).
class MaskedEdit : public OneLineBox {
    Q_OBJECT
  public:
    MaskedEdit(QWidget* parent, const QString& name, int maxLength, const QString& mask = {},
               QChar prompt = QLatin1Char('_'));
    QString value() const;
    // A value of the window's own (not a stored one); the box counts as not
    // changed by the user.
    void setValue(const QString& value);
    QString text() const = delete;
    void setText(const QString&) = delete;

    // A value read from the file: shown as storedText() writes it.
    void showStored(const QVariant& stored);
    // True once the user has changed the box since its value was last given.
    bool edited() const { return m_edited; }
    // The stored value while the user has not changed the box; none when the
    // box holds a value of the window's own or the user changed it.
    std::optional<QVariant> untouchedStored() const;
    // What the box holds and stands for, for an undo buffer: restore() gives
    // the box back exactly, its stored value and edited state included.
    struct State {
        QString value;
        std::optional<QVariant> stored;
        bool edited = false;
    };
    State state() const;
    void restore(const State& state);

    QString mask() const { return m_mask; }
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    int selStart() const;
    void setSelStart(int pos);  // caret there, nothing selected
    int selLength() const;
    void setSelLength(int length);  // from selStart
    // Puts the focus into the box as a window's check does: a box with a
    // mask gets its caret on its first place, also when the focus was in
    // the box already (the user pressed OK by its key from there).
    void takeFocus();

  signals:
    void changed();
    void gotFocus();
    void lostFocus();

  protected:
    // The text a stored value shows as; by default the value as text.
    virtual QString storedText(const QVariant& stored) const;
    // Writes value into the box and leaves what the box stands for as it was
    // (a box's own rewriting of its text).
    void rewrite(const QString& value);

    // Characters the user may fill the box to; 0: the mask decides.
    int limit() const override;
    void userChangeStarts() override;
    void insertPasted(const QString& text) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // A box with a mask: the caret on the first place, nothing selected.
    void caretToFirstPlace();

    QString m_mask;
    int m_maxLength;
    int m_codeLength = 0;  // of the last text set in code
    QChar m_prompt;
    QString m_tag;
    bool m_hasFocus = false;    // between gotFocus() and lostFocus()
    bool m_clickFocus = false;  // the focus came with a press not yet handled
    std::optional<QVariant> m_stored;
    bool m_edited = false;
    bool m_rejected = false;  // the key, paste or drop being handled found no place
    QString m_lastText;       // the text before the user's change
};

}  // namespace zendor::ui
