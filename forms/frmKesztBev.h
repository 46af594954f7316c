#pragma once

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "app/Ledger.h"
#include "app/Production.h"
#include "app/ProductionDocuments.h"
#include "forms/base/DateBoxes.h"
#include "forms/base/FieldTable.h"
#include "forms/base/Form.h"
#include "ui/Containers.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

// "Késztermék bevételezés...": the production runs of a period in a list,
// newest first, and one run beside it: the product, the boxes made, the
// batch's lot mark and best-before, and what it consumed on two tabs (raw
// materials, packaging), each line's actual quantity editable. A run is a
// draft ("Mentés") until it is posted ("Véglegesítés"), which books the
// boxes in and the consumption out under one number; a posted run is only
// reversed ("Sztornó"). Ctrl+P prints the production sheet.
class frmKesztBev : public Form {
  public:
    explicit frmKesztBev(ProgramWindows& windows);

    // The period the list shows when the window opens; invalid: the month
    // so far. They keep what the user last listed.
    QDate Tol;
    QDate Ig;

    // "Nyomkövetés...": called with the lot mark of the posted batch shown.
    std::function<void(const QString& lot)> onTraceLot;

    // The list.
    QPointer<ui::Label> Label1;
    QPointer<ui::MaskedEdit> mebTol;
    QPointer<ui::MaskedEdit> mebIg;
    QPointer<ui::Button> cmdListaz;
    QPointer<ui::Grid> fxgBizonylatok;
    // The run.
    QPointer<ui::Label> lblSzam;
    QPointer<ui::ComboBox> cmbTermek;
    QPointer<ui::NumberBox> mebDoboz;
    QPointer<ui::MaskedEdit> mebDATUM;
    QPointer<ui::TextBox> txtSARZS;
    QPointer<ui::MaskedEdit> mebLEJARAT;
    QPointer<ui::TextBox> txtATVEVO;
    QPointer<ui::MemoBox> txtMEGJEGYZES;
    // Its consumption.
    QPointer<ui::TabContainer> sstFelhasznalas;
    QPointer<ui::Grid> fxgAlapanyagok;
    QPointer<ui::Grid> fxgCsomagolok;
    QPointer<ui::Label> lblTetel;
    QPointer<ui::NumberBox> mebTenyleges;
    QPointer<ui::Label> lblEgyseg;
    QPointer<ui::ComboBox> cmbSarzs;
    // The cycle.
    QPointer<ui::Button> cmdUj;
    QPointer<ui::Button> cmdMentes;
    QPointer<ui::Button> cmdVeglegesites;
    QPointer<ui::Button> cmdSztorno;
    QPointer<ui::Button> cmdMegsem;
    QPointer<ui::Button> cmdNyomkovetes;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;
    QPointer<ui::SunkenPanel> Image1;
    QPointer<ui::SunkenPanel> Image2;

  private:
    QVector<Field> fields();
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;

    bool fillProducts();
    void FillList();
    void listClick();
    void listDblClick();
    void showDocument(const app::ledger::Document& document);
    void showProduction();
    void showLines();
    void clearProduction();
    void EnableEditing(bool flag);
    void browseButtons();

    void productClick();
    void boxesChanged();
    void dateChanged();
    void lineChosen(app::ledger::ItemKind kind);
    bool quantityTyped();
    void lotChosen();

    void newClick();
    void saveClick(bool post);
    void cancelClick();
    void reverseClick();
    void deleteDraft();
    void exitClick();
    void print();

    bool ValidateFields();
    bool refuse(const QString& message, QWidget* focus);
    // The run as typed: the fields into m_production.
    app::production::Production typed() const;
    std::optional<QDate> typedDate(ui::MaskedEdit* box) const;
    qint32 selectedProduct() const;
    // A whole number of boxes above 0 as typed; nullopt otherwise.
    std::optional<int> typedBoxes() const;
    // A fresh proposal of every line for the product, boxes and date.
    void proposeLines();
    // The lot mark and best-before proposed for the typed product and date,
    // written where the user left the previous proposal as it stood.
    void proposeBatch();
    QString itemKey(app::ledger::ItemKind kind, qint32 itemId) const;
    bool lotTracked(app::ledger::ItemKind kind, qint32 itemId);
    void cacheTracked(qint32 product);

    FieldTable m_fields;
    QVector<ListedDocument> m_listed;
    // The run shown or edited; its lines of consumption as edited.
    app::production::Production m_production;
    QList<app::production::PlannedLine> m_planned;
    QVector<app::ConsumptionRow> m_rows;
    QVector<int> m_rowsA;  // the grids' data rows, as indexes into m_rows
    QVector<int> m_rowsC;
    // The items whose actual quantity or lot the user set: kept when the
    // boxes change.
    QSet<QString> m_edited;
    QHash<QString, bool> m_tracked;
    QString m_proposedLot;
    QDate m_proposedBestBefore;
    int m_editRow = -1;  // the index into m_rows the quantity box shows
    // The quantity refused and its row: said once, kept in its box.
    int m_refusedRow = -1;
    QString m_refusedQuantity;
    QVector<app::production::Lot> m_lots;  // the lot combo's entries
    int m_boxes = 0;                       // the boxes the lines were planned for
    // The document shown: a draft or a posted one as read, or a new run.
    std::optional<app::ledger::Document> m_shown;
    bool m_editing = false;
    bool m_reversed = false;
    bool m_filling = false;  // the window itself is writing the fields
};

}  // namespace zendor::forms
