// Rule lines from profiles and editors: a parsed line must give back a line
// that parses to the same rule.
#include "fuzz_support.h"
#include "models/rule.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = fuzz::textOf(data, size);
    if (line.isEmpty()) return 0;  // the editor's blank rule, not a line
    Rule rule;
    try {
        rule = Rule::parse(line, 1);
    } catch (const FormatError&) {
        return 0;
    }
    const QString raw = rule.rawValue();
    Rule again;
    try {
        again = Rule::parse(raw, 1);
    } catch (const FormatError& e) {
        fuzz::fail(QStringLiteral("line form of a read rule unreadable: ") + raw + QStringLiteral(" / ") + e.message());
    }
    // "src" and "no-resolve" are kept as read, but written only where the rule word takes them.
    if (!ruleActionHasParams(rule.ruleAction)) {
        again.noResolve = rule.noResolve;
        again.src = rule.src;
    }
    fuzz::require(again == rule, [&] {
        return QStringLiteral("read back differently:\n%1\n%2\n%3").arg(raw, rule.toString(), again.toString());
    });
    return 0;
}
