/*
 * Shows a single-selection list over a compact model and turns selection changes into click(). The
 * model keeps texts, end offsets and keys in three parallel buffers that have to change together,
 * and ListBox reaches them only through its methods. While code alters entries or the selection,
 * m_quiet holds back the click that the selection change would cause; setListIndex() then sends
 * one itself. During a mouse press the change is only noted in m_changedInPress, so that one press
 * gives at most one click() from here, after the view has finished with it.
 */
#include "ui/ListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

namespace zendor::ui {

// The entries of a ListBox, read-only to the view: their texts one after
// another in one UTF-16 buffer (entry i ends where m_ends[i] says, the next
// one starts there), and their keys. No string or item is kept an entry.
class ListBoxModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The keys decide the row count, so entries exist for the view only once their keys are
        // in.
        return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index,
                        CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return text(index.row());
            case Qt::UserRole:
                return QVariant::fromValue<qint32>(m_keys[index.row()]);
            default:
                return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    bool has(int row) const { return row >= 0 && row < m_keys.size(); }
    QString text(int row) const {
        if (!has(row)) {
            return QString();
        }
        // For the texts "ab", "" and "cde", m_ends is 2, 2, 5: entry 2 starts at 2 and has 3
        // units, while entry 1 starts and ends at 2 and is empty. The result is a copy, so later
        // changes to the buffer do not touch it.
        const qint32 from = start(row);
        if (m_ends[row] == from) {
            return QString(QLatin1String(""));  // an empty entry, not a missing one
        }
        return QString(reinterpret_cast<const QChar*>(m_chars.data()) + from, m_ends[row] - from);
    }
    // A row out of range gives 0, which cannot be told from an entry whose key is 0.
    qint32 key(int row) const { return has(row) ? m_keys[row] : 0; }

    // Appends COUNT entries, each text given by NEXT in turn; keys missing
    // from KEYS are 0. A failure in NEXT leaves the entries as they were.
    void append(int count, const std::function<QStringView(int)>& next,
                const QVector<qint32>& keys) {
        if (count <= 0) {
            return;
        }
        // The texts go in before the rows count (rowCount() reads the keys).
        const std::size_t oldChars = m_chars.size();
        const qsizetype oldEnds = m_ends.size();
        // The first fill reserves 16 units an entry as a guess; later calls leave growth to the
        // containers.
        if (oldEnds == 0) {
            m_chars.reserve(std::size_t(count) * 16);
            m_ends.reserve(count);
        }
        try {
            for (int i = 0; i < count; ++i) {
                // The view need only stay valid until the insert below has copied it, so NEXT may
                // reuse one buffer for every call.
                const QStringView text = next(i);
                const auto* utf16 = reinterpret_cast<const char16_t*>(text.utf16());
                m_chars.insert(m_chars.end(), utf16, utf16 + text.size());
                m_ends.append(static_cast<qint32>(m_chars.size()));
            }
        } catch (...) {
            // Both buffers go back to their old lengths. The keys were not touched yet and no row
            // was announced, so the view notices nothing.
            m_chars.resize(oldChars);
            m_ends.resize(oldEnds);
            throw;
        }
        // Gives spare room back if it exceeds a quarter of the text: 1000 entries reserve 16000
        // units, and with 5000 used the limit is 6250, so the buffer shrinks; with 14000 used the
        // limit is 17500 and it stays.
        if (oldEnds == 0 && m_chars.capacity() > m_chars.size() + m_chars.size() / 4) {
            m_chars.shrink_to_fit();
        }
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + count - 1);
        if (m_keys.isEmpty() && keys.size() == count) {
            m_keys = keys;  // shared with the caller's
        } else {
            m_keys.reserve(m_keys.size() + count);
            for (int i = 0; i < count; ++i) {
                // value() gives 0 past the end of KEYS, and keys beyond COUNT are ignored.
                m_keys.append(keys.value(i));
            }
        }
        endInsertRows();
    }
    void setText(int row, const QString& text) {
        if (has(row)) {
            const qint32 from = start(row);
            // Replacing "ab" by "abcd" gives 2, and the end of this entry and of all later ones
            // moves by that much. The old end is still needed for the erase, so the ends are
            // shifted last.
            const qint32 delta = static_cast<qint32>(text.size()) - (m_ends[row] - from);
            const auto* utf16 = reinterpret_cast<const char16_t*>(text.utf16());
            m_chars.erase(m_chars.begin() + from, m_chars.begin() + m_ends[row]);
            m_chars.insert(m_chars.begin() + from, utf16, utf16 + text.size());
            for (qsizetype i = row; i < m_ends.size(); ++i) {
                m_ends[i] += delta;
            }
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
        }
    }
    void setKey(int row, qint32 key) {
        if (has(row)) {
            m_keys[row] = key;
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {Qt::UserRole});
        }
    }
    void remove(int row) {
        if (has(row)) {
            beginRemoveRows(QModelIndex(), row, row);
            // Start and length are read before the entry's end is removed. After removeAt() the
            // same index names the following entry, so the loop starts there and moves the rest
            // back.
            const qint32 from = start(row);
            const qint32 length = m_ends[row] - from;
            m_chars.erase(m_chars.begin() + from, m_chars.begin() + from + length);
            m_ends.removeAt(row);
            for (qsizetype i = row; i < m_ends.size(); ++i) {
                m_ends[i] -= length;
            }
            m_keys.removeAt(row);
            endRemoveRows();
        }
    }
    void clear() {
        beginResetModel();
        m_chars = {};
        m_ends = {};
        m_keys = {};
        endResetModel();
    }

  private:
    // The first entry has no predecessor to end before it. The row must exist.
    qint32 start(int row) const { return row == 0 ? 0 : m_ends[row - 1]; }

    std::vector<char16_t> m_chars;
    QVector<qint32> m_ends;
    QVector<qint32> m_keys;
};

namespace {

// The entries ask for no width of their own: the list lays each one out as
// wide as its visible area, so that a name too long for the list ends in "…"
// at its edge in every list alike, whichever entry comes first (the entries'
// common size is taken from the first) and with or without a scroll bar.
class FullWidthEntries : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the height of the base hint is used.
        size.setWidth(1);
        return size;
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent, const QString& name)
    : QListView(parent), m_model(new ListBoxModel(this)) {
    setObjectName(name);
    // The selection model used by the connection below comes into being here.
    setModel(m_model);
    setItemDelegate(new FullWidthEntries(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Entries are laid out again when the list is resized, so they keep following its width.
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One size serves for all entries, so a long list is not measured entry by entry.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // What passes both tests is a change by the user outside a mouse press, such as an arrow
        // key, and is reported at once.
        if (m_quiet) {
            return;
        }
        if (m_inMousePress) {
            m_changedInPress = true;
            return;
        }
        emit click();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit dblClick(); });
}

int ListBox::addItem(const QString& text) {
    m_model->append(1, [&](int) { return QStringView(text); }, {});
    return m_model->rowCount() - 1;
}

void ListBox::addItems(const QStringList& texts, const QVector<qint32>& data) {
    addItems(
        static_cast<int>(texts.size()), [&](int i) { return QString(texts[i]); }, data);
}

void ListBox::addItems(int count, const std::function<QString(int)>& text,
                       const QVector<qint32>& data) {
    m_quiet = true;
    // Keeps each text alive after the lambda returns; a view of a string local to the lambda would
    // dangle before append() copied it.
    QString current;
    try {
        m_model->append(
            count,
            [&](int i) {
                current = text(i);
                return QStringView(current);
            },
            data);
    } catch (...) {
        // The flag must be reset on failure too, or later selection changes would never give a
        // click.
        m_quiet = false;
        throw;
    }
    m_quiet = false;
}

void ListBox::setItemData(int index, qint32 data) {
    m_model->setKey(index, data);
}

qint32 ListBox::itemData(int index) const {
    return m_model->key(index);
}

int ListBox::listIndex() const {
    const QModelIndex current = currentIndex();
    // An entry can be current without being selected, and such an entry counts as none: -1.
    if (current.isValid() && selectionModel()->isSelected(current)) {
        return current.row();
    }
    return -1;
}

void ListBox::setListIndex(int index) {
    // -1 is allowed and takes the selection away; other values out of range change nothing and
    // send no click.
    if (index < -1 || index >= m_model->rowCount()) {
        return;
    }
    m_quiet = true;
    if (index < 0) {
        clearSelection();
        // clearSelection() leaves the current entry in place, so it is reset separately.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(m_model->index(index),
                                          QItemSelectionModel::ClearAndSelect);
    }
    m_quiet = false;
    // Sent even if the entry was selected before, when the selection model would report no change.
    // It comes after m_quiet is reset, so that a slot finds the list working normally.
    emit click();
}

int ListBox::listCount() const {
    return m_model->rowCount();
}

QString ListBox::itemText(int index) const {
    return m_model->text(index);
}

void ListBox::setItemText(int index, const QString& text) {
    m_model->setText(index, text);
}

void ListBox::clearList() {
    m_quiet = true;
    m_model->clear();
    m_quiet = false;
}

void ListBox::removeEntry(int index) {
    // Removing the selected entry alters the selection without a click(), so the caller has to
    // read listIndex() again if it matters.
    m_quiet = true;
    m_model->remove(index);
    m_quiet = false;
}

QRect ListBox::entryRect(int index) const {
    return m_model->has(index) ? visualRect(m_model->index(index)) : QRect();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    // Looked up before the base handler, whose slots may change the entries or delete the list.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    QPointer<ListBox> self(this);
    m_inMousePress = true;
    m_changedInPress = false;
    QListView::mousePressEvent(event);
    if (!self) {
        return;
    }
    m_inMousePress = false;
    // A press on an entry is a click even when it was selected already.
    if (m_changedInPress || (pressed.isValid() && event->button() == Qt::LeftButton)) {
        // A press on an unselected entry gets here through m_changedInPress, a left press on the
        // selected one through the second test. A right press on the selected entry changes
        // nothing and gives no click.
        emit click();
    }
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    // Delete is reported as kDeleteKeyCode, every other key by its Qt code.
    const int code = event->key() == Qt::Key_Delete ? kDeleteKeyCode : event->key();
    QPointer<ListBox> self(this);
    // Slots hear of the key before the view acts on it, and may delete the list; otherwise the
    // view still handles the key.
    emit keyDown(code, event->modifiers());
    if (self) {
        QListView::keyPressEvent(event);
    }
}

// Keeps the user from emptying the selection with the mouse. A press beside the entries leaves it
// alone, and Ctrl+click on the selected entry, which the base class answers with Deselect, selects
// it again. setListIndex(-1) does not pass through here and can still clear it.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags & QItemSelectionModel::Deselect) {
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return flags;
}

}  // namespace zendor::ui
