#pragma once

#include <optional>

#include <QString>

#include "common/json.h"

namespace vantrel {

// One proxy of a parsed profile, or one member of a group as the core reports it.
struct Proxy {
    QString name;
    QString type;                // as the core names it
    std::optional<QString> now;  // for a member that is a group: the member it uses now

    static constexpr const char* kTypeName = "Proxy";
    static Proxy fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const Proxy&) const = default;
};

}  // namespace vantrel
