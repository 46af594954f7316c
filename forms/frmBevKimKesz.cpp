/*
 * Shows the production statements of a period by filling in the hooks of PeriodStatement. One
 * class keeps the statement kind and passes it to the app functions that supply layout, rows and
 * printout; the two classes derived from it only fix that kind.
 */
#include "forms/frmBevKimKesz.h"

#include "shell/Global.h"

namespace zendor::forms {

namespace {

// The window's width, twips: its widest grid (the period's, every heading
// whole) shown beside the vertical scroll bar.
constexpr int kWidth = 13900;

}  // namespace

// The layout is looked up through the parameter, because m_statement is not yet initialised while
// the base constructor's arguments are built.
frmKeszKimutatas::frmKeszKimutatas(ProgramWindows& windows, app::ProductionStatement statement)
    : PeriodStatement(windows, app::productionStatementLayout(statement).formName,
                      app::productionStatementLayout(statement).caption,
                      {app::productionStatementLayout(statement).title,
                       app::productionStatementLayout(statement).format,
                       app::productionStatementLayout(statement).colWidths, kWidth}),
      m_statement(statement) {}

frmBevKimKeszKesz::frmBevKimKeszKesz(ProgramWindows& windows)
    : frmKeszKimutatas(windows, app::ProductionStatement::ByProduct) {}
frmBevKimKeszIdo::frmBevKimKeszIdo(ProgramWindows& windows)
    : frmKeszKimutatas(windows, app::ProductionStatement::Period) {}

app::StatementRows frmKeszKimutatas::statementRows(const QDate& from, const QDate& to) {
    return app::productionStatementRows(*shell::AppDatabase, m_statement, from, to);
}

// Prints the rows handed in instead of querying again, so the paper matches what the grid shows.
app::Printout frmKeszKimutatas::printout(const QVector<QStringList>& shown, const QDate& from,
                                         const QDate& to) {
    return app::productionStatementPrintout(m_statement, shown, from, to, QDate::currentDate());
}

QString frmKeszKimutatas::nothingInPeriod() const {
    return app::kNoProductionsInPeriod;
}

}  // namespace zendor::forms
