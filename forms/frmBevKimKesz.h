#pragma once

#include "app/ProductionReports.h"
#include "forms/base/PeriodStatement.h"

namespace zendor::forms {

// "Késztermék bevételezések időszakos kimutatása": the posted productions
// of a period, per product with its batches, their consumption and their
// cost of 1000 boxes, or in date order; Ctrl+P prints the statement shown.
class frmKeszKimutatas : public PeriodStatement {
  public:
    frmKeszKimutatas(ProgramWindows& windows, app::ProductionStatement statement);

    const app::ProductionStatementLayout& layout() const {
        return app::productionStatementLayout(m_statement);
    }

  private:
    app::StatementRows statementRows(const QDate& from, const QDate& to) override;
    app::Printout printout(const QVector<QStringList>& shown, const QDate& from,
                           const QDate& to) override;
    QString nothingInPeriod() const override;

    app::ProductionStatement m_statement;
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
