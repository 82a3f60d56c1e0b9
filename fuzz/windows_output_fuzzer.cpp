// What "reg query", "route print", "netstat" and "tasklist" print, as the
// platform layer and the diagnosis read it; and the answers of the address
// services the detection page reads.
#include <set>

#include "fuzz_support.h"
#include "marlowen/detection/marlowen_detection.h"
#include "marlowen/detection/marlowen_diagnosis.h"
#include "platform/windows_text.h"

using namespace vantrel;

namespace {
bool isCountryCode(const QString& code) {
    if (code.isEmpty()) return true;
    return code.size() == 2 && code[0] >= QLatin1Char('A') && code[0] <= QLatin1Char('Z') &&
           code[1] >= QLatin1Char('A') && code[1] <= QLatin1Char('Z');
}
}  // namespace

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

    // The diagnosis: a process id passed on to another command is all digits.
    (void)diagnosis::proxyServerOf(output);
    for (const QString& pid : diagnosis::listeningPids(output, port)) {
        bool digits = !pid.isEmpty();
        for (const QChar c : pid) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        fuzz::require(digits, [&] { return QStringLiteral("process id that is not digits: ") + pid; });
    }
    (void)diagnosis::csvImageName(output);
    const QStringList programs = diagnosis::thirdPartyPrograms(output, QStringLiteral("vantrel"), QStringLiteral("vantrel"));
    fuzz::require(std::set<QString>(programs.begin(), programs.end()).size() == std::size_t(programs.size()),
                  QStringLiteral("a program reported twice"));

    // The exit address answers: a region is two capitals or nothing.
    const QString trace = traceLocation(output);
    fuzz::require(isCountryCode(trace), [&] { return QStringLiteral("trace region: ") + trace; });
    const QString country = twoCapitalsOf(output, QStringLiteral("country"));
    fuzz::require(isCountryCode(country), [&] { return QStringLiteral("country: ") + country; });
    (void)countryCodeToEmoji(output.left(4));
    return 0;
}
