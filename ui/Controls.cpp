#include "ui/Controls.h"

#include <QValidator>
#include <functional>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/MessageBox.h"
#include "ui/Twips.h"

namespace zendor::ui {

namespace {

constexpr QChar kDigitPlace = QLatin1Char('9');
constexpr const char* kGraphicalProperty = "zendorGraphical";

// Characters that have a meaning of their own in a Qt input mask.
bool isQtMaskMeta(QChar c) {
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    return meta.contains(c);
}

void drawnOnTheWindow(QWidget* control) {
    control->setProperty(kGraphicalProperty, true);
    keepUnderControls(control);
}

// The plain text a paste or a drop offers. A clipboard whose owner has gone
// may list no formats, and reading any other of its formats has crashed the
// toolkit: such a source gives nothing, and rich text is never read.
QString plainTextOf(const QMimeData* source) {
    if (source == nullptr || source->formats().isEmpty() || !source->hasText()) {
        return {};
    }
    return source->text();
}

QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard) {
    return plainTextOf(QGuiApplication::clipboard()->mimeData(mode));
}

// At most n UTF-16 units of text, never ending on the first half of a
// character made of two (an emoji): the file would then hold invalid text.
QString leftWhole(const QString& text, qsizetype n) {
    if (n <= 0) {
        return {};
    }
    if (n >= text.size()) {
        return text;
    }
    if (text[n - 1].isHighSurrogate() && text[n].isLowSurrogate()) {
        --n;
    }
    return text.left(n);
}

// A one-line box holds no line break: each one pasted becomes a blank, so
// the words of the lines stay apart and nothing is lost.
QString oneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Characters that may still go in at the caret of box under limit.
qsizetype roomIn(const QLineEdit* box, int limit) {
    return limit - box->QLineEdit::text().size() + box->selectedText().size();
}

// Pastes text into a one-line box under limit (0: none); whole: text that
// does not fit whole is not pasted (false), otherwise its beginning is.
bool pasteLine(QLineEdit* box, QString text, int limit, bool whole) {
    text = oneLine(text);
    if (limit > 0 && text.size() > roomIn(box, limit)) {
        if (whole) {
            return false;
        }
        text = leftWhole(text, roomIn(box, limit));
    }
    if (!text.isEmpty() || box->hasSelectedText()) {
        box->insert(text);
    }
    return true;
}

// Text a key types: a printable character or one made of two halves (whose
// first half alone does not count as printable).
bool typesText(const QString& typed) {
    return !typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0).isHighSurrogate());
}

// A typed character that would not fit whole (an emoji is two units) is
// not typed at all.
bool typedTooLong(const QLineEdit* box, const QKeyEvent* event, int limit) {
    const QString typed = event->text();
    return limit > 0 && typesText(typed) && typed.size() > 1 && typed.size() > roomIn(box, limit);
}

// The box's own context menu, its paste entry reading the clipboard as the
// keys do.
void showContextMenu(QLineEdit* box, QContextMenuEvent* event, const std::function<void()>& paste) {
    QMenu* menu = box->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, box, paste);
            action->setEnabled(!box->isReadOnly() && !clipboardText().isEmpty());
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The paste keys, and a typed character that would not fit whole; true when
// the key was handled here.
bool lineEditKey(QLineEdit* box, QKeyEvent* event, int limit, const std::function<void()>& paste) {
    if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (!typedTooLong(box, event, limit)) {
        return false;
    }
    event->accept();
    return true;
}

// A drop is a paste at the drop point: its plain text, line breaks as blanks,
// what fits between whole characters.
void dropInto(QLineEdit* box, QDropEvent* event, int limit,
              const std::function<void(QDropEvent*)>& drop) {
    QString text = oneLine(plainTextOf(event->mimeData()));
    if (limit > 0) {
        text = leftWhole(text, limit - box->QLineEdit::text().size());
    }
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    QMimeData clean;
    clean.setText(text);
    QDropEvent copy(event->position(), event->possibleActions(), &clean, event->buttons(),
                    event->modifiers(), event->type());
    copy.setDropAction(event->dropAction());
    drop(&copy);
    event->setDropAction(copy.dropAction());
    event->setAccepted(copy.isAccepted());
}

// A middle click pastes the selection where the platform has one.
bool middleClickPaste(QLineEdit* box, QMouseEvent* event) {
    return event->button() == Qt::MiddleButton && !box->isReadOnly() &&
           QGuiApplication::clipboard()->supportsSelection();
}

}  // namespace

void keepUnderControls(QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || !control->property(kGraphicalProperty).toBool()) {
        return;
    }
    // Siblings are listed from the rearmost up.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling != nullptr && sibling != control && !sibling->isWindow() &&
            !sibling->property(kGraphicalProperty).toBool()) {
            control->stackUnder(sibling);
            return;
        }
    }
}

// ---------------------------------------------------------------- Button

Button::Button(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
    // Enter in a box presses no button: the windows name no default button.
    setAutoDefault(false);
    setDefault(false);
    // A click takes the focus on every platform, so the box left behind
    // sees its lost focus before the click is handled.
    setFocusPolicy(Qt::StrongFocus);
}

// ---------------------------------------------------------------- Label

Label::Label(QWidget* parent, const QString& name, const QString& caption) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setCaption(caption);
    drawnOnTheWindow(this);
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(QWidget* parent, const QString& name, int maxLength)
    : QLineEdit(parent), m_designMaxLength(maxLength) {
    setObjectName(name);
    if (maxLength > 0) {
        setMaxLength(maxLength);
    }
}

void TextBox::setText(const QString& text) {
    if (m_designMaxLength > 0) {
        setMaxLength(qMax(m_designMaxLength, static_cast<int>(text.size())));
    }
    QLineEdit::setText(text);
}

int TextBox::limit() const {
    return m_designMaxLength > 0 ? maxLength() : 0;
}

void TextBox::paste() {
    pasteFrom(QClipboard::Clipboard);
}

void TextBox::pasteFrom(QClipboard::Mode mode) {
    if (!isReadOnly()) {
        pasteLine(this, clipboardText(mode), limit(), false);
    }
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (!lineEditKey(this, event, limit(), [this] { paste(); })) {
        QLineEdit::keyPressEvent(event);
    }
}

void TextBox::dropEvent(QDropEvent* event) {
    dropInto(this, event, limit(), [this](QDropEvent* e) { QLineEdit::dropEvent(e); });
}

void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(this, event, [this] { paste(); });
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    if (middleClickPaste(this, event)) {
        deselect();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- MemoBox

MemoBox::MemoBox(QWidget* parent, const QString& name, int maxLength)
    : QPlainTextEdit(parent), m_maxLength(maxLength) {
    setObjectName(name);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastChangeEnd = position + added; });
    connect(this, &QPlainTextEdit::textChanged, this, &MemoBox::enforceMaxLength);
}

QString MemoBox::text() const {
    return toPlainText();
}

void MemoBox::setText(const QString& text) {
    m_codeLength = static_cast<int>(text.size());
    setPlainText(text);
}

int MemoBox::room() const {
    return limit() - toPlainText().size() + textCursor().selectedText().size();
}

void MemoBox::keyPressEvent(QKeyEvent* event) {
    const bool inserts =
        typesText(event->text()) || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int needed = qMax(1, static_cast<int>(event->text().size()));
    if (m_maxLength > 0 && inserts && !(event->modifiers() & Qt::ControlModifier) &&
        room() < needed) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool MemoBox::canInsertFromMimeData(const QMimeData* source) const {
    return !plainTextOf(source).isEmpty();
}

// A paste or a drop inserts plain text, the beginning that fits. The
// toolkit's own insertion is never called: it reads the other formats of
// the source, which crashes on a clipboard whose owner has gone.
void MemoBox::insertFromMimeData(const QMimeData* source) {
    QString text = plainTextOf(source);
    if (m_maxLength > 0) {
        text = leftWhole(text, room());
    }
    QTextCursor caret = textCursor();
    if (text.isEmpty() && !caret.hasSelection()) {
        return;
    }
    caret.insertText(text);
    setTextCursor(caret);
    ensureCursorVisible();
}

// What the paths above do not see (an input method) is cut from the end of
// the latest insertion, so the text after the caret stays as it was.
void MemoBox::enforceMaxLength() {
    if (m_maxLength <= 0) {
        return;
    }
    const int length = toPlainText().size();
    const int excess = length - limit();
    if (excess <= 0) {
        return;
    }
    const int end = qBound(excess, m_lastChangeEnd, length);
    int start = end - excess;
    // The cut takes both halves of a character made of two.
    const QString plain = toPlainText();
    if (start > 0 && plain[start - 1].isHighSurrogate() && plain[start].isLowSurrogate()) {
        --start;
    }
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

// ---------------------------------------------------------------- MaskedEdit

namespace {

// Refuses what the user types or pastes beyond the maximum length. Text set
// from code is taken whole, so a stored value shown in the box is never cut
// short (and then saved back cut short); typing may then fill the box to that
// text's length.
class TypedLengthValidator : public QValidator {
  public:
    TypedLengthValidator(std::function<int()> limit, QObject* parent)
        : QValidator(parent), m_limit(std::move(limit)) {}
    State validate(QString& input, int&) const override {
        return input.size() <= m_limit() ? Acceptable : Invalid;
    }

  private:
    std::function<int()> m_limit;
};

}  // namespace

MaskedEdit::MaskedEdit(QWidget* parent, const QString& name, int maxLength, const QString& mask,
                       QChar prompt)
    : QLineEdit(parent), m_mask(mask), m_maxLength(maxLength), m_prompt(prompt) {
    setObjectName(name);
    if (m_mask.isEmpty()) {
        if (maxLength > 0) {
            setValidator(new TypedLengthValidator(
                [this, maxLength] { return qMax(maxLength, m_codeLength); }, this));
        }
    } else {
        // The places take optional digits ('0' in Qt's terms), so a partly
        // filled or empty box holds acceptable input and a blank place keeps
        // its prompt character.
        QString qtMask;
        for (QChar c : m_mask) {
            if (c == kDigitPlace) {
                qtMask += QLatin1Char('0');
            } else {
                if (isQtMaskMeta(c)) {
                    qtMask += QLatin1Char('\\');
                }
                qtMask += c;
            }
        }
        setInputMask(qtMask + QLatin1Char(';') + m_prompt);
    }
    // textEdited is raised for the user's changes only, before textChanged,
    // also for a key typed over the same character; but also for a key the
    // mask has no place for, which changed nothing.
    m_lastText = QLineEdit::text();
    connect(this, &QLineEdit::inputRejected, this, [this] { m_rejected = true; });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_edited = m_edited || !m_rejected || text != m_lastText;
        m_rejected = false;
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_lastText = text;
        emit changed();
    });
}

QString MaskedEdit::value() const {
    if (m_mask.isEmpty()) {
        return QLineEdit::text();
    }
    const QString shown = displayText();
    QString value;
    for (int i = 0; i < m_mask.size() && i < shown.size(); ++i) {
        if (m_mask[i] == kDigitPlace && shown[i] != m_prompt && shown[i] != QLatin1Char(' ')) {
            value += shown[i];
        }
    }
    return value;
}

void MaskedEdit::setValue(const QString& value) {
    m_edited = false;
    m_stored.reset();
    rewrite(value);
}

void MaskedEdit::showStored(const QVariant& stored) {
    m_edited = false;
    m_stored = stored;
    rewrite(storedText(stored));
}

QString MaskedEdit::storedText(const QVariant& stored) const {
    return stored.toString();
}

std::optional<QVariant> MaskedEdit::untouchedStored() const {
    return m_edited ? std::nullopt : m_stored;
}

MaskedEdit::State MaskedEdit::state() const {
    return {value(), m_stored, m_edited};
}

void MaskedEdit::restore(const State& state) {
    m_edited = state.edited;
    m_stored = state.stored;
    rewrite(state.value);
}

void MaskedEdit::rewrite(const QString& value) {
    if (m_mask.isEmpty()) {
        m_codeLength = value.size();
        QLineEdit::setText(value);
        return;
    }
    // The digits of the value fill the places in order; the rest stay blank.
    QString shown;
    int next = 0;
    int caret = -1;
    for (QChar c : m_mask) {
        if (c != kDigitPlace) {
            shown += c;
            continue;
        }
        while (next < value.size() && !value[next].isDigit()) {
            ++next;
        }
        if (next < value.size()) {
            shown += value[next++];
        } else {
            if (caret < 0) {
                caret = shown.size();
            }
            shown += m_prompt;
        }
    }
    QLineEdit::setText(shown);
    setCursorPosition(caret < 0 ? shown.size() : caret);
}

int MaskedEdit::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void MaskedEdit::setSelStart(int pos) {
    setCursorPosition(pos);
}

int MaskedEdit::selLength() const {
    return hasSelectedText() ? selectionLength() : 0;
}

void MaskedEdit::setSelLength(int length) {
    const int start = selStart();
    if (length <= 0) {
        setCursorPosition(start);
    } else {
        setSelection(start, length);
    }
}

int MaskedEdit::limit() const {
    return m_mask.isEmpty() && m_maxLength > 0 ? qMax(m_maxLength, m_codeLength) : 0;
}

void MaskedEdit::paste() {
    pasteFrom(QClipboard::Clipboard);
}

void MaskedEdit::pasteFrom(QClipboard::Mode mode) {
    if (isReadOnly()) {
        return;
    }
    m_rejected = false;
    if (!pasteLine(this, clipboardText(mode), limit(), m_mask.isEmpty())) {
        msgBox(QString("A beillesztett szöveg nem fér el a mezőben: legfeljebb %1 karakter "
                       "írható bele.")
                   .arg(limit()));
    }
}

void MaskedEdit::keyPressEvent(QKeyEvent* event) {
    m_rejected = false;
    if (!lineEditKey(this, event, limit(), [this] { paste(); })) {
        QLineEdit::keyPressEvent(event);
    }
}

void MaskedEdit::dropEvent(QDropEvent* event) {
    m_rejected = false;
    dropInto(this, event, limit(), [this](QDropEvent* e) { QLineEdit::dropEvent(e); });
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(this, event, [this] { paste(); });
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (middleClickPaste(this, event)) {
        deselect();
        pasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// A box keeps its focus, in the sense of gotFocus/lostFocus, while a pop-up
// (its context menu) or another window (a message box) is in front.
void MaskedEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!m_hasFocus) {
        m_hasFocus = true;
        emit gotFocus();
    }
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    if (m_hasFocus) {
        m_hasFocus = false;
        emit lostFocus();
    }
}

// ---------------------------------------------------------------- ListBox

// The entries of a ListBox, read-only to the view: their texts one after
// another in one UTF-16 buffer (entry i ends where m_ends[i] says, the next
// one starts there), and their keys. No string or item is kept an entry.
class ListBoxModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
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
        const qint32 from = start(row);
        if (m_ends[row] == from) {
            return QString(QLatin1String(""));  // an empty entry, not a missing one
        }
        return QString(reinterpret_cast<const QChar*>(m_chars.data()) + from, m_ends[row] - from);
    }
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
        if (oldEnds == 0) {
            m_chars.reserve(std::size_t(count) * 16);
            m_ends.reserve(count);
        }
        try {
            for (int i = 0; i < count; ++i) {
                const QStringView text = next(i);
                const auto* utf16 = reinterpret_cast<const char16_t*>(text.utf16());
                m_chars.insert(m_chars.end(), utf16, utf16 + text.size());
                m_ends.append(static_cast<qint32>(m_chars.size()));
            }
        } catch (...) {
            m_chars.resize(oldChars);
            m_ends.resize(oldEnds);
            throw;
        }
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
                m_keys.append(keys.value(i));
            }
        }
        endInsertRows();
    }
    void setText(int row, const QString& text) {
        if (has(row)) {
            const qint32 from = start(row);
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
        size.setWidth(1);
        return size;
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent, const QString& name)
    : QListView(parent), m_model(new ListBoxModel(this)) {
    setObjectName(name);
    setModel(m_model);
    setItemDelegate(new FullWidthEntries(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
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
    if (current.isValid() && selectionModel()->isSelected(current)) {
        return current.row();
    }
    return -1;
}

void ListBox::setListIndex(int index) {
    if (index < -1 || index >= m_model->rowCount()) {
        return;
    }
    m_quiet = true;
    if (index < 0) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(m_model->index(index),
                                          QItemSelectionModel::ClearAndSelect);
    }
    m_quiet = false;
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
    m_quiet = true;
    m_model->remove(index);
    m_quiet = false;
}

QRect ListBox::entryRect(int index) const {
    return m_model->has(index) ? visualRect(m_model->index(index)) : QRect();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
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
        emit click();
    }
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const int code = event->key() == Qt::Key_Delete ? kDeleteKeyCode : event->key();
    QPointer<ListBox> self(this);
    emit keyDown(code, event->modifiers());
    if (self) {
        QListView::keyPressEvent(event);
    }
}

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

// ---------------------------------------------------------------- ComboBox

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

// ---------------------------------------------------------------- decoration

Frame::Frame(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent) {
    setObjectName(name);
}

SunkenPanel::SunkenPanel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setProperty(kGraphicalProperty, true);
    lower();
}

Line::Line(QWidget* parent, const QString& name, int x1, int y, int x2) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    const int left = twipsToPixelsX(x1);
    setGeometry(left, twipsToPixelsY(y), qMax(1, twipsToPixelsX(x2) - left), 2);
    drawnOnTheWindow(this);
}

Picture::Picture(QWidget* parent, const QString& name, const QString& resource) : QLabel(parent) {
    setObjectName(name);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    const QPixmap picture(resource);
    setPixmap(picture);
    resize(picture.size() + QSize(2 * frameWidth(), 2 * frameWidth()));
    drawnOnTheWindow(this);
}

}  // namespace zendor::ui
