#pragma once

#include <QString>
#include <QStringList>

namespace zendor::tools {

struct UpgradeResult {
    QString backup;           // the copy of the database as it was
    QString opening;          // the number of the opening balance document
    int openingLines = 0;     // the items it holds
    bool lotColumns = false;  // the lots' columns were appended
    bool planColumn = false;  // BizonylatTétel's TERVEZETT was appended
    QStringList nameIndexes;  // the name columns given their index ("Table.COLUMN")
};

// Adds the stock ledger's tables to DATABASE (a file, or a server's address),
// made before them: after a consistent copy beside it (a server's into the
// current folder), in one transaction, the tables with their Seq rows, and
// one opening balance document holding every item's stock as it stands. On
// a server it runs as the tables' owner; GRANT_ROLE, when given, gets what a
// workstation may do on the new tables. The lots' columns are appended to
// Alapanyag, Csomagoló and Késztermék where missing (also to a database
// whose ledger came before them: then they alone), and so is the
// productions' plan to BizonylatTétel. On a server each name
// column lacking its index in the Hungarian order (init and copy make them)
// gets it, so that "order by" a name reads the index. Refuses (ToolError,
// nothing written, no copy left) a database that holds all of it already or
// is not ZENDOR's.
UpgradeResult upgradeDatabase(const QString& database, const QString& grantRole);

}  // namespace zendor::tools
