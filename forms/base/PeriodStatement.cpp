/*
 * Runs a window that lists a statement for a period and prints it. Opening the window or pressing
 * the list button sets Tol and Ig and calls fill(), which fetches the rows from the derived class
 * and keeps them together with their dates. Printing hands over that kept copy, so dates typed but
 * not yet listed do not affect the printout.
 */
#include "forms/base/PeriodStatement.h"

#include <QKeySequence>
#include <QShortcut>

#include "forms/base/DateBoxes.h"
#include "shell/Global.h"
#include "shell/Guard.h"
#include "ui/Decoration.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

using shell::on;

PeriodStatement::PeriodStatement(ProgramWindows& windows, const QString& name,
                                 const QString& caption, StatementDesign design)
    : Form(windows, FormDesign{name, caption, design.widthTwips, 7305, {}}),
      m_design(std::move(design)) {}

void PeriodStatement::build(ui::Window* w) {
    const int width = m_design.widthTwips;
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, width - 180, 6705);
    lblTitle = ui::titleLabel(w, "lblTitle", m_design.title, width, 270);
    Label1 = new ui::Label(w, "Label1", "Időszak:");
    ui::moveTwips(Label1, 180, 660);
    mebTol = dateBox(w, "mebTol", 1080, 630);
    mebIg = dateBox(w, "mebIg", 2385, 630);
    cmdListaz = new ui::Button(w, "cmdListaz", "Listáz");
    ui::placeTwips(cmdListaz, 3690, 630, 1005, 285);
    fxgKimutatas = new ui::Grid(w, "fxgKimutatas", m_design.format, 2);
    ui::placeTwips(fxgKimutatas, 180, 1080, width - 360, 5595);
    cmdKilep = new ui::Button(w, "cmdKilep", "Kilép");
    ui::placeTwips(cmdKilep, 90, 6930, 915, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, width - 1005, 6930, 915, 285);
    // The panel covers the area of the boxes and the grid, so it has to lie beneath them.
    Image1->lower();
    for (int c = 0; c < m_design.colWidths.size(); ++c) {
        fxgKimutatas->setColWidthTwips(c, m_design.colWidths[c]);
    }
    on(cmdListaz, &QPushButton::clicked, [this] {
        // Without a period from the boxes, Tol, Ig and the listed rows stay as they were.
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

bool PeriodStatement::load() {
    // One invalid date replaces both, so a lone valid Tol is dropped too. Later openings find the
    // last listed period, since unload() leaves the dates alone.
    if (!Tol.isValid() || !Ig.isValid()) {
        Tol = monthStart();
        Ig = QDate::currentDate();
    }
    mebTol->setValue(dateDigits(Tol));
    mebIg->setValue(dateDigits(Ig));
    fill();
    return true;
}

void PeriodStatement::unload() {
    m_shown.clear();
}

void PeriodStatement::fill() {
    const app::StatementRows rows = statementRows(Tol, Ig);
    m_shown = rows.cells;
    m_from = Tol;
    m_to = Ig;
    fxgKimutatas->fill(m_shown);
    // An empty period still counts as loaded: the user is told, and load() goes on to return true.
    if (m_shown.isEmpty()) {
        fxgKimutatas->setRows(2);
        ui::msgBox(nothingInPeriod(), ui::MsgIcon::Information, ui::MsgButtons::Ok, QString());
        return;
    }
    const QColor heads(0, 0, 128);
    for (int i = 0; i < rows.heads.size(); ++i) {
        if (rows.heads[i]) {
            for (int c = 0; c < fxgKimutatas->cols(); ++c) {
                // Grid row 0 holds the column headings, so the flag heads[0] colours grid row 1.
                fxgKimutatas->setCellForeColor(i + 1, c, heads);
            }
        }
    }
}

void PeriodStatement::print() {
    ui::printPrintout(printout(m_shown, m_from, m_to), window());
}

}  // namespace zendor::forms
