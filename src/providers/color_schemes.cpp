#include "providers/color_schemes.h"

#include "common/background.h"
#include "common/task.h"

namespace vantrel {

ColorScheme ColorSchemes::get(QRgb seed, Brightness brightness, DynamicSchemeVariant variant) {
    // Alpha is forced to opaque, so 0x00336699 and 0xff336699 share one key. has() does the same,
    // or it would miss what get() stored.
    seed |= 0xff000000u;
    const Key key{seed, brightness, variant};
    ColorScheme scheme;
    if (const auto made = m_made.find(key); made != m_made.end()) {
        scheme = made->second;
    } else if (std::optional<ColorScheme> builtIn = builtInColorScheme(seed, brightness, variant)) {
        scheme = *builtIn;
    } else {
        // insert().second is false while this key is already being made, so repeated calls start
        // no second job.
        if (m_making.insert(key).second) spawn(make(key), QStringLiteral("colour scheme"));
        const auto last = m_lastGiven.find(brightness);
        if (last != m_lastGiven.end()) return last->second;
        return *builtInColorScheme(kDefaultSeedColor, brightness, variant);
    }
    m_lastGiven.insert_or_assign(brightness, scheme);
    return scheme;
}

bool ColorSchemes::has(QRgb seed, Brightness brightness, DynamicSchemeVariant variant) const {
    seed |= 0xff000000u;
    return m_made.count(Key{seed, brightness, variant}) != 0 || builtInColorScheme(seed, brightness, variant).has_value();
}

QCoro::Task<> ColorSchemes::make(Key key) {
    auto making = runInBackground([key] { return ColorScheme::fromSeed(std::get<0>(key), std::get<1>(key), std::get<2>(key)); });
    const ColorScheme scheme = co_await std::move(making);
    // Stored before the notification, so a listener calling get() finds it.
    m_made.insert_or_assign(key, scheme);
    m_making.erase(key);
    m_arrived.update([](int n) { return n + 1; });
}

ColorSchemes& colorSchemes() {
    // Lives for the process: a scheme being made may arrive at any time.
    static ColorSchemes* instance = new ColorSchemes();
    return *instance;
}

}  // namespace vantrel
