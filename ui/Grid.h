#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <QVector>

namespace zendor::ui {

// Cell texts and text colours of a grid; row 0 is the header row.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;     // data rows
    int columnCount(const QModelIndex& parent = {}) const override;  // columns
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Grid coordinates (row 0 = header).
    void setFormatString(const QString& format);
    int rows() const;
    void setRows(int rows);  // header included; at least 1
    int cols() const;
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    QColor foreColor(int row, int col) const;  // invalid = default colour
    void setForeColor(int row, int col, const QColor& color);
    Qt::Alignment alignment(int col) const;
    // Replaces every data row by ROWS (the header stays; grid row r + 1 shows
    // rows[r], missing cells empty, extra ones dropped) and clears the
    // colours: one model reset, no signal per cell.
    void setAll(const QVector<QStringList>& rows);

  private:
    static quint64 cellKey(int dataRow, int col) {
        return (static_cast<quint64>(dataRow) << 32) | static_cast<quint32>(col);
    }
    // Drops the colours of the data rows from FIRST on and of the columns
    // from COLS on.
    void dropColors(int first, int cols);

    QVector<QString> m_headers;
    QVector<Qt::Alignment> m_alignments;
    // The data rows' texts, each row exactly one text a column (a filled
    // grid shares the rows it was given), and the few cells with a colour.
    QVector<QStringList> m_texts;
    QHash<quint64, QColor> m_colors;
};

// Grid with one fixed header row from a format string ("|" between columns,
// ">" right, "<" left) and no fixed column. Row and column are grid
// coordinates: data row r (from 1) shows model row r - 1.
class Grid : public QTableView {
    Q_OBJECT
  public:
    Grid(QWidget* parent, const QString& name, const QString& format, int rows = 2);

    GridModel* gridModel() const { return m_model; }
    int rows() const;
    void setRows(int rows);
    int cols() const;
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    int row() const;  // current row (1 when nothing chosen and a data row exists)
    void setRow(int row);
    int col() const;
    void setCol(int col);
    // Text colour of the current cell.
    void setCellForeColor(const QColor& color);
    // Text colour of the cell at (row, col); the current cell stays.
    void setCellForeColor(int row, int col, const QColor& color);
    // Fills the grid from ROWS in one pass: rows() becomes rows.size() + 1,
    // grid row r shows rows[r - 1], every colour is the default. The current
    // row and column stay (moved into the grid if it shrank) but no row is
    // left selected, so no selection highlight hides a coloured text.
    void fill(const QVector<QStringList>& rows);
    void setColWidthTwips(int col, int twips);
    int colWidthTwips(int col) const;
    // What Ctrl+C copies: the header and the selected rows, or every row
    // when none is selected, a line each with tabs between the cells, so
    // that it pastes into a spreadsheet.
    QString copyText() const;

  signals:
    void dblClick();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Moves the view's current cell to (m_row, m_col) without scrolling.
    void syncViewCurrent();

    GridModel* m_model;
    int m_row = 1;
    int m_col = 0;
    QVector<int> m_colWidthTwips;  // as set, while the column keeps that width
};

}  // namespace zendor::ui
