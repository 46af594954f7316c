#pragma once

// The SQLite file behind the engine seam.

#include <QString>
#include <memory>

#include "data/engine/Engine.h"

namespace zendor::data::sqlite {

// Opens the database file PATH (absolute) by URI, never creating it. Before
// the first statement NOCASE is replaced by the Hungarian name order; foreign
// keys are turned on; another program's lock is waited for up to
// BUSY_TIMEOUT_MS, the window repainting meanwhile; the schema is touched (a
// text file fails here). ReadWrite refuses a file that opened read-only and
// a folder the journal of a save cannot be written to. Messages name the file
// SHOWNAS where given. Throws DbError, and leaves nothing open then.
std::unique_ptr<engine::Connection> openFile(const QString& path, engine::Access access,
                                             int busyTimeoutMs, const QString& shownAs = {});

}  // namespace zendor::data::sqlite
