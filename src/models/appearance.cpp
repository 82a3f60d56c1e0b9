/*
 * Converts the appearance settings between JSON, structs and text, and supplies the default theme
 * and window size. Each `fromJson` first requires an object, then reads field by field with a
 * default at hand, and `toJson` writes the same keys back. `ThemeProps` nests `TextScale` and adds
 * a tolerant reader, which wraps the strict one and swaps a failed theme for the default one. A
 * key has to be spelled alike in the reader and the writer, or the stored value is lost on the
 * next load.
 */
#include "models/appearance.h"

#include <algorithm>

#include "common/text_form.h"
#include "models/settings_json.h"

namespace vantrel {

TextScale TextScale::fromJson(const Json& j) {
    requireJsonObject(j);
    // A default-constructed instance supplies the fallback values, so the defaults are stated
    // once, in the struct. The other readers that declare a `d` do the same.
    const TextScale d;
    return TextScale{jsonField(j, "enable", d.enable), jsonField(j, "scale", d.scale)};
}

Json TextScale::toJson() const {
    Json j = Json::object();
    j["enable"] = enable;
    j["scale"] = scale;
    return j;
}

QString TextScale::toString() const { return RecordText(kTypeName).field("enable", enable).field("scale", scale).str(); }

QList<qint64> defaultPrimaryColors() {
    return {0xFF795548, 0xFF03A9F4, 0xFFFFFF00, 0xFFBBC9CC, 0xFFABD397, 0xFF7C5CF6, 0xFF665390};
}

ThemeProps ThemeProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const ThemeProps d;
    ThemeProps t;
    t.primaryColor = jsonOptionalNumAsInt(j, "primaryColor");
    // An absent or null key leaves the seven default colours that `t` was constructed with.
    if (auto it = j.find("primaryColors"); it != j.end() && !it->is_null()) t.primaryColors = jsonIntList(*it);
    t.themeMode = jsonField(j, "themeMode", d.themeMode);
    t.schemeVariant = jsonField(j, "schemeVariant", d.schemeVariant);
    t.pureBlack = jsonField(j, "pureBlack", d.pureBlack);
    t.textScale = jsonField(j, "textScale", d.textScale);
    return t;
}

ThemeProps ThemeProps::safeFromJson(const Json& j, QString* fallbackReason) {
    // Null counts as nothing stored, not as a fault: `fallbackReason` stays untouched, so a caller
    // that passes in an empty string can tell the two cases apart.
    if (j.is_null()) return defaultThemeProps();
    try {
        return fromJson(j);
    } catch (const FormatError& e) {
        // The reason must not be empty, because `noteFallback` in config.cpp takes an empty one to
        // mean that no fallback happened.
        if (fallbackReason) *fallbackReason = e.message().isEmpty() ? QStringLiteral("unreadable content") : e.message();
        return defaultThemeProps();
    }
}

Json ThemeProps::toJson() const {
    Json j = Json::object();
    j["primaryColor"] = toJsonValue(primaryColor);
    j["primaryColors"] = toJsonValue(primaryColors);
    j["themeMode"] = toJsonValue(themeMode);
    j["schemeVariant"] = toJsonValue(schemeVariant);
    j["pureBlack"] = pureBlack;
    j["textScale"] = textScale.toJson();
    return j;
}

QString ThemeProps::toString() const {
    return RecordText(kTypeName)
        .field("primaryColor", primaryColor)
        .field("primaryColors", primaryColors)
        .field("themeMode", themeMode)
        .field("schemeVariant", schemeVariant)
        .field("pureBlack", pureBlack)
        .field("textScale", textScale)
        .str();
}

ThemeProps defaultThemeProps() {
    ThemeProps t;
    t.primaryColor = kDefaultPrimaryColor;
    return t;
}

ProxiesStyleProps ProxiesStyleProps::fromJson(const Json& j) {
    requireJsonObject(j);
    const ProxiesStyleProps d;
    return ProxiesStyleProps{
        jsonField(j, "type", d.type),
        jsonField(j, "sortType", d.sortType),
        jsonField(j, "layout", d.layout),
        jsonField(j, "iconStyle", d.iconStyle),
        jsonField(j, "cardType", d.cardType),
    };
}

Json ProxiesStyleProps::toJson() const {
    Json j = Json::object();
    j["type"] = toJsonValue(type);
    j["sortType"] = toJsonValue(sortType);
    j["layout"] = toJsonValue(layout);
    j["iconStyle"] = toJsonValue(iconStyle);
    j["cardType"] = toJsonValue(cardType);
    return j;
}

QString ProxiesStyleProps::toString() const {
    return RecordText(kTypeName)
        .field("type", type)
        .field("sortType", sortType)
        .field("layout", layout)
        .field("iconStyle", iconStyle)
        .field("cardType", cardType)
        .str();
}

WindowProps WindowProps::fromJson(const Json& j) {
    requireJsonObject(j);
    // The values bind by position. Width and height share a type, as do top and left, so swapping
    // two of them would still compile.
    return WindowProps{
        jsonField<double>(j, "width", 0),
        jsonField<double>(j, "height", 0),
        jsonOptional<double>(j, "top"),
        jsonOptional<double>(j, "left"),
    };
}

Json WindowProps::toJson() const {
    Json j = Json::object();
    j["width"] = toJsonValue(width);
    j["height"] = toJsonValue(height);
    j["top"] = toJsonValue(top);
    j["left"] = toJsonValue(left);
    return j;
}

QString WindowProps::toString() const {
    return RecordText(kTypeName).field("width", width).field("height", height).field("top", top).field("left", left).str();
}

QSizeF WindowProps::size() const {
    // One missing dimension discards both: 1000×0 opens at 1040×760, not at 1000×660.
    if (width <= 0 || height <= 0) return QSizeF(1040, 760);
    // Each side is raised on its own: a stored 800×700 gives 900×700, and 1200×600 gives 1200×660.
    return QSizeF(std::max(width, 900.0), std::max(height, 660.0));
}

}  // namespace vantrel
