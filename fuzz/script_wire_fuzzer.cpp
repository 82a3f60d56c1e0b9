// What the script host sends back, as the app reads it: its frames (console
// lines, then a result or a failure) through the app's answer reader, and a
// value in MessagePack on its own. The reader gives an object or a script
// error, a console line within its cap; a value read writes and reads back
// the same; no count on the wire makes the reader take more than its input
// allows (libFuzzer's memory limit catches a reservation that trusts one).
#include <string>
#include <string_view>

#include <QBuffer>

#include "common/javascript.h"
#include "common/javascript_wire.h"
#include "fuzz_support.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QByteArray answerBytes = fuzz::bytesOf(data, size);
    QBuffer answer(&answerBytes);
    answer.open(QIODevice::ReadOnly);
    ScriptLimits limits;
    limits.memoryLimit = 1 << 20;
    const ScriptConsole console = [](LogLevel, const QString& text) {
        fuzz::require(std::size_t(text.size()) <= scriptwire::kConsoleTextCap + 1, QStringLiteral("a console line above its cap"));
    };
    try {
        const Json result = readScriptAnswer(answer, limits, console);
        fuzz::require(result.is_object(), QStringLiteral("a result that is not an object"));
    } catch (const ScriptError&) {
    }

    // The frames as the app splits them: a header, then at most that much payload.
    std::string_view rest = bytes;
    while (rest.size() >= scriptwire::kFrameHeaderSize) {
        const scriptwire::FrameHeader header = scriptwire::readFrameHeader(rest.data());
        rest.remove_prefix(scriptwire::kFrameHeaderSize);
        const std::string_view payload = rest.substr(0, header.length);
        rest.remove_prefix(payload.size());
        if (header.kind == scriptwire::Frame::result) scriptwire::decodeJsonValue(payload);
        fuzz::require(scriptwire::utf8Prefix(payload, 16).size() <= 16, QStringLiteral("a prefix above its limit"));
    }

    const std::optional<nlohmann::ordered_json> value = scriptwire::decodeJsonValue(bytes);
    if (!value) return 0;
    const std::string again = scriptwire::encodeJsonValue(*value);
    fuzz::require(scriptwire::encodedJsonSize(*value) == again.size(), QStringLiteral("the measured size is not the written one"));
    const std::optional<nlohmann::ordered_json> back = scriptwire::decodeJsonValue(again);
    fuzz::require(back.has_value() && *back == *value, QStringLiteral("a value did not read back as written"));
    return 0;
}
