#pragma once

#include <QComboBox>

namespace zendor::ui {

// Drop-down list (no typing) with 32-bit item data. click() is raised when
// the user chooses an entry and whenever code sets the list index.
class ComboBox : public QComboBox {
    Q_OBJECT
  public:
    ComboBox(QWidget* parent, const QString& name);
    int addItem(const QString& text);
    // Many entries with their item data at once, in one change of the list.
    void addItems(const QStringList& texts, const QVector<qint32>& data);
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

}  // namespace zendor::ui
