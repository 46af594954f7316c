#pragma once

#include <QString>

namespace zendor::data {

// The Hungarian definite article for a word: "az" before a vowel, else "a".
QString article(const QString& word);
// TEXT with its first letter upper-case.
QString capitalized(QString text);

}  // namespace zendor::data
