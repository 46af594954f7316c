#include "forms/frmBevKimKesz.h"

#include <QKeySequence>
#include <QShortcut>

#include "forms/ProgramWindows.h"
#include "forms/base/DateBoxes.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

namespace {

// The window's width, twips: its widest grid (the period's, every heading
// whole) shown beside the vertical scroll bar.
constexpr int kWidth = 13900;

}  // namespace

frmKeszKimutatas::frmKeszKimutatas(ProgramWindows& windows, app::ProductionStatement statement)
    : Form(windows, FormDesign{app::productionStatementLayout(statement).formName,
                               app::productionStatementLayout(statement).caption,
                               kWidth,
                               7305,
                               {}}),
      m_statement(statement) {}

frmBevKimKeszKesz::frmBevKimKeszKesz(ProgramWindows& windows)
    : frmKeszKimutatas(windows, app::ProductionStatement::ByProduct) {}
frmBevKimKeszIdo::frmBevKimKeszIdo(ProgramWindows& windows)
    : frmKeszKimutatas(windows, app::ProductionStatement::Period) {}

void frmKeszKimutatas::build(ui::Window* w) {
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, kWidth - 180, 6705);
    lblTitle = ui::titleLabel(w, "lblTitle", layout().title, kWidth, 270);
    Label1 = new ui::Label(w, "Label1", "Időszak:");
    ui::moveTwips(Label1, 180, 660);
    mebTol = dateBox(w, "mebTol", 1080, 630);
    mebIg = dateBox(w, "mebIg", 2385, 630);
    cmdListaz = new ui::Button(w, "cmdListaz", "Listáz");
    ui::placeTwips(cmdListaz, 3690, 630, 1005, 285);
    fxgKimutatas = new ui::Grid(w, "fxgKimutatas", layout().format, 2);
    ui::placeTwips(fxgKimutatas, 180, 1080, kWidth - 360, 5595);
    cmdKilep = new ui::Button(w, "cmdKilep", "Kilép");
    ui::placeTwips(cmdKilep, 90, 6930, 915, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, kWidth - 1005, 6930, 915, 285);
    Image1->lower();
    for (int c = 0; c < layout().colWidths.size(); ++c) {
        fxgKimutatas->setColWidthTwips(c, layout().colWidths[c]);
    }
    on(cmdListaz, &QPushButton::clicked, [this] {
        if (const auto period = typedPeriod(mebTol, mebIg)) {
            Tol = period->first;
            Ig = period->second;
            fill();
        }
    });
    on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
    on(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), w), &QShortcut::activated,
       [this] { print(); });
}

bool frmKeszKimutatas::load() {
    if (!Tol.isValid() || !Ig.isValid()) {
        const QDate today = QDate::currentDate();
        Tol = QDate(today.year(), today.month(), 1);
        Ig = today;
    }
    mebTol->setValue(Tol.toString("yyyyMMdd"));
    mebIg->setValue(Ig.toString("yyyyMMdd"));
    fill();
    return true;
}

void frmKeszKimutatas::unload() {
    m_shown.clear();
}

// The statement read in one pass; the rows heading a product or totalling
// the statement in the heads' colour.
void frmKeszKimutatas::fill() {
    const app::StatementRows rows =
        app::productionStatementRows(*shell::AppDatabase, m_statement, Tol, Ig);
    m_shown = rows.cells;
    m_from = Tol;
    m_to = Ig;
    fxgKimutatas->fill(m_shown);
    if (m_shown.isEmpty()) {
        fxgKimutatas->setRows(2);
        ui::msgBox(app::kNoProductionsInPeriod, ui::MsgIcon::Information, ui::MsgButtons::Ok,
                   QString());
        return;
    }
    const QColor heads(0, 0, 128);
    for (int i = 0; i < rows.heads.size(); ++i) {
        if (rows.heads[i]) {
            for (int c = 0; c < fxgKimutatas->cols(); ++c) {
                fxgKimutatas->setCellForeColor(i + 1, c, heads);
            }
        }
    }
}

void frmKeszKimutatas::print() {
    ui::printPrintout(
        app::productionStatementPrintout(m_statement, m_shown, m_from, m_to, QDate::currentDate()),
        window());
}

}  // namespace zendor::forms
