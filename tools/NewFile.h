#pragma once

#include <QByteArray>
#include <QString>

namespace zendor::tools {

// zendor-db never overwrites a file: everything it writes is a new file.

// Writes BYTES to a new file PATH; refuses (ToolError) when PATH exists,
// leaving it untouched, and leaves no partial file behind on failure.
void writeNewFile(const QString& path, const QByteArray& bytes);
// The refusal when PATH exists already (for checking before any work).
void refuseExisting(const QString& path);

}  // namespace zendor::tools
