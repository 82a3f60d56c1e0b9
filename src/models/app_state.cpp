/*
 * Builds the start values of the runtime state from the member defaults plus two arguments, and
 * renders a state as text field by field, turning the view size and the shared lists into text
 * before `RecordText` gets them.
 */
#include "models/app_state.h"

#include "common/text_form.h"

namespace vantrel {

namespace {

template <typename T>
QString fixedListText(const SharedFixedList<T>& list) {
    // The list sits behind a pointer, so the pointer is tested before `items()` is called.
    return list ? textOf(list->items()) : QStringLiteral("null");
}

}  // namespace

AppState AppState::initial(Brightness platformBrightness, int version) {
    // Each call makes new list objects, so two results built from the same arguments still compare
    // unequal.
    AppState state;
    state.brightness = platformBrightness;
    state.version = version;
    return state;
}

QString AppState::toString() const {
    return RecordText(kTypeName)
        .field("isInit", isInit)
        .field("backBlock", backBlock)
        .field("pageLabel", pageLabel)
        .field("packages", packages)
        .field("sortNum", sortNum)
        .field("viewSize", QStringLiteral("Size(%1, %2)").arg(textOfDouble(viewSize.width()), textOfDouble(viewSize.height())))
        .field("sideWidth", sideWidth)
        .field("delayMap", delayMap)
        .field("groups", groups)
        .field("checkIpNum", checkIpNum)
        .field("brightness", brightness)
        .field("runTime", runTime)
        .field("providers", providers)
        .field("localIp", localIp)
        .field("requests", fixedListText(requests))
        .field("version", version)
        .field("logs", fixedListText(logs))
        .field("traffics", fixedListText(traffics))
        .field("totalTraffic", totalTraffic)
        .field("realTunEnable", realTunEnable)
        .field("loading", loading)
        .field("systemUiOverlayStyle", systemUiOverlayStyle)
        .field("coreStatus", coreStatus)
        .str();
}

}  // namespace vantrel
