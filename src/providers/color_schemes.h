#pragma once

#include <map>
#include <set>
#include <tuple>

#include <QCoroTask>

#include "models/color_scheme.h"
#include "state/cell.h"

namespace vantrel {

// Colour schemes by seed, brightness and variant. Making one takes tens of
// milliseconds, too long for the UI thread: the default seed's come built in,
// and any other is made once in a background worker and kept. Until it is
// there, get() gives the scheme last given for that brightness (the built-in
// one at first), and arrived() notifies when it has come.
class ColorSchemes {
public:
    ColorSchemes() = default;
    ColorSchemes(const ColorSchemes&) = delete;
    ColorSchemes& operator=(const ColorSchemes&) = delete;

    ColorScheme get(QRgb seed, Brightness brightness, DynamicSchemeVariant variant);
    // Whether get() gives that very scheme now.
    bool has(QRgb seed, Brightness brightness, DynamicSchemeVariant variant) const;
    const Observable& arrived() const { return m_arrived; }

private:
    using Key = std::tuple<QRgb, Brightness, DynamicSchemeVariant>;
    QCoro::Task<> make(Key key);

    std::map<Key, ColorScheme> m_made;
    std::set<Key> m_making;
    std::map<Brightness, ColorScheme> m_lastGiven;
    Cell<int> m_arrived;
};

// The process-wide schemes.
ColorSchemes& colorSchemes();

}  // namespace vantrel
