#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "app/ProductionReports.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

// "Késztermék bevételezések időszakos kimutatása": the posted productions
// of a period, per product with its batches, their consumption and their
// cost of 1000 boxes, or in date order; Ctrl+P prints the statement shown.
class frmKeszKimutatas : public Form {
  public:
    frmKeszKimutatas(ProgramWindows& windows, app::ProductionStatement statement);

    // The period shown when the window opens; invalid: the month so far.
    QDate Tol;
    QDate Ig;

    const app::ProductionStatementLayout& layout() const {
        return app::productionStatementLayout(m_statement);
    }

    QPointer<ui::Label> lblTitle;
    QPointer<ui::Label> Label1;
    QPointer<ui::MaskedEdit> mebTol;
    QPointer<ui::MaskedEdit> mebIg;
    QPointer<ui::Button> cmdListaz;
    QPointer<ui::Grid> fxgKimutatas;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;

  private:
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;
    void fill();
    void print();

    app::ProductionStatement m_statement;
    QVector<QStringList> m_shown;
    QDate m_from;
    QDate m_to;
};

class frmBevKimKeszKesz final : public frmKeszKimutatas {
  public:
    explicit frmBevKimKeszKesz(ProgramWindows& windows);
};

class frmBevKimKeszIdo final : public frmKeszKimutatas {
  public:
    explicit frmBevKimKeszIdo(ProgramWindows& windows);
};

}  // namespace zendor::forms
