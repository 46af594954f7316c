/*
 * Keeps a table of cell texts and a few cell colours and shows it read-only, with a current cell
 * that code can move and read. Callers count the header as row 0, while Qt's model rows start at
 * the first data row, hence the "row - 1" and "+ 1" throughout. Grid holds the current cell itself
 * in m_row and m_col: the view reports its moves through currentChanged, and syncViewCurrent()
 * carries the position the other way. Columns come from the format string, which must be set
 * before rows are added, as a new row gets one text for each column.
 */
#include "ui/Grid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

#include "ui/Twips.h"

namespace zendor::ui {

// ---------------------------------------------------------------- GridModel

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // A stale or foreign index is turned away here, so the subscripts below need no check of their
    // own; they rely on each row holding exactly one text a column.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_texts[index.row()][index.column()];
        case Qt::TextAlignmentRole:
            return static_cast<int>(alignment(index.column()) | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            const auto color = m_colors.constFind(cellKey(index.row(), index.column()));
            // A cell without an entry gives an empty variant, which lets the view paint in its
            // default text colour.
            return color != m_colors.constEnd() ? QVariant(*color) : QVariant();
        }
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_headers[section];
        case Qt::TextAlignmentRole:
            return static_cast<int>(alignment(section) | Qt::AlignVCenter);
        default:
            return {};
    }
}

// "|" separates the columns; a leading ">" aligns a column right, "<" left.
void GridModel::setFormatString(const QString& format) {
    // The format ">No|<Name|City" gives three columns aligned right, left and left. Columns may
    // come or go, so everything runs inside one model reset.
    beginResetModel();
    m_headers.clear();
    m_alignments.clear();
    for (QString part : format.split(QLatin1Char('|'))) {
        Qt::Alignment align = Qt::AlignLeft;
        if (part.startsWith(QLatin1Char('>'))) {
            align = Qt::AlignRight;
            part.remove(0, 1);
        } else if (part.startsWith(QLatin1Char('<'))) {
            part.remove(0, 1);
        }
        m_headers.append(part);
        m_alignments.append(align);
    }
    // Rows already present are cut or padded to the new column count, because data() and text()
    // index them unchecked.
    for (QStringList& row : m_texts) {
        row.resize(m_headers.size());
    }
    dropColors(static_cast<int>(m_texts.size()), static_cast<int>(m_headers.size()));
    endResetModel();
}

int GridModel::rows() const {
    return static_cast<int>(m_texts.size()) + 1;
}

void GridModel::setRows(int rows) {
    // The count includes the header, so 3 means two data rows, and 0 or less is taken as the
    // header alone.
    const int dataRows = qMax(1, rows) - 1;
    const int current = static_cast<int>(m_texts.size());
    if (dataRows > current) {
        beginInsertRows(QModelIndex(), current, dataRows - 1);
        // The new rows are the indexes from current to dataRows - 1, as announced to the view just
        // before; each starts with empty texts.
        m_texts.resize(dataRows, QStringList(m_headers.size()));
        endInsertRows();
    } else if (dataRows < current) {
        beginRemoveRows(QModelIndex(), dataRows, current - 1);
        m_texts.resize(dataRows);
        // Without this, rows added later at the same positions would take on the colours of the
        // removed ones.
        dropColors(dataRows, cols());
        endRemoveRows();
    }
}

int GridModel::cols() const {
    return static_cast<int>(m_headers.size());
}

QString GridModel::text(int row, int col) const {
    if (col < 0 || col >= cols()) {
        return {};
    }
    if (row == 0) {
        return m_headers[col];
    }
    if (row < 1 || row >= rows()) {
        return {};
    }
    return m_texts[row - 1][col];
}

void GridModel::setText(int row, int col, const QString& text) {
    if (col < 0 || col >= cols()) {
        return;
    }
    if (row == 0) {
        // Only the caption changes: a leading ">" or "<" is shown as text here, and the alignment
        // stays.
        m_headers[col] = text;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    if (row < 1 || row >= rows()) {
        return;
    }
    m_texts[row - 1][col] = text;
    const QModelIndex cell = index(row - 1, col);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QColor GridModel::foreColor(int row, int col) const {
    if (row < 1 || row >= rows() || col < 0 || col >= cols()) {
        return {};
    }
    return m_colors.value(cellKey(row - 1, col));
}

void GridModel::setForeColor(int row, int col, const QColor& color) {
    if (row < 1 || row >= rows() || col < 0 || col >= cols()) {
        return;
    }
    // An invalid colour means the default, so its entry is removed and the hash holds coloured
    // cells only.
    if (color.isValid()) {
        m_colors.insert(cellKey(row - 1, col), color);
    } else {
        m_colors.remove(cellKey(row - 1, col));
    }
    const QModelIndex cell = index(row - 1, col);
    emit dataChanged(cell, cell, {Qt::ForegroundRole});
}

void GridModel::setAll(const QVector<QStringList>& rows) {
    beginResetModel();
    const qsizetype columns = m_headers.size();
    // This shares the caller's rows. Walking m_texts by reference would detach it, so the lengths
    // are tested on the parameter first and m_texts is touched only if some row does not fit.
    m_texts = rows;
    const auto fits = [columns](const QStringList& texts) { return texts.size() == columns; };
    if (!std::all_of(rows.cbegin(), rows.cend(), fits)) {
        for (QStringList& texts : m_texts) {
            texts.resize(columns);
        }
    }
    m_colors.clear();
    endResetModel();
}

void GridModel::dropColors(int first, int cols) {
    for (auto it = m_colors.begin(); it != m_colors.end();) {
        // The key holds the data row in its upper 32 bits and the column in the lower ones: row 2,
        // column 3 is 0x200000003, which splits back into 2 and 3. erase() returns the next entry,
        // so the walk can go on while it removes.
        const int row = static_cast<int>(it.key() >> 32);
        const int col = static_cast<int>(it.key() & 0xffffffffu);
        it = row >= first || col >= cols ? m_colors.erase(it) : std::next(it);
    }
}

Qt::Alignment GridModel::alignment(int col) const {
    return col >= 0 && col < m_alignments.size() ? m_alignments[col] : Qt::AlignLeft;
}

// ---------------------------------------------------------------- Grid

Grid::Grid(QWidget* parent, const QString& name, const QString& format, int rows)
    : QTableView(parent), m_model(new GridModel(this)) {
    setObjectName(name);
    m_model->setFormatString(format);
    m_model->setRows(rows);
    // setModel() creates the selection model that the connection below listens to, so it has to
    // come first.
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(qMax(fontMetrics().height() + 4, twipsToPixelsY(240)));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    // Several rows may be selected for copying; the current cell stays one.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control of the window instead of the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // When the view has no current cell, the last position is kept, so that code can
                // still read it.
                if (current.isValid()) {
                    m_row = current.row() + 1;
                    m_col = current.column();
                }
            });
}

int Grid::rows() const {
    return m_model->rows();
}

void Grid::setRows(int rows) {
    m_model->setRows(rows);
}

int Grid::cols() const {
    return m_model->cols();
}

QString Grid::textMatrix(int row, int col) const {
    return m_model->text(row, col);
}

void Grid::setTextMatrix(int row, int col, const QString& text) {
    m_model->setText(row, col, text);
}

int Grid::row() const {
    // The stored row is clamped on reading: with m_row 5 and rows() 3 this gives 2, and with the
    // header alone 0.
    return qBound(0, m_row, rows() - 1);
}

void Grid::setRow(int row) {
    // Row 0 is accepted and stored, although the view cannot make the header its current cell.
    if (row < 0 || row >= rows()) {
        return;
    }
    m_row = row;
    syncViewCurrent();
}

int Grid::col() const {
    // Without columns the upper limit would be -1, below the lower one; qMax keeps the range
    // valid.
    return qBound(0, m_col, qMax(0, cols() - 1));
}

void Grid::setCol(int col) {
    if (col < 0 || col >= cols()) {
        return;
    }
    m_col = col;
    syncViewCurrent();
}

void Grid::setCellForeColor(const QColor& color) {
    m_model->setForeColor(row(), col(), color);
}

void Grid::setCellForeColor(int row, int col, const QColor& color) {
    m_model->setForeColor(row, col, color);
}

void Grid::fill(const QVector<QStringList>& rows) {
    m_model->setAll(rows);  // the reset clears the view's selection
    // row() already clamps to the new size: with m_row 8 and three new rows, r is 3. With no rows
    // r is 0, and m_row goes to 1 so that the first data row is current once there is one.
    const int r = row();
    m_row = qMax(1, r);
    if (r >= 1) {
        // Keyboard moves go on from the current cell, which is not selected.
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(m_model->index(r - 1, col()),
                                          QItemSelectionModel::NoUpdate);
        setAutoScroll(scroll);
    }
}

void Grid::setColWidthTwips(int col, int twips) {
    if (col < 0 || col >= cols()) {
        return;
    }
    if (m_colWidthTwips.size() < cols()) {
        // Columns whose width was never set hold -1.
        m_colWidthTwips.resize(cols(), -1);
    }
    m_colWidthTwips[col] = twips;
    setColumnWidth(col, twipsToPixelsX(twips));
}

int Grid::colWidthTwips(int col) const {
    if (col < 0 || col >= cols()) {
        return 0;
    }
    const int pixels = columnWidth(col);
    // Whole pixels cannot hold every twip value: at 15 twips a pixel, 1000 twips fall between two
    // pixels and would not come back as 1000. The value set is returned while the column still has
    // the width it leads to; after the user drags the column, the width is worked out from the
    // pixels.
    if (col < m_colWidthTwips.size() && m_colWidthTwips[col] >= 0 &&
        twipsToPixelsX(m_colWidthTwips[col]) == pixels) {
        return m_colWidthTwips[col];
    }
    return qRound(pixels * twipsPerPixelX());
}

void Grid::syncViewCurrent() {
    const int r = row();
    if (r < 1) {
        return;
    }
    // Cells addressed from code are not scrolled into view.
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    // This fires currentChanged, which writes the clamped position back to m_row and m_col.
    selectionModel()->setCurrentIndex(
        m_model->index(r - 1, col()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setAutoScroll(scroll);
}

QString Grid::copyText() const {
    // A tab or a line break inside a cell would split it in the spreadsheet.
    const auto cellText = [](QString text) {
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    QVector<int> rowsToCopy;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rowsToCopy.append(index.row() + 1);
    }
    // The selection model gives the rows in no promised order, so they are sorted into the order
    // on screen.
    std::sort(rowsToCopy.begin(), rowsToCopy.end());
    if (rowsToCopy.isEmpty()) {
        for (int r = 1; r < rows(); ++r) {
            rowsToCopy.append(r);
        }
    }
    QStringList lines;
    lines.reserve(rowsToCopy.size() + 1);
    // The header joins after the sort and the test for an empty selection, which it would
    // otherwise defeat: selected rows 3 and 1 are copied as 0, 1, 3.
    rowsToCopy.prepend(0);
    for (int r : rowsToCopy) {
        QStringList cells;
        for (int c = 0; c < cols(); ++c) {
            cells.append(cellText(textMatrix(r, c)));
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void Grid::keyPressEvent(QKeyEvent* event) {
    // Handled before the base class, which would copy the text of the current cell alone.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(copyText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
    // The hit is tested before the base handler runs, since a slot called from there may change
    // the rows or delete the grid; the QPointer guards against the latter.
    const bool onCell = indexAt(event->position().toPoint()).isValid();
    QPointer<Grid> self(this);
    QTableView::mouseDoubleClickEvent(event);
    if (self && onCell) {
        emit dblClick();
    }
}

}  // namespace zendor::ui
