/*
 * Keeps one shared, changeable set of editor waits, built on first use.
 */
#include "views/overwrite/custom_timings.h"

namespace vantrel {

CustomTimings& customTimings() {
    static CustomTimings timings;
    return timings;
}

}  // namespace vantrel
