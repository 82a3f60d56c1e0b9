#pragma once

namespace vantrel {

// The families the views ask for, each named here only. The faces are built
// into the app (src/qml/widgets); where a bundled face carries another name,
// loading the fonts maps the name below onto it.
inline constexpr char kBodyFontFamily[] = "Roboto";
inline constexpr char kMonoFontFamily[] = "JetBrainsMono";
inline constexpr char kEmojiFontFamily[] = "Twemoji";
inline constexpr char kIconFontFamily[] = "Material Icons";
// Behind the body face, for Chinese and Japanese text.
inline constexpr char kCjkFontFamily[] = "WenQuanYi Micro Hei";

}  // namespace vantrel
