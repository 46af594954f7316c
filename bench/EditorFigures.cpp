// The stock-item editors: opening, Delete, saving new rows.

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "Bench.h"
#include "Figures.h"
#include "forms/ProgramWindows.h"
#include "forms/frmAlapanyagok.h"
#include "forms/frmBeszallitok.h"
#include "forms/frmCsomagolo.h"
#include "forms/frmKesztermekek.h"
#include "forms/frmMegrendelok.h"
#include "shell/Global.h"
#include "ui/MessageBox.h"
#include "ui/Window.h"

namespace zendor::bench {

namespace {

// One editor to measure. The table and key names build the engine's SQL, while the function picks
// the matching window from a given ProgramWindows, so one loop can drive different editor classes
// as MasterEditor.
struct EditorCase {
    QString title;  // as printed
    QString table;
    QString key;
    forms::MasterEditor& (*editor)(forms::ProgramWindows&);
    // The two partner editors set this to false and are passed over by the delete figures; their
    // open figures are still taken.
    bool stock = true;  // a stock-item editor (the delete figures)
};

const QVector<EditorCase>& editors() {
    static const QVector<EditorCase> cases = {
        {"packaging", "Csomagoló", "CS_ID",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.csomagolo(); }},
        {"raw-material", "Alapanyag", "A_ID",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.alapanyagok(); }},
        {"product", "Késztermék", "K_ID",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.kesztermekek(); }},
        {"supplier", "Beszállítók", "B_ID",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.beszallitok(); }, false},
        {"customer", "Megrendelők", "M_ID",
         [](forms::ProgramWindows& f) -> forms::MasterEditor& { return f.megrendelok(); }, false},
    };
    return cases;
}

// sendEvent delivers at once and returns after the handlers have run, so a timer around this call
// covers the work done in them, which posted events would escape.
void pressDelete(QWidget* list) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &release);
}

}  // namespace

namespace {

// Calls RUN from the event loop once EDITOR's window has been shown.
class WhenShown final : public QObject {
  public:
    WhenShown(forms::MasterEditor& editor, std::function<void()> run)
        : m_editor(editor), m_run(std::move(run)) {
        QApplication::instance()->installEventFilter(this);
    }
    ~WhenShown() override { QApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !m_done && m_editor.window() != nullptr &&
            watched == m_editor.window()) {
            m_done = true;
            QTimer::singleShot(0, this, m_run);
        }
        return false;
    }

  private:
    forms::MasterEditor& m_editor;
    std::function<void()> m_run;
    bool m_done = false;
};

}  // namespace

// Shows EDITOR modally and runs WORK once it is up; WORK's time from the
// Show call is in the result when timeToShown.
double withEditorShown(forms::MasterEditor& editor, const std::function<void()>& work) {
    QElapsedTimer timer;
    double shownMs = 0;
    // The work runs once the window is up: a read that takes a while lets
    // the windows repaint meanwhile, and a timer set before the Show would
    // run then, before the window is there.
    const auto run = [&] {
        shownMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        work();
        editor.cmdKilep->click();
    };
    WhenShown shown(editor, run);
    timer.start();
    editor.Show(nullptr);
    return shownMs;
}

namespace {

// Shows EDITOR modally and closes it once its first paint is done (the
// window and every control on it drawn); gives the time from the Show call.
double untilEditorPainted(forms::MasterEditor& editor) {
    class FirstPaint : public QObject {
      public:
        explicit FirstPaint(forms::MasterEditor& editor) : m_editor(editor) { m_timer.start(); }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (!m_seen && event->type() == QEvent::Paint && watched == m_editor.window()) {
                m_seen = true;
                // Queued: the controls are drawn after their window.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        ms = static_cast<double>(m_timer.nsecsElapsed()) / 1e6;
                        m_editor.cmdKilep->click();
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
        double ms = 0;

      private:
        forms::MasterEditor& m_editor;
        QElapsedTimer m_timer;
        bool m_seen = false;
    };
    FirstPaint firstPaint(editor);
    qApp->installEventFilter(&firstPaint);
    editor.Show(nullptr);
    qApp->removeEventFilter(&firstPaint);
    return firstPaint.ms;
}

}  // namespace

// Expects an open ProgramDatabase, since the editor works on the program's globals. The saves
// share one showing of the editor, so opening it is not part of any time.
QVector<double> saveThroughEditor(int firstName, int count) {
    QVector<double> times;
    ui::MessageScript quiet;
    forms::ProgramWindows windows;
    forms::frmAlapanyagok& editor = windows.alapanyagok();
    withEditorShown(editor, [&] {
        for (int i = 0; i < count; ++i) {
            editor.cmdUj->click();
            editor.txtNEV->setText(benchName(firstName + i));
            editor.txtVTSZ->setText("1701 99 10");
            // Only the click on OK is timed; starting the new row and filling in its fields stay
            // outside.
            times << elapsedMs([&] { editor.cmdOK->click(); });
        }
    });
    // A message during a save means it did not go through plainly, so its time would be worthless;
    // the run is aborted with the first text.
    if (!quiet.shown().empty()) {
        qFatal("a save showed: %s", qPrintable(quiet.shown().front().text));
    }
    return times;
}

// Load to the window's first paint, its list filled and its first row
// shown, against the editor's statement through the C API reading every
// column of every row (SQLite's own NOCASE).
void editorOpenFigures(Table& table) {
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        const int runs = rows > 10000 ? 9 : 15;
        for (const EditorCase& c : editors()) {
            ui::MessageScript quiet;
            const ProgramDatabase program(file.path());
            forms::ProgramWindows windows;
            forms::MasterEditor& editor = c.editor(windows);
            const QString statement = editor.config().statement;
            PlainConnection plain(file.path());
            untilEditorPainted(editor);  // warm: fonts, styles, caches
            const auto [shown, engine] = pairedMedians(
                runs, [&] { return untilEditorPainted(editor); },
                [&] { return elapsedMs([&] { plain.readAll(statement); }); });
            table.add({"open " + c.table, "open the " + c.title + " editor", rows, shown, engine});
        }
    }
}

// Delete of one row, the question answered, the list refilled; against the
// engine's share: the DELETE and the statement's rows read again.
void editorDeleteFigures(Table& table) {
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        const int runs = rows > 10000 ? 9 : 15;
        for (const EditorCase& c : editors()) {
            if (!c.stock) {
                continue;
            }
            const QString path = file.copy();
            QVector<double> program;
            {
                ui::MessageScript boxes;
                const ProgramDatabase db(path);
                forms::ProgramWindows windows;
                forms::MasterEditor& editor = c.editor(windows);
                withEditorShown(editor, [&] {
                    for (int i = 0; i < runs; ++i) {
                        editor.list->setListIndex(editor.list->listCount() / 2);
                        if (editor.config().asksBeforeDelete) {
                            boxes.answer(ui::MsgAnswer::Yes);
                        }
                        program << elapsedMs([&] { pressDelete(editor.list); });
                    }
                });
                if (shell::AppDatabase->openRecordset("select * from " + c.table)->recordCount() !=
                    rows - runs) {
                    qFatal("the %s editor deleted no rows", qPrintable(c.title));
                }
            }
            QVector<double> engine;
            {
                const QString statement = QString("select * from \"%1\"").arg(c.table) +
                                          (c.table == "Alapanyag" ? " order by nev" : "");
                PlainConnection plain(path);
                for (int i = 0; i < runs; ++i) {
                    const QByteArray del = QString(
                                               "delete from \"%1\" where %2 = (select %2 from "
                                               "\"%1\" limit 1 offset %3)")
                                               .arg(c.table, c.key)
                                               .arg((rows - runs) / 2)
                                               .toUtf8();
                    engine << elapsedMs([&] {
                        plain.exec(del.constData());
                        plain.readAll(statement);
                    });
                }
            }
            table.add({"delete " + c.table, "delete one row in the " + c.title + " editor", rows,
                       median(program), median(engine)});
        }
    }
}

// 1,000 new raw materials through "Új", the fields and OK, one by one;
// against 1,000 bare parameterised inserts, each with its counter update.
void saveFigures(Table& table) {
    constexpr int kSaves = 1000;
    for (const int rows : kRowCounts) {
        BenchFile& file = benchFile(rows);
        QVector<double> program;
        {
            const ProgramDatabase db(file.copy());
            program = saveThroughEditor(rows + 1, kSaves);
        }
        QVector<double> engine;
        {
            PlainConnection plain(file.copy());
            sqlite3_stmt* next = nullptr;
            sqlite3_stmt* read = nullptr;
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(plain.handle(),
                               "update Seq set LAST_ID = LAST_ID + 1 where \"table\" = 'Alapanyag'",
                               -1, &next, nullptr);
            sqlite3_prepare_v2(plain.handle(),
                               "select LAST_ID from Seq where \"table\" = 'Alapanyag'", -1, &read,
                               nullptr);
            sqlite3_prepare_v2(
                plain.handle(),
                "insert into Alapanyag (A_ID, NEV, EXTRA_ATTR, EGYSEG, KESZLET, MIN_KESZLET, VTSZ, "
                "AFA_KAT, MEMO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                -1, &insert, nullptr);
            for (int i = 0; i < kSaves; ++i) {
                const QByteArray name = benchName(rows + i + 1).toUtf8();
                engine << elapsedMs([&] {
                    sqlite3_step(read);
                    const int key = sqlite3_column_int(read, 0) + 1;
                    sqlite3_reset(read);
                    sqlite3_step(next);
                    sqlite3_reset(next);
                    sqlite3_bind_int(insert, 1, key);
                    sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert, 3, "", -1, SQLITE_STATIC);
                    sqlite3_bind_int(insert, 4, 1);
                    sqlite3_bind_double(insert, 5, 0);
                    sqlite3_bind_double(insert, 6, 0);
                    sqlite3_bind_text(insert, 7, "1701 99 10", -1, SQLITE_STATIC);
                    sqlite3_bind_double(insert, 8, 0.25);
                    sqlite3_bind_null(insert, 9);
                    sqlite3_step(insert);
                    sqlite3_reset(insert);
                });
            }
            sqlite3_finalize(next);
            sqlite3_finalize(read);
            sqlite3_finalize(insert);
        }
        table.add(
            {"save", "save one new raw material (median)", rows, median(program), median(engine)});
        table.add({"save p95", "save one new raw material (95th percentile)", rows,
                   percentile(program, 0.95), percentile(engine, 0.95)});
    }
}

// The peak resident memory of this process with the editor open on the
// 30,000-row file: run as a child (zendor-bench-memory FILE).
int memoryChild(const QString& path, const QString& editor) {
    ui::MessageScript quiet;
    const ProgramDatabase db(path);
    forms::ProgramWindows windows;
    long peak = 0;
    forms::MasterEditor& shown = editor == "product"
                                     ? static_cast<forms::MasterEditor&>(windows.kesztermekek())
                                     : windows.alapanyagok();
    withEditorShown(shown, [&] {
        QApplication::processEvents();
        peak = peakResidentKiB();
    });
    std::printf("%ld\n", peak);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace zendor::bench
