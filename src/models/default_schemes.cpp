#include <array>

#include "models/color_scheme.h"

namespace vantrel {

namespace {

#define VANTREL_COUNT_ROLE(name) +1
constexpr std::size_t kRoles = 0 COLOR_SCHEME_ROLES(VANTREL_COUNT_ROLE);
#undef VANTREL_COUNT_ROLE

struct BuiltIn {
    DynamicSchemeVariant variant;
    Brightness brightness;
    std::array<QRgb, kRoles> roles;  // in the order of COLOR_SCHEME_ROLES
};

constexpr BuiltIn kBuiltIn[] = {
#include "default_schemes_table.inc"
};

}  // namespace

std::optional<ColorScheme> builtInColorScheme(QRgb seed, Brightness brightness, DynamicSchemeVariant variant) {
    if ((seed | 0xff000000u) != kDefaultSeedColor) return std::nullopt;
    for (const BuiltIn& b : kBuiltIn) {
        if (b.variant != variant || b.brightness != brightness) continue;
        ColorScheme s;
        s.brightness = brightness;
        std::size_t i = 0;
#define VANTREL_SCHEME_ROLE(name) s.name = b.roles[i++];
        COLOR_SCHEME_ROLES(VANTREL_SCHEME_ROLE)
#undef VANTREL_SCHEME_ROLE
        return s;
    }
    return std::nullopt;
}

}  // namespace vantrel
