#include "forms/frmRaktar.h"

#include <QDate>
#include <QFont>
#include <QKeySequence>
#include <QShortcut>
#include <utility>

#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "shell/Guard.h"
#include "ui/MessageBox.h"
#include "ui/PrintDialog.h"
#include "ui/Twips.h"

namespace zendor::forms {

namespace {

constexpr int kWidthTwips = 9015;
const QColor kLowStockColor(255, 0, 0);

ReportConfig rawMaterials() {
    return {"frmRaktarA", app::StockReport::RawMaterials, 6915,
            [](ProgramWindows& f) -> StockItemEditor& { return f.alapanyagok(); }};
}

ReportConfig packaging() {
    return {"frmRaktarCs", app::StockReport::Packaging, 6930,
            [](ProgramWindows& f) -> StockItemEditor& { return f.csomagolo(); }};
}

ReportConfig finishedProducts() {
    return {"frmRaktarT", app::StockReport::FinishedProducts, 6915,
            [](ProgramWindows& f) -> StockItemEditor& { return f.kesztermekek(); }};
}

}  // namespace

frmRaktar::frmRaktar(ProgramWindows& windows, ReportConfig config)
    : Form(windows, FormDesign{config.formName,
                               app::stockReportLayout(config.report).caption,
                               kWidthTwips,
                               config.heightTwips,
                               {}}),
      m_config(std::move(config)) {}

frmRaktarA::frmRaktarA(ProgramWindows& windows) : frmRaktar(windows, rawMaterials()) {}
frmRaktarCs::frmRaktarCs(ProgramWindows& windows) : frmRaktar(windows, packaging()) {}
frmRaktarT::frmRaktarT(ProgramWindows& windows) : frmRaktar(windows, finishedProducts()) {}

void frmRaktar::build(ui::Window* w) {
    Image1 = new ui::SunkenPanel(w, "Image1");
    ui::placeTwips(Image1, 90, 90, 8835, 6315);

    lblTitle = ui::titleLabel(w, "Label1", layout().title, kWidthTwips, 270);

    fxgRaktarA = new ui::Grid(w, "fxgRaktarA", layout().format, 2);
    ui::placeTwips(fxgRaktarA, 180, 630, 8655, 5595);

    cmdKilep = new ui::Button(w, "cmdKilep", "Kilép");
    ui::placeTwips(cmdKilep, 90, 6570, 915, 285);
    cmdHelp = new ui::Button(w, "cmdHelp", "&Súgó");
    ui::placeTwips(cmdHelp, 8010, 6570, 915, 285);
    Image1->lower();

    shell::on(fxgRaktarA, &ui::Grid::dblClick, [this] { gridDblClick(); });
    shell::on(cmdKilep, &QPushButton::clicked, [this] { closeWindow(); });
    shell::on(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), w), &QShortcut::activated,
              [this] { print(); });
}

bool frmRaktar::load() {
    m_rs.open(app::stockReportSql(m_config.report));
    FillReportGrid();
    return true;
}

// The rows go with the window, so that the next show does not pay for
// releasing them.
void frmRaktar::unload() {
    m_shown.clear();
}

// All rows come from the record set in one call and go into the grid in one
// pass; only the low-stock cells are touched again, for their colour, the
// rule reading the texts the cells show.
void frmRaktar::FillReportGrid() {
    data::Recordset& rs = *m_rs;
    if (rs.recordCount() > 0) {
        rs.moveLast();
        rs.moveFirst();
    }
    const int count = rs.recordCount();
    if (count <= 0) {
        ui::msgBox(layout().emptyTableMessage, ui::MsgIcon::Information, ui::MsgButtons::Ok,
                   QString());
        return;
    }
    // Keys, texts and Nulls come straight from the stored rows; a number
    // with decimals takes the report's own text form.
    const QVector<QStringList> cells = rs.getRowTexts(count, &app::stockCellText);
    rs.moveFirst();
    const int rowCount = static_cast<int>(cells.size());
    fxgRaktarA->fill(cells);
    m_shown = cells;

    const int stock = app::stockField(m_config.report);
    const int minimum = app::minimumField(m_config.report);
    for (int i = 0; i < rowCount; ++i) {
        const QStringList& shown = cells[i];
        if (app::isLowStockText(m_config.report, shown[stock],
                                minimum < 0 ? QString() : shown[minimum])) {
            for (int col : layout().redCells) {
                fxgRaktarA->setCellForeColor(i + 1, col, kLowStockColor);
            }
        }
    }

    for (int col = 0; col < layout().colWidths.size(); ++col) {
        fxgRaktarA->setColWidthTwips(col, layout().colWidths[col]);
    }
}

// The editor opens on the row's item; the report keeps what it loaded.
void frmRaktar::gridDblClick() {
    const QString key = fxgRaktarA->textMatrix(fxgRaktarA->row(), 0);
    if (key.isEmpty()) {
        return;
    }
    StockItemEditor& editor = m_config.editor(programWindows());
    editor.DefaultID = key.toInt();
    editor.Show(window());
}

// The report as loaded, its low-stock rows red, to the printer the user
// chooses.
void frmRaktar::print() {
    ui::printPrintout(app::stockReportPrintout(m_config.report, m_shown, QDate::currentDate()),
                      window());
}

}  // namespace zendor::forms
