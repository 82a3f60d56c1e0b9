#pragma once

#include <optional>

#include <QList>
#include <QSize>
#include <QString>

#include "common/json.h"
#include "enum/enums.h"
#include "models/theme_enums.h"

namespace vantrel {

// Colours are ARGB integers (alpha in the top byte).
inline constexpr qint64 kDefaultPrimaryColor = 0xFF7C5CF6;

// The interface text size the user chose on the theme page.
struct TextScale {
    bool enable = false;  // while off, the platform's factor is in force
    double scale = 1.0;

    static constexpr const char* kTypeName = "TextScale";
    static TextScale fromJson(const Json& j);
    Json toJson() const;
    QString toString() const;
    bool operator==(const TextScale&) const = default;
};

// The colours the theme page offers before the user changes them.
QList<qint64> defaultPrimaryColors();

// Theme mode, colour scheme and text size of the interface.
struct ThemeProps {
    // None (and 0xFFD8C0C3) means the default seed kDefaultPrimaryColor.
    std::optional<qint64> primaryColor;
    QList<qint64> primaryColors = defaultPrimaryColors();
    ThemeMode themeMode = ThemeMode::dark;
    DynamicSchemeVariant schemeVariant = DynamicSchemeVariant::content;
    bool pureBlack = false;
    TextScale textScale;

    static constexpr const char* kTypeName = "ThemeProps";
    static ThemeProps fromJson(const Json& j);
    // Never fails: null, or anything wrong inside, gives defaultThemeProps() as a whole.
    // `fallbackReason` gets the fault when the default stands in for content.
    static ThemeProps safeFromJson(const Json& j, QString* fallbackReason = nullptr);
    Json toJson() const;
    QString toString() const;
    bool operator==(const ThemeProps&) const = default;
};

// The theme section of the default settings: unlike a plain ThemeProps it
// names its primary colour.
ThemeProps defaultThemeProps();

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
