#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace vantrel {

// Drops items from the front so the last `maxLength` stay (0: no bound).
template <typename T>
void truncateList(std::vector<T>& list, std::size_t maxLength) {
    if (maxLength != 0 && list.size() > maxLength)
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - maxLength));
}

// Consecutive sub-lists of `size` items, the last one possibly shorter.
template <typename T>
std::vector<std::vector<T>> chunks(const std::vector<T>& list, std::size_t size) {
    std::vector<std::vector<T>> out;
    for (std::size_t i = 0; i < list.size(); i += size)
        out.emplace_back(list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(std::min(list.size(), i + size)));
    return out;
}

// Batches of 100: the delay test starts one batch at a time.
template <typename T>
std::vector<std::vector<T>> batch(const std::vector<T>& list) {
    return chunks(list, 100);
}

// A copy in which the first item passing `test` is replaced by `item`; when
// none passes, `item` goes to the front.
template <typename T, typename Pred>
std::vector<T> copyAndPut(const std::vector<T>& list, const T& item, Pred test) {
    std::vector<T> out = list;
    auto it = std::find_if(out.begin(), out.end(), test);
    if (it != out.end()) *it = item;
    else out.insert(out.begin(), item);
    return out;
}

template <typename T>
T safeLast(const std::vector<T>& list, const T& fallback) {
    return list.empty() ? fallback : list.back();
}

// The first `length` items, the missing places made by `filler(position)`.
template <typename T, typename Filler>
std::vector<T> fill(const std::vector<T>& list, std::size_t length, Filler filler) {
    std::vector<T> out(list.begin(), list.begin() + std::ptrdiff_t(std::min(length, list.size())));
    for (std::size_t i = out.size(); i < length; ++i) out.push_back(filler(i));
    return out;
}

// The items with `separator` between each two neighbours.
template <typename T>
std::vector<T> separated(const std::vector<T>& list, const T& separator) {
    std::vector<T> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out.push_back(separator);
        out.push_back(list[i]);
    }
    return out;
}

// Removes the item when present, adds it otherwise.
template <typename Set, typename T>
void addOrRemove(Set& set, const T& item) {
    if (set.count(item)) set.erase(item);
    else set.insert(item);
}

// The value under `key`, made by `make()` and stored when absent.
template <typename Map, typename K, typename Make>
auto& updateCacheValue(Map& map, const K& key, Make make) {
    auto it = map.find(key);
    if (it == map.end()) it = map.emplace(key, make()).first;
    return it->second;
}

// Position of the interval of an ascending list that holds `x`; -1 when none.
int findInterval(const std::vector<double>& list, double x);

}  // namespace vantrel
