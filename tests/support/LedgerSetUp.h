#pragma once

#include <QString>

namespace zendor::data {
class Database;
}

namespace zendor::test {

// Books the stocks a set-up wrote straight into KESZLET as an opening
// balance ("NY", KESZLET unchanged), so that the ledger holds them as if
// they had been there from its start and check finds no stock another
// program wrote: for the tests that are about something else.
void bookStocksAsOpening(data::Database& db);
// The same on DATABASE (a file or a server address, as makeDatabase gives
// it), with a connection of its own.
void bookStocksAsOpening(const QString& database);

}  // namespace zendor::test
