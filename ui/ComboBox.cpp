#include "ui/ComboBox.h"

#include <QListView>
#include <QStandardItemModel>

namespace zendor::ui {

ComboBox::ComboBox(QWidget* parent, const QString& name) : QComboBox(parent) {
    setObjectName(name);
    setEditable(false);
    // Neither the size hint nor the pop-up measures every entry.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(view())) {
        list->setUniformItemSizes(true);
    }
    // The list drops down under the box instead of lying over it, which
    // also spares measuring every entry each time it opens.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    connect(this, &QComboBox::activated, this, [this] { emit click(); });
}

int ComboBox::addItem(const QString& text) {
    const bool first = count() == 0;
    QComboBox::addItem(text);
    if (first) {
        // A filled box has no selection until the window or the user makes one.
        setCurrentIndex(-1);
    }
    return count() - 1;
}

void ComboBox::addItems(const QStringList& texts, const QVector<qint32>& data) {
    auto* model = qobject_cast<QStandardItemModel*>(this->model());
    if (model == nullptr || texts.isEmpty()) {
        for (int i = 0; i < texts.size(); ++i) {
            setItemData(addItem(texts[i]), data.value(i));
        }
        return;
    }
    const bool first = count() == 0;
    QList<QStandardItem*> items;
    items.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QStandardItem(texts[i]);
        item->setData(QVariant::fromValue<qint32>(data.value(i)), Qt::UserRole);
        items << item;
    }
    model->invisibleRootItem()->appendRows(items);
    if (first) {
        setCurrentIndex(-1);
    }
}

void ComboBox::setItemData(int index, qint32 data) {
    QComboBox::setItemData(index, QVariant::fromValue<qint32>(data), Qt::UserRole);
}

qint32 ComboBox::itemData(int index) const {
    return QComboBox::itemData(index, Qt::UserRole).value<qint32>();
}

int ComboBox::listIndex() const {
    return currentIndex();
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= count()) {
        return;
    }
    setCurrentIndex(index);
    emit click();
}

int ComboBox::listCount() const {
    return count();
}

QString ComboBox::text() const {
    return currentText();
}

void ComboBox::clearList() {
    clear();
}

}  // namespace zendor::ui
