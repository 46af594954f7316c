#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

#include "app/Reports.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

class StockItemEditor;

// What tells one stock report window from another; what it shows is the
// report's layout (app/Reports.h).
struct ReportConfig {
    QString formName;
    app::StockReport report = app::StockReport::RawMaterials;
    int heightTwips = 0;
    StockItemEditor& (*editor)(ProgramWindows&) = nullptr;  // opened by a double click
};

// A read-only stock report: every item of one kind with its stock, the items
// low on stock in red. Filled once at load; a double click opens the item's
// editor with the item preselected, Ctrl+P prints the report as shown.
class frmRaktar : public Form {
  public:
    frmRaktar(ProgramWindows& windows, ReportConfig config);

    const ReportConfig& config() const { return m_config; }
    const app::StockReportLayout& layout() const { return app::stockReportLayout(m_config.report); }

    QPointer<ui::Label> lblTitle;
    QPointer<ui::Grid> fxgRaktarA;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;

  private:
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;
    void FillReportGrid();
    void gridDblClick();
    void print();

    ReportConfig m_config;
    FormRecordset m_rs{*this};
    QVector<QStringList> m_shown;  // the grid's rows as filled at load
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
