#pragma once

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// The controls the windows are built from. Every control is created with its
// objectName (the name the windows use) and placed in twips by the window.
namespace zendor::ui {

class Button : public QPushButton {
    Q_OBJECT
  public:
    Button(QWidget* parent, const QString& name, const QString& caption);
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

  private:
    QString m_tag;
};

// A label that sizes itself to its caption.
class Label : public QLabel {
    Q_OBJECT
  public:
    Label(QWidget* parent, const QString& name, const QString& caption = {});
    void setCaption(const QString& caption);  // and resizes to fit
};

// Single-line text box with a maximum length. The maximum limits what the
// user types or pastes; a text set from code is kept whole, so a stored text
// longer than the box's maximum is shown and written back uncut (typing may
// then fill the box up to that text's length).
//
// Every box takes only the plain text of the clipboard, and nothing from a
// clipboard that offers no formats (its owner has gone). A paste into a
// one-line box turns each line break into a blank, and the maximum cuts
// between whole characters (never between the two halves of an emoji).
class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    TextBox(QWidget* parent, const QString& name, int maxLength);
    void setText(const QString& text);
    int designMaxLength() const { return m_designMaxLength; }
    // Pastes the clipboard's plain text as the keys and the menu do.
    void paste();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    int limit() const;  // what a paste may fill the box to; 0: no limit
    void pasteFrom(QClipboard::Mode mode);
    int m_designMaxLength;
};

// Multi-line text box with a vertical scroll bar and a maximum length; Tab
// moves the focus on, as in every other box. As in the one-line box, the
// maximum limits typing and pasting only: a longer text set from code is
// kept whole.
class MemoBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    MemoBox(QWidget* parent, const QString& name, int maxLength);
    QString text() const;
    void setText(const QString& text);
    int maxLength() const { return m_maxLength; }

  protected:
    // Typing and pasting stop at the maximum length, between whole
    // characters; a paste takes plain text only (see TextBox).
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    int room() const;  // characters that may still be inserted at the caret
    int limit() const { return qMax(m_maxLength, m_codeLength); }
    void enforceMaxLength();

    int m_maxLength;
    int m_codeLength = 0;     // of the last text set in code
    int m_lastChangeEnd = 0;  // where the latest edit of the document ended
};

// Masked edit box. Without a mask it is a text box with a maximum length. With
// a mask of digit places "9" and literal characters, value() is the characters
// typed into the places, in order, without literals and prompt characters;
// setValue(value) fills the places again (empty clears them). QLineEdit's
// text() is the text with the literals, and not what a window stores: the
// box offers value() and displayText() instead.
// changed() is raised on every change of the text, typed or set in code;
// gotFocus()/lostFocus() on focus changes. Pastes as TextBox does, except
// that without a mask (the number boxes) a paste that does not fit whole is
// refused with a message: the beginning of a number is another number.
//
// A box also knows whether the user has changed it: a value read from the
// file is given with showStored(), and until the user types, pastes, cuts,
// drops or undoes anything in the box (whatever its text then ends as),
// untouchedStored() gives that value back exactly, also where the box could
// not show all of it (a stored text that does not fit the mask).
class MaskedEdit : public QLineEdit {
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
    void paste();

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

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    int limit() const;  // characters the box may hold; 0: the mask decides
    void pasteFrom(QClipboard::Mode mode);
    QString m_mask;
    int m_maxLength;
    int m_codeLength = 0;  // of the last text set in code
    QChar m_prompt;
    QString m_tag;
    bool m_hasFocus = false;  // between gotFocus() and lostFocus()
    std::optional<QVariant> m_stored;
    bool m_edited = false;
    bool m_rejected = false;  // the key, paste or drop being handled found no place
    QString m_lastText;       // the text before the user's change
};

class ListBoxModel;

// The key code keyDown() gives for the Delete key.
inline constexpr int kDeleteKeyCode = 46;

// List box with 32-bit item data. click() is raised on every click on an
// entry (also on the selected one, and before a double click), on selection
// moves by keys, and whenever code sets the list index. Its entries are a
// compact model of its own (the texts and the keys, nothing per entry
// beyond them), so that tens of thousands of entries cost little.
class ListBox : public QListView {
    Q_OBJECT
  public:
    ListBox(QWidget* parent, const QString& name);
    int addItem(const QString& text);  // the new entry's index
    // Fills in one pass; entries beyond DATA get 0.
    void addItems(const QStringList& texts, const QVector<qint32>& data);
    // The same for COUNT entries whose texts TEXT gives in turn, so that a
    // long list is filled without a list of its texts beside it.
    void addItems(int count, const std::function<QString(int)>& text, const QVector<qint32>& data);
    void setItemData(int index, qint32 data);
    qint32 itemData(int index) const;
    int listIndex() const;  // -1 for none
    void setListIndex(int index);
    int listCount() const;
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    void clearList();
    // Removes one entry; like clearList, raises no click.
    void removeEntry(int index);
    // Where the entry is drawn, in the viewport's coordinates.
    QRect entryRect(int index) const;

  signals:
    void click();
    void dblClick();
    void keyDown(int keyCode, Qt::KeyboardModifiers modifiers);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The selected entry stays selected: neither a Ctrl-click nor a click
    // beside the entries takes the selection away.
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

  private:
    ListBoxModel* m_model = nullptr;
    bool m_inMousePress = false;
    bool m_changedInPress = false;
    bool m_quiet = false;  // selection changes made by the list itself raise no click
};

// Drop-down list (no typing) with 32-bit item data. click() is raised when
// the user chooses an entry and whenever code sets the list index.
class ComboBox : public QComboBox {
    Q_OBJECT
  public:
    ComboBox(QWidget* parent, const QString& name);
    int addItem(const QString& text);
    void setItemData(int index, qint32 data);
    qint32 itemData(int index) const;
    int listIndex() const;
    void setListIndex(int index);
    int listCount() const;
    QString text() const;  // of the selected entry
    void clearList();

  signals:
    void click();
};

// Group frame with a heading.
class Frame : public QGroupBox {
    Q_OBJECT
  public:
    Frame(QWidget* parent, const QString& name, const QString& caption);
};

// Panel with a sunken three-dimensional edge (decoration behind controls).
class SunkenPanel : public QFrame {
    Q_OBJECT
  public:
    SunkenPanel(QWidget* parent, const QString& name);
};

// Horizontal line from (x1, y) to (x2, y), twips.
class Line : public QFrame {
    Q_OBJECT
  public:
    Line(QWidget* parent, const QString& name, int x1, int y, int x2);
};

// Picture shown at its own size with a fixed single border.
class Picture : public QLabel {
    Q_OBJECT
  public:
    Picture(QWidget* parent, const QString& name, const QString& resource);
};

// Labels, lines, pictures and panels are drawn on the window itself: every
// box, list and button of the same parent lies over them, in whatever order
// the window creates them. They see to it when they are created; a container
// that takes a control in calls this again. Other controls are left as they
// are.
void keepUnderControls(QWidget* control);

}  // namespace zendor::ui
