#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace zendor::ui {

// The base of the one-line boxes (the text box and the masked box): what the
// user pastes or drops, a typed character the box has no room for, and the
// context menu are handled here, the same in every box.
//
// A box takes only the plain text of the clipboard, and nothing from a
// clipboard that offers no formats (its owner has gone). A paste turns each
// line break into a blank, and the box's limit cuts between whole
// characters (never between the two halves of an emoji); a drop is a paste
// at the drop point; the context menu's paste entry, the paste keys and a
// middle click (where the platform has a selection) all paste alike.
class OneLineBox : public QLineEdit {
    Q_OBJECT
  public:
    // Pastes the clipboard's plain text as the keys and the menu do.
    void paste();

  protected:
    OneLineBox(QWidget* parent, const QString& name);

    // What the user may fill the box to, pasting or typing; 0: no limit here.
    virtual int limit() const = 0;
    // Runs before a key, a paste or a drop of the user's is handled.
    virtual void userChangeStarts() {}
    // Puts a pasted text in at the caret; by default the beginning that fits.
    virtual void insertPasted(const QString& text);
    // Inserts text at the caret as one line under limit(); whole: a text
    // that does not fit whole is not inserted at all (false).
    bool insertLine(const QString& text, bool whole);

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void pasteFrom(QClipboard::Mode mode);
    // Characters that may still go in at the caret.
    qsizetype room() const;
};

}  // namespace zendor::ui
