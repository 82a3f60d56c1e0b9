#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "common/json.h"

// The lenient readers of the service's answers: the service writes numbers as
// numbers or as texts and flags as 1 or true, and a missing member must never
// fail a whole record.

namespace vantrel::marlowen {

// A whole number: an integer as it is, another number cut toward zero, else
// the value's text read as a decimal integer with an optional sign (blanks
// around it ignored); none when that fails.
std::optional<qint64> readWholeNumber(const Json& value);

// `_i`: readWholeNumber, 0 when it gives none (so a missing value is 0).
qint64 readInt(const Json& value);

// `_b`: true only for the number 1 and the JSON value true.
bool readFlag(const Json& value);

// The value's text form: a text as it is, a number or flag as written, a list
// or object as compact JSON; none for null.
std::optional<QString> readText(const Json& value);

// The member of an object, or null when the object lacks it (or is no object).
const Json& member(const Json& object, const char* key);

}  // namespace vantrel::marlowen
