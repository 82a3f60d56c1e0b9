#pragma once

#include <algorithm>
#include <functional>
#include <vector>

namespace vantrel {

// What a list model lets the row update do (its row calls are protected).
struct ServiceRowOps {
    std::function<void(int, int)> beginRemove, beginInsert;
    std::function<void()> endRemove, endInsert;
    std::function<void(int)> changed;
};

// Rows that differ change, rows beyond the shorter list come or go: the
// list never resets.
template <typename T>
void replaceRows(std::vector<T>& rows, std::vector<T> next, const ServiceRowOps& ops) {
    const int before = int(rows.size());
    const int after = int(next.size());
    const int common = std::min(before, after);
    if (after < before) {
        ops.beginRemove(after, before - 1);
        rows.resize(size_t(after));
        ops.endRemove();
    }
    for (int i = 0; i < common; ++i) {
        if (rows[size_t(i)] == next[size_t(i)]) continue;
        rows[size_t(i)] = std::move(next[size_t(i)]);
        ops.changed(i);
    }
    if (after > before) {
        ops.beginInsert(before, after - 1);
        for (int i = before; i < after; ++i) rows.push_back(std::move(next[size_t(i)]));
        ops.endInsert();
    }
}

}  // namespace vantrel
