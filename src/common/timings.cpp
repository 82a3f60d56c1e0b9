/*
 * Holds the one shared instance, built on first use and returned by reference so that assignments
 * reach later readers.
 */
#include "common/timings.h"

namespace vantrel {

Timings& timings() {
    static Timings instance;
    return instance;
}

}  // namespace vantrel
