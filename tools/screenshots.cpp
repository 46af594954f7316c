// Renders every window, filled from a fresh demo database, to PNG files,
// and leaves the database beside them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/Production.h"
#include "data/Schema.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAddKAlapanyag.h"
#include "forms/frmAddKCsomagolo.h"
#include "forms/frmAlapanyagArak.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmBeszallitok.h"
#include "forms/frmBevKimKesz.h"
#include "forms/frmBevetelezes.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKOsszetevok.h"
#include "forms/frmKeret.h"
#include "forms/frmKesztBev.h"
#include "forms/frmKesztermekArak.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
#include "forms/frmRaktar.h"
#include "forms/frmSarzsKovetes.h"
#include "shell/Global.h"
#include "ui/MessageBox.h"
#include "ui/Toolkit.h"

using namespace zendor;

namespace {

// The folder the pictures go to; main sets it before the first shot.
QString g_out;

// Handles pending events first, so that layout and contents are up to date when the window is
// grabbed. A picture that cannot be written is reported on standard error and the run goes on with
// the next.
void save(QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QString file = QDir(g_out).filePath(name + ".png");
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    } else {
        std::printf("%s\n", qPrintable(file));
    }
}

// Runs fn on the next modal window once it is shown.
void whenModal(std::function<void(QWidget*)> fn) {
    // The modal window open at the time of the call is remembered and ignored; otherwise a call
    // made from inside a modal window would fire on that window at once. Arm it before the call
    // that opens the new window, as FN runs from the event loop while that window is up.
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Captured by value, as this function has returned long before the timer finds its window.
    QObject::connect(timer, &QTimer::timeout, [timer, before, fn] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != before && modal->isVisible()) {
            // Stopped before fn runs: fn may open further windows with event loops of their own,
            // in which a running timer would call fn again. deleteLater, because the timer is
            // still sending its signal here.
            timer->stop();
            timer->deleteLater();
            fn(modal);
        }
    });
    timer->start();
}

void click(QWidget* window, const char* button) {
    // A window without a button of that name is left as it is.
    if (auto* b = window->findChild<QPushButton*>(button)) {
        b->click();
    }
}

// Shoots an editor in browse mode, then in edit mode on its selected row.
void shootEditor(forms::MasterEditor& editor, QWidget* owner) {
    const QString name = editor.config().formName;
    // The editor is held by reference and must live until its window has closed; here
    // ProgramWindows in main owns it.
    whenModal([name, &editor](QWidget* window) {
        save(window, name);
        // A direct call runs the connected slots before it returns, so the next picture already
        // shows the edit mode.
        QMetaObject::invokeMethod(editor.list, "dblClick", Qt::DirectConnection);
        save(window, name + "-szerkesztes");
        click(window, "cmdMegsem");
        click(window, "cmdKilep");
    });
    editor.Show(owner);
}

// The raw-material prices, on a supplier that has a price for the editor's
// first raw material.
void shootRawMaterialPrices(forms::ProgramWindows& windows, QWidget* owner) {
    forms::frmAlapanyagok& editor = windows.alapanyagok();
    whenModal([&windows, &editor](QWidget* window) {
        // Armed before the click on cmdArak that opens the prices; the editor's own window counts
        // as the one already open and is ignored.
        whenModal([&windows](QWidget* prices) {
            forms::frmAlapanyagArak& w = windows.alapanyagArak();
            // Stops at the first supplier that leaves a tag on mebAR, the sign of a price here;
            // when none does, the last supplier stays selected.
            for (int i = 0; i < w.lstSzallitok->listCount(); ++i) {
                w.lstSzallitok->setListIndex(i);
                if (!w.mebAR->tag().isEmpty()) {
                    break;
                }
            }
            save(prices, "frmAlapanyagArak");
            click(prices, "cmdKilep");
        });
        click(window, "cmdArak");
        click(window, "cmdKilep");
    });
    editor.Show(owner);
}

// The price tiers, the bill of materials on both tabs and the two component
// dialogs, one in add and one in change mode.
void shootProductWindows(forms::ProgramWindows& windows, QWidget* owner) {
    whenModal([&windows](QWidget* window) {
        whenModal([](QWidget* tiers) {
            save(tiers, "frmKesztermekArak");
            click(tiers, "cmdModosit");
            save(tiers, "frmKesztermekArak-modositas");
            click(tiers, "cmdMegsem");
            click(tiers, "cmdKilep");
        });
        click(window, "cmdArak");
        // Armed only after the click on cmdArak has been dealt with: two callbacks waiting at once
        // would both take the first window that opens.
        whenModal([&windows](QWidget* bom) {
            forms::frmKOsszetevok& w = windows.kOsszetevok();
            save(bom, "frmKOsszetevok");
            whenModal([](QWidget* dialog) {
                save(dialog, "frmAddKAlapanyag");
                click(dialog, "cmdMegsem");
            });
            click(bom, "cmdHozzaadA");
            // The second tab, for its own picture and because the grid used below belongs to it.
            w.sstKOsszetevok->setCurrentIndex(1);
            save(bom, "frmKOsszetevok-csomagolo");
            whenModal([](QWidget* dialog) {
                save(dialog, "frmAddKCsomagolo");
                click(dialog, "cmdMegsem");
            });
            // The double-click works on the selected row, so a row is chosen first; this gives the
            // dialog in change mode, where cmdHozzaadA gave it in add mode.
            w.fxgOsszetevokCs->setRow(1);
            QMetaObject::invokeMethod(w.fxgOsszetevokCs, "dblClick", Qt::DirectConnection);
            click(bom, "cmdKilep");
        });
        click(window, "cmdOsszetevok");
        click(window, "cmdKilep");
    });
    windows.kesztermekek().Show(owner);
}

// Shoots a stock report as it opens.
void shootReport(forms::frmRaktar& report, QWidget* owner) {
    // Taken before the window opens and copied into the callback, which needs nothing else of the
    // report.
    const QString name = report.config().formName;
    whenModal([name](QWidget* window) {
        save(window, name);
        click(window, "cmdKilep");
    });
    report.Show(owner);
}

// A window with no editor cycle to show: as it opens.
void shootForm(forms::Form& form, const QString& name, QWidget* owner) {
    whenModal([name](QWidget* window) {
        save(window, name);
        click(window, "cmdKilep");
    });
    form.Show(owner);
}

// A production run of the first product, so that the production windows
// show one, its flour from a supplier's lot received first; its batch mark,
// or empty where the demo's stock is short.
QString bookDemoRun(data::Database& db) {
    namespace production = app::production;
    namespace ledger = app::ledger;
    try {
        db.execute("UPDATE Alapanyag SET SARZSOS = 1 WHERE A_ID = 1");
        ledger::Document receipt;
        receipt.type = ledger::DocType::Receipt;
        receipt.date = QDate::currentDate();
        receipt.partnerId = 1;
        receipt.partnerNumber = "SZL-0412";
        receipt.receivedBy = "Kiss Anna";
        ledger::Line flour;
        flour.kind = ledger::ItemKind::RawMaterial;
        flour.itemId = 1;
        flour.quantity = 500;
        flour.unitPrice = 185.0;
        flour.lot = "BL-0412";
        flour.bestBefore = QDate::currentDate().addDays(180).toString(Qt::ISODate);
        receipt.lines = {flour};
        ledger::postDraft(db, ledger::createDraft(db, receipt), "admin");
        production::Production run = production::propose(db, 1, 10, QDate::currentDate());
        run.responsible = "Kovács Anna";
        production::post(db, production::saveDraft(db, run), "admin");
        return run.lot;
    } catch (const app::ledger::Refused& refused) {
        std::fprintf(stderr, "%s\n", qPrintable(refused.message()));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ui::setupApplication(app);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("screenshots");
    QDir().mkpath(g_out);

    try {
        QTemporaryDir dir;
        const QString path = dir.filePath("ZENDOR.mdb");
        data::createDatabaseFile(path, true);
        shell::AppWorkspace = std::make_unique<data::Workspace>("ZENDOR", "admin", "");
        shell::AppDatabase = shell::AppWorkspace->openDatabase(path);

        ui::MessageScript quiet;  // no message box may stop the run
        forms::ProgramWindows windows;
        windows.keret().Show();
        QWidget* main = windows.keret().window();
        save(main, "frmKeret");
        shootEditor(windows.alapanyagok(), main);
        shootEditor(windows.csomagolo(), main);
        shootEditor(windows.kesztermekek(), main);
        shootRawMaterialPrices(windows, main);
        shootProductWindows(windows, main);
        shootEditor(windows.beszallitok(), main);
        shootEditor(windows.megrendelok(), main);
        shootReport(windows.raktarA(), main);
        shootReport(windows.raktarCs(), main);
        shootReport(windows.raktarT(), main);
        const QString lot = bookDemoRun(*shell::AppDatabase);
        shootForm(windows.alapBev(), "frmAlapBev", main);
        shootForm(windows.bevKimAlap(), "frmBevKimAlap", main);
        shootForm(windows.bevKimIdo(), "frmBevKimIdo", main);
        shootForm(windows.bevKimBesz(), "frmBevKimBesz", main);
        shootForm(windows.kesztBev(), "frmKesztBev", main);
        shootForm(windows.bevKimKeszKesz(), "frmBevKimKeszKesz", main);
        shootForm(windows.bevKimKeszIdo(), "frmBevKimKeszIdo", main);
        whenModal([](QWidget* window) {
            save(window, "frmSarzsKovetes");
            click(window, "cmdKilep");
        });
        windows.sarzsKovetes().ShowLot(main, lot);
        main->hide();

        shell::AppDatabase->close();
        shell::AppDatabase.reset();
        shell::AppWorkspace.reset();
        // The database the pictures show, closed, beside them: its run can
        // be traced with zendor-db.
        QFile::remove(QDir(g_out).filePath("ZENDOR.mdb"));
        QFile::copy(path, QDir(g_out).filePath("ZENDOR.mdb"));
    } catch (const data::DbError& error) {
        std::fprintf(stderr, "%d: %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    return 0;
}
