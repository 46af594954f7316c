#pragma once

#include <QString>

namespace zendor::data {

// Whether PATH is a database of the old Jet format (an .mdb of Jet 3 or 4,
// or an .accdb): its header carries "Standard Jet DB" or "Standard ACE DB"
// at byte 4. Reads only the first bytes; false when the file cannot be read.
bool looksLikeJetFile(const QString& path);

// The Hungarian description of the refusal to open such a file, naming the
// command that converts it: "A fájl a régi (Jet, .mdb) formátumú adatbázis:
// PATH\nÁtalakítás új adatbázisfájlba: zendor-db import-mdb PATH ÚJFÁJL".
QString jetFileDescription(const QString& path);

}  // namespace zendor::data
