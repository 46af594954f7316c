#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "app/Printout.h"
#include "app/ReceiptReports.h"
#include "forms/base/Form.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

// How a statement window looks: its width (twips, its widest grid shown
// beside the vertical scroll bar), the title over the grid, the grid's
// format and its columns' widths.
struct StatementDesign {
    QString title;
    QString format;
    QVector<int> colWidths;
    int widthTwips = 0;
};

// A statement of the ledger over a period: the period's boxes, "Listáz",
// the grid with the rows heading a group or totalling it in the heads'
// colour, "Kilép", and Ctrl+P printing the statement shown.
class PeriodStatement : public Form {
  public:
    PeriodStatement(ProgramWindows& windows, const QString& name, const QString& caption,
                    StatementDesign design);

    // The period shown when the window opens; invalid: the month so far.
    QDate Tol;
    QDate Ig;

    QPointer<ui::Label> lblTitle;
    QPointer<ui::Label> Label1;
    QPointer<ui::MaskedEdit> mebTol;
    QPointer<ui::MaskedEdit> mebIg;
    QPointer<ui::Button> cmdListaz;
    QPointer<ui::Grid> fxgKimutatas;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;

  protected:
    // The statement's rows over FROM..TO, read in one pass.
    virtual app::StatementRows statementRows(const QDate& from, const QDate& to) = 0;
    // The statement shown, as printed.
    virtual app::Printout printout(const QVector<QStringList>& shown, const QDate& from,
                                   const QDate& to) = 0;
    // Said when the period holds nothing.
    virtual QString nothingInPeriod() const = 0;

  private:
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;
    void fill();
    void print();

    StatementDesign m_design;
    QVector<QStringList> m_shown;
    QDate m_from;
    QDate m_to;
};

}  // namespace zendor::forms
