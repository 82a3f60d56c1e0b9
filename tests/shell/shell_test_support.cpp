/*
 * Counts the recorded calls that equal a given text exactly.
 */
#include "shell_test_support.h"

#include <algorithm>

namespace vantrel::test {

int RecordingActions::count(const QString& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

}  // namespace vantrel::test
