/*
 * Looks up a lot and shows the tables of its trace stacked in a single grid, which can then be
 * printed. ShowLot stores the lot before the window opens, load puts it in the box and traces it
 * at once, and the button or Enter traces whatever is typed later. The result stays in m_trace,
 * which print passes on as it is, so the printout matches the grid even if the box was edited
 * since.
 */
#include "forms/frmSarzsKovetes.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <algorithm>

#include "app/LotTrace.h"
#include "data/Transaction.h"
#include "forms/ProgramWindows.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

namespace {

constexpr int kWidth = 11415;
constexpr int kColumns = 6;  // the widest of the trace's tables

}  // namespace

frmSarzsKovetes::frmSarzsKovetes(ProgramWindows& windows)
    : Form(windows, FormDesign{"frmSarzsKovetes", "Sarzs nyomon követése", kWidth, 7305, {}}) {}

void frmSarzsKovetes::ShowLot(QWidget* owner, const QString& lot) {
    Sarzs = lot;
    Show(owner);
}

void frmSarzsKovetes::build(ui::Window* w) {
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, kWidth - 180, 6705);
    Label1 = new ui::Label(w, "Label1", "Sarzs:");
    ui::moveTwips(Label1, 180, 270);
    txtSarzs = new ui::TextBox(w, "txtSarzs", 50);
    ui::placeTwips(txtSarzs, 1080, 240, 2400, 285);
    cmdKeres = new ui::Button(w, "cmdKeres", "Keresés");
    ui::placeTwips(cmdKeres, 3600, 240, 1005, 285);
    // The trace's tables one under the other, each with its caption and
    // headings in rows of their own.
    fxgKovetes = new ui::Grid(w, "fxgKovetes", QString("<|").repeated(kColumns - 1) + "<", 2);
    ui::placeTwips(fxgKovetes, 180, 690, kWidth - 360, 5985);
    for (int c = 0; c < kColumns; ++c) {
        fxgKovetes->setColWidthTwips(c, c == 0 ? 2400 : 1700);
    }
    // The tables' own headings stand in rows of the grid.
    fxgKovetes->horizontalHeader()->hide();
    cmdKilep = new ui::Button(w, "cmdKilep", "Kilép");
    ui::placeTwips(cmdKilep, 90, 6930, 915, 285);
    Image1->lower();
    on(cmdKeres, &QPushButton::clicked, [this] { trace(); });
    on(txtSarzs, &QLineEdit::returnPressed, [this] { trace(); });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
    on(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), w), &QShortcut::activated,
       [this] { print(); });
}

bool frmSarzsKovetes::load() {
    txtSarzs->setText(Sarzs);
    // Opened without a lot, the window just waits for input; calling trace here would greet the
    // user with its message about the empty box.
    if (!Sarzs.isEmpty()) {
        trace();
    }
    return true;
}

// With Sarzs cleared, a later plain Show starts with an empty box instead of the previous lot.
void frmSarzsKovetes::unload() {
    m_trace = {};
    Sarzs.clear();
}

void frmSarzsKovetes::trace() {
    const QString lot = txtSarzs->text().trimmed();
    if (lot.isEmpty()) {
        ui::msgBox("Adja meg a keresett sarzsszámot!");
        txtSarzs->setFocus();
        return;
    }
    data::Database& db = *shell::AppDatabase;
    // One snapshot, so both directions read the ledger as it stood at once.
    data::Transaction snapshot(db, data::TransactionKind::Read);
    app::Printout found = app::production::lotTrace(db, lot, QDate::currentDate());
    // Ended before any message box below, so the read transaction is not held open while the user
    // reads it.
    snapshot.commit();
    // The old result goes before the new one is judged: when nothing is found, grid and m_trace
    // are both empty, and print refuses rather than printing the previous lot.
    m_trace = {};
    fxgKovetes->fill({});
    fxgKovetes->setRows(2);
    if (found.tables.isEmpty()) {
        ui::msgBox("Egyetlen véglegesített bizonylat sem említi a(z) '" + lot + "' sarzsot.",
                   ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
        txtSarzs->setFocus();
        return;
    }
    m_trace = std::move(found);
    QVector<QStringList> rows;
    QVector<int> captions;
    QVector<int> headings;
    for (const app::PrintTable& t : m_trace.tables) {
        // A blank row parts each table from the one before. If the first of two tables has 2 data
        // rows, the rows are 0 caption, 1 headings, 2 and 3 data, 4 blank, 5 caption, 6 headings,
        // so captions holds 0 and 5, headings 1 and 6.
        if (!rows.isEmpty()) {
            rows << QStringList();
        }
        captions << static_cast<int>(rows.size());
        rows << QStringList{t.caption};
        headings << static_cast<int>(rows.size());
        QStringList names;
        for (const app::PrintColumn& c : t.columns) {
            names << c.heading;
        }
        rows << names;
        if (t.rows.isEmpty()) {
            rows << QStringList{t.emptyText};
        }
        rows += t.rows;
    }
    // Captions fall on different rows from trace to trace; a span left from the last one could
    // hide all but the first cell of a data row.
    fxgKovetes->clearSpans();
    fxgKovetes->fill(rows);
    // A caption runs across the grid; each column is as wide as its widest
    // heading or value, so that nothing is cut.
    QVector<int> widths(fxgKovetes->cols(), 0);
    const QFontMetrics metrics = fxgKovetes->fontMetrics();
    for (int r = 0; r < rows.size(); ++r) {
        if (captions.contains(r)) {
            fxgKovetes->setSpan(r, 0, 1, fxgKovetes->cols());
            continue;
        }
        // Rows can be shorter than the grid: a blank one has no cells, an empty table's text has
        // one. The 12 pixels are a margin, so a widest text of 90 gives a column of 102.
        for (int c = 0; c < rows[r].size() && c < widths.size(); ++c) {
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(rows[r][c]) + 12);
        }
    }
    // A column without any text still gets 40 pixels. These widths replace the ones set in build.
    for (int c = 0; c < widths.size(); ++c) {
        fxgKovetes->setColumnWidth(c, std::max(widths[c], 40));
    }
    const QColor caption(0, 0, 128);
    const QColor heading(128, 128, 128);
    for (int c = 0; c < fxgKovetes->cols(); ++c) {
        for (int r : captions) {
            // setSpan above counts from the first data row, while the colour calls count the
            // hidden heading row too: the caption at index 5 is coloured as row 6.
            fxgKovetes->setCellForeColor(r + 1, c, caption);
        }
        for (int r : headings) {
            fxgKovetes->setCellForeColor(r + 1, c, heading);
        }
    }
}

void frmSarzsKovetes::print() {
    if (m_trace.tables.isEmpty()) {
        ui::msgBox("Nincs mit nyomtatni: előbb keressen rá egy sarzsra!");
        txtSarzs->setFocus();
        return;
    }
    ui::printPrintout(m_trace, window());
}

}  // namespace zendor::forms
