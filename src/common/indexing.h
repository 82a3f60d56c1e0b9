#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace vantrel {

// Fractional order keys over 62 digits: between any two keys a new one can be
// made, so moving a row rewrites only that row. Stored keys keep their meaning,
// so the format and the algorithm must never change.
class Indexing {
public:
    // A key after `a` and before `b`; either may be absent. Raises AppError on
    // invalid keys or bounds out of order.
    QString generateKeyBetween(const std::optional<QString>& a, const std::optional<QString>& b) const;
    // `n` ascending keys for a list that has none yet: "a0", "a1", …
    std::vector<QString> generateNKeysBetween(int n) const;
};

const Indexing& indexing();

}  // namespace vantrel
