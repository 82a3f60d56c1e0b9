/*
 * Binary search for the half-open interval list[i] <= x < list[i + 1]; the last one has no upper
 * end, so in [0, 10, 20] 10 gives 1 and 99 gives 2.
 */
#include "common/collection_ext.h"

namespace vantrel {

int findInterval(const std::vector<double>& list, double x) {
    if (list.empty() || x < list.front()) return -1;
    const int last = int(list.size()) - 1;
    if (x >= list.back()) return last;
    int low = 0;
    int high = last;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (mid == last) return mid;
        if (list[std::size_t(mid)] <= x && x < list[std::size_t(mid) + 1]) return mid;
        if (x >= list[std::size_t(mid)]) low = mid + 1;
        else high = mid - 1;
    }
    return -1;
}

}  // namespace vantrel
