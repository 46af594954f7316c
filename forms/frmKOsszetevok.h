#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "app/Reports.h"
#include "forms/base/Form.h"
#include "ui/Containers.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

namespace zendor::forms {

class ComponentDialog;

// The bill of materials of the product current in the finished-product
// editor: its raw materials and its packaging materials, per 1000 boxes, on
// two tabs. Components are added and changed in the component dialogs, which
// refill the grids through FeltoltAlapanyagok and FeltoltCsomagolok. Ctrl+P
// prints both tabs as shown.
class frmKOsszetevok : public Form {
  public:
    explicit frmKOsszetevok(ProgramWindows& windows);

    // Requery the tab's record set and rebuild its grid from it.
    void FeltoltAlapanyagok();
    void FeltoltCsomagolok();

    data::Recordset* rsKAlapanyagok() const { return m_rsKAlapanyagok.get(); }
    data::Recordset* rsKCsomagolok() const { return m_rsKCsomagolok.get(); }

    QPointer<ui::TabContainer> sstKOsszetevok;
    QPointer<ui::Label> Label1_0;
    QPointer<ui::Grid> fxgOsszetevokA;
    QPointer<ui::Button> cmdHozzaadA;
    QPointer<ui::Button> cmdTorolA;
    QPointer<ui::Label> Label1_1;
    QPointer<ui::Grid> fxgOsszetevokCs;
    QPointer<ui::Button> cmdHozzaadCs;
    QPointer<ui::Button> cmdTorolCs;
    QPointer<ui::Button> cmdKilep;
    QPointer<ui::Button> cmdHelp;

  protected:
    void build(ui::Window* window) override;
    bool load() override;
    void unload() override;

  private:
    // What one tab works on; the two tabs differ only in these.
    struct ComponentList {
        app::ComponentKind kind;
        FormRecordset& rs;
        QPointer<ui::Grid>& grid;
        QVector<QStringList>& shown;  // the grid's rows as last filled
        QString deleteStatement;
        ComponentDialog& dialog;
    };
    ComponentList raw();
    ComponentList packaging();

    void fill(const ComponentList& list);
    void add(const ComponentList& list);
    void change(const ComponentList& list);
    void remove(const ComponentList& list);
    // Makes the record of the grid's current data row current; false when
    // the grid has no data row.
    bool moveToCurrentRow(const ComponentList& list);
    void print();

    FormRecordset m_rsKAlapanyagok{*this};
    FormRecordset m_rsKCsomagolok{*this};
    QVector<QStringList> m_shownA;
    QVector<QStringList> m_shownCs;
    qint32 m_product = 0;  // the product the tabs were loaded for
};

}  // namespace zendor::forms
