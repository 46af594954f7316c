#pragma once

#include <QString>

namespace zendor::data {

// Whether PATH is a database of the old Jet format (an .mdb of Jet 3 or 4,
// or an .accdb): its header carries "Standard Jet DB" or "Standard ACE DB"
// at byte 4. Reads only the first bytes; false when the file cannot be read.
bool looksLikeJetFile(const QString& path);

}  // namespace zendor::data
