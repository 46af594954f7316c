#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zendor::tools {

// One item whose stock the count changes.
struct StockChange {
    qlonglong key;
    QString name;
    QVariant before;  // as stored (Null, a number, or a text another program wrote)
    double after;
};

// What a count does to the file, worked out before anything is written.
struct StocktakePlan {
    QString kind;    // "alapanyag", "csomagoló", "késztermék"
    int listed = 0;  // items the count lists
    int blank = 0;   // of those, with the stock left empty: not counted, left as they are
    int notListed = 0;
    QList<StockChange> changes;
    bool server = false;  // the database is on a server, not in a file
};

// Takes the stock count COUNTFILE, a stock report's CSV as
// `zendor-db export FILE raktar-...` writes it and a spreadsheet saves it
// back (its headings tell the kind of item; ";", "," or a tab between
// fields; a decimal comma or point), into the database PATH: sets KESZLET
// of every item it lists. Any line that does not read (an unknown or
// repeated key, a number that is none, a field beyond the headings, a name
// other than the one stored under its key, a byte that is no UTF-8) refuses
// the whole count, naming the line, before anything is written; so does a
// file in UTF-16 or UTF-32. SHOW gets the plan while the file is locked for
// writing, so that it is exactly what is then written; unless dryRun or
// nothing changes, a consistent copy of the file is taken beside it first
// (through the locked connection), then every change is written in one
// transaction. A dry run opens the file read-only. Gives the copy's path
// (empty when nothing was written). Throws ToolError.
QString takeStock(const QString& path, const QString& countFile, bool dryRun,
                  const std::function<void(const StocktakePlan&)>& show);

// What a plan does, as lines for the user: each change ("Alapanyag 3
// (Porcukor): 85,5 → 90", decimal commas), then a summary; DRYRUN words
// it as what would change.
QStringList stocktakeText(const StocktakePlan& plan, bool dryRun);

}  // namespace zendor::tools
