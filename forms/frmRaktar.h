#pragma once

#include <QPointer>
#include <QString>
#include <QVector>
#include <array>

#include "app/StockRules.h"
#include "forms/Form.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

class StockItemEditor;

// What tells one stock report from another.
struct ReportConfig {
    QString formName;
    QString caption;
    QString title;
    app::StockReport report = app::StockReport::RawMaterials;
    QString format;                 // the grid's header format string
    QVector<int> colWidths;         // twips, from column 0
    std::array<int, 2> redCells{};  // the cells of a low-stock row drawn in red
    int heightTwips = 0;
    QString emptyTableMessage;
    StockItemEditor& (*editor)(ProgramWindows&) = nullptr;  // opened by a double click
};

// A read-only stock report: every item of one kind with its stock, the items
// low on stock in red. Filled once at load; a double click opens the item's
// editor with the item preselected.
class frmRaktar : public Form {
  public:
    frmRaktar(ProgramWindows& windows, ReportConfig config);

    const ReportConfig& config() const { return m_config; }

    QPointer<ui::Label> lblTitle;
    QPointer<ui::Grid> fxgRaktarA;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;

  private:
    void build(ui::Window* window) override;
    bool load() override;
    void FillReportGrid();
    void gridDblClick();

    ReportConfig m_config;
    FormRecordset m_rs{*this};
};

// Raw materials: stock below the minimum is low.
class frmRaktarA final : public frmRaktar {
  public:
    explicit frmRaktarA(ProgramWindows& windows);
};

// Packaging materials: stock below the minimum is low.
class frmRaktarCs final : public frmRaktar {
  public:
    explicit frmRaktarCs(ProgramWindows& windows);
};

// Finished products: a stock of 0 or less is low.
class frmRaktarT final : public frmRaktar {
  public:
    explicit frmRaktarT(ProgramWindows& windows);
};

}  // namespace zendor::forms
