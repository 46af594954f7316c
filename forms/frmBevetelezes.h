#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "app/Ledger.h"
#include "app/ReceiptReports.h"
#include "forms/base/DateBoxes.h"
#include "forms/base/FieldTable.h"
#include "forms/base/Form.h"
#include "forms/base/PeriodStatement.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

// True when the program's database holds the stock ledger; otherwise says
// once how to add it (zendor-db upgrade) and gives false.
bool receiptLedgerReady();

// "Alapanyag bevételezés...": the raw-material and packaging receipts of a
// period in a list, newest first, and one receipt beside it. A new receipt
// is a draft ("Mentés") until it is posted ("Véglegesítés"), which numbers
// it and books its stock; a posted receipt is never changed, only reversed
// ("Sztornó"). Ctrl+P prints the receipt shown.
class frmAlapBev : public Form {
  public:
    explicit frmAlapBev(ProgramWindows& windows);

    // The period the list shows when the window opens; invalid: the month
    // so far. They keep what the user last listed.
    QDate Tol;
    QDate Ig;

    // The list.
    QPointer<ui::Label> Label1;
    QPointer<ui::MaskedEdit> mebTol;
    QPointer<ui::MaskedEdit> mebIg;
    QPointer<ui::Button> cmdListaz;
    QPointer<ui::Grid> fxgBizonylatok;
    // The receipt.
    QPointer<ui::Label> lblSzam;
    QPointer<ui::ComboBox> cmbBeszallito;
    QPointer<ui::TextBox> txtPARTNER_SZAM;
    QPointer<ui::MaskedEdit> mebDATUM;
    QPointer<ui::TextBox> txtATVEVO;
    QPointer<ui::MemoBox> txtMEGJEGYZES;
    // Its lines.
    QPointer<ui::Grid> fxgTetelek;
    QPointer<ui::ComboBox> cmbTetel;
    QPointer<ui::NumberBox> mebMennyiseg;
    QPointer<ui::Label> lblEgyseg;
    QPointer<ui::NumberBox> mebEgysegar;
    QPointer<ui::Label> lblFt;
    // The supplier's lot mark and best-before date of the line.
    QPointer<ui::TextBox> txtSarzs;
    QPointer<ui::MaskedEdit> mebLejarat;
    QPointer<ui::Button> cmdHozzaad;
    QPointer<ui::Button> cmdTorol;
    QPointer<ui::Label> lblOsszesen;
    // The cycle.
    QPointer<ui::Button> cmdUj;
    QPointer<ui::Button> cmdMentes;
    QPointer<ui::Button> cmdVeglegesites;
    QPointer<ui::Button> cmdSztorno;
    QPointer<ui::Button> cmdMegsem;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;
    QPointer<ui::SunkenPanel> Image2;

  private:
    // One entry of the item combo.
    struct Item {
        app::ledger::ItemKind kind;
        qint32 id;
        QString name;
        QString unit;
        bool lotTracked = false;  // its receipt names the lot and the best-before
    };

    QVector<Field> fields();
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;

    bool fillCombos();
    void FillList();
    void listClick();
    void listDblClick();
    void showDocument(const app::ledger::Document& document);
    void showLines();
    void clearReceipt();
    void EnableEditing(bool flag);
    void browseButtons();

    void itemClick();
    void addLine();
    void clearLot();
    void removeLine();
    void offerSupplierPrice(const Item& item, const QVariant& typed);
    std::optional<QVariant> storedPrice(const Item& item) const;

    void newClick();
    void saveClick(bool post);
    void cancelClick();
    void reverseClick();
    void deleteDraft();
    void print();

    bool ValidateFields(bool posting);
    bool refuse(const QString& message, QWidget* focus);
    // The receipt as typed.
    app::ledger::Document typed() const;
    // Another receipt of the supplier with the same number, named; empty when none.
    QString duplicateOf(const app::ledger::Document& receipt) const;
    std::optional<QDate> typedDate(ui::MaskedEdit* box) const;
    qint32 selectedSupplier() const;

    FieldTable m_fields;
    QVector<Item> m_items;
    QVector<ListedDocument> m_listed;
    QVector<app::ledger::Line> m_lines;
    // The document shown: a draft or a posted one as read, or a new receipt.
    std::optional<app::ledger::Document> m_shown;
    bool m_editing = false;
    bool m_reversed = false;  // the posted document shown has been reversed
};

// What tells one statement window from another.
struct StatementConfig {
    app::ReceiptStatement statement = app::ReceiptStatement::Period;
};

// "Alapanyag bevételezések időszakos kimutatása": the posted receipts'
// lines of a period, in the style of the stock reports; Ctrl+P prints the
// statement shown.
class frmBevKimutatas : public PeriodStatement {
  public:
    frmBevKimutatas(ProgramWindows& windows, app::ReceiptStatement statement);

    const app::ReceiptStatementLayout& layout() const {
        return app::receiptStatementLayout(m_statement);
    }

  private:
    app::StatementRows statementRows(const QDate& from, const QDate& to) override;
    app::Printout printout(const QVector<QStringList>& shown, const QDate& from,
                           const QDate& to) override;
    QString nothingInPeriod() const override;

    app::ReceiptStatement m_statement;
};

class frmBevKimAlap final : public frmBevKimutatas {
  public:
    explicit frmBevKimAlap(ProgramWindows& windows);
};

class frmBevKimIdo final : public frmBevKimutatas {
  public:
    explicit frmBevKimIdo(ProgramWindows& windows);
};

class frmBevKimBesz final : public frmBevKimutatas {
  public:
    explicit frmBevKimBesz(ProgramWindows& windows);
};

}  // namespace zendor::forms
