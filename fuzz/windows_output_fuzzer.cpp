// What "reg query" and "route print" print, as the platform layer and the
// diagnosis read it.
#include "fuzz_support.h"
#include "platform/windows_text.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int port = int(data[0]) << 8 | data[1];
    const QString output = fuzz::textOf(data + 2, size - 2);

    for (const char* name : {"ProxyEnable", "ProxyServer", "ProxyOverride"}) {
        const auto value = parseRegQueryValue(output, QLatin1String(name));
        if (value) {
            fuzz::require(value->type.startsWith(QStringLiteral("REG_")), [&] { return QStringLiteral("type without REG_: ") + value->type; });
            (void)proxyServerPointsAt(value->data, port);
        }
    }
    const bool points = proxyServerPointsAt(output, port);
    if (points) fuzz::require(port > 0 && output.contains(QString::number(port)), QStringLiteral("points at a port it does not name"));
    (void)routeTableHasTunRoute(output);
    return 0;
}
