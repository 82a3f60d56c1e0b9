#pragma once

#include <optional>

#include <QSize>
#include <QString>

#include "common/json.h"
#include "enum/enums.h"

namespace vantrel {

// How the proxies view shows groups and proxies.
struct ProxiesStyleProps {
    ProxiesType type = ProxiesType::tab;
    ProxiesSortType sortType = ProxiesSortType::none;
    ProxiesLayout layout = ProxiesLayout::standard;
    ProxiesIconStyle iconStyle = ProxiesIconStyle::standard;
    ProxyCardType cardType = ProxyCardType::expand;

    static constexpr const char* kTypeName = "ProxiesStyleProps";
    static ProxiesStyleProps fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const ProxiesStyleProps&) const = default;
};

// The main window's last size and position (logical pixels); 0 means none stored.
struct WindowProps {
    double width = 0;
    double height = 0;
    std::optional<double> top;
    std::optional<double> left;

    static constexpr const char* kTypeName = "WindowProps";
    static WindowProps fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const WindowProps&) const = default;

    // The size the window opens with: 1040×760 when none is stored, never below 900×660.
    QSizeF size() const;
};

}  // namespace vantrel
