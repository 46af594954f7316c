#pragma once

#include <QListView>
#include <QStringList>
#include <QVector>
#include <functional>

namespace zendor::ui {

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

}  // namespace zendor::ui
