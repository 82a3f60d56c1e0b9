#pragma once

#include "enum/enum_traits.h"

// Choices of the theme section that only the settings and the theme use.

namespace vantrel {

#define THEME_MODE(X) X(system) X(light) X(dark)
VANTREL_ENUM(ThemeMode, THEME_MODE)

// The Material 3 ways of deriving a palette from a seed colour.
#define DYNAMIC_SCHEME_VARIANT(X) \
    X(tonalSpot) X(fidelity) X(monochrome) X(neutral) X(vibrant) X(expressive) X(content) X(rainbow) X(fruitSalad)
VANTREL_ENUM(DynamicSchemeVariant, DYNAMIC_SCHEME_VARIANT)

}  // namespace vantrel
