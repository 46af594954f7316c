#pragma once

// What the catalogue of a database tells the schema's checks.

#include <QString>

namespace zendor::data {

// A table's column that refers to another table's key.
struct Reference {
    QString column;
    QString table;
    QString key;  // empty: the other table's primary key
};

// An index on a column ordered by a case-insensitive collation, which the
// store's own order would read as corrupt (an index built by another
// program's collation).
struct FoldedIndex {
    QString table;
    QString index;
    QString column;
    bool droppable;  // not one that a constraint of the table made
};

// A row whose reference names no row.
struct BrokenReference {
    QString table;
    QString row;  // the row's key, as text
    QString target;
};

enum class StructureCheck {
    Quick,  // every page's structure; the first problem only
    Full,   // every page, index and constraint; every problem
};

}  // namespace zendor::data
