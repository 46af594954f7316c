#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "tools/Csv.h"
#include "tools/commands/Commands.h"

// What the commands share: how they write to the terminal, and the options
// several of them take.
namespace zendor::tools {

// LINE and a newline, in UTF-8.
void print(FILE* stream, const QString& line);

// A path or a server's address as a line may show it: never a password.
QString shown(const QString& path);

// What is left for a server's administrator after init or copy.
void printNotes(const QStringList& notes);

// Each table of a new database and its rows, a line each.
template <typename Count>
void printRows(const QList<QPair<QString, Count>>& rows) {
    for (const auto& [table, count] : rows) {
        print(stdout, table + ": " + QString::number(count) + " sor");
    }
}

// BYTES to standard output when OUT is empty, else to the new file OUT.
void writeOut(const QByteArray& bytes, const QString& out);

// The K_ID after --product, when given; refuses (ToolError) what is not one.
std::optional<qlonglong> productOption(const Arguments& given);

// --grant names a role, and only for a database on a server: TARGET.
bool grantFits(const Arguments& given, const QString& target);

// The decimal comma, or the point after --decimal-point.
NumberStyle numberStyle(const Arguments& given);

// Refuses (ToolError, exit 2) --decimal-point beside a workbook, whose numbers
// the spreadsheet shows in its own style.
void refuseDecimalPointInWorkbook(const Arguments& given);

}  // namespace zendor::tools
