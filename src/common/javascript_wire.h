#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// What the app and its script host (VantrelScriptHost) say to each other over
// the host's standard input and output. Plain C++: the host links no Qt.
//
// Frames: one byte naming the frame, the payload length as four bytes
// big-endian, the payload. The app sends `limits`, `script` and `config` and
// closes the host's input; the host answers with any number of `console`
// frames and then one `result` or `failure`. Values travel as MessagePack.

namespace vantrel::scriptwire {

enum class Frame : std::uint8_t {
    limits = 'L',   // the time limit in ms, then the memory limit in bytes: 8 bytes each, big-endian
    script = 'S',   // the script text, UTF-8
    config = 'C',   // the configuration handed to `main`
    console = 'O',  // one console line: a ConsoleLevel byte, then the text
    result = 'R',   // what `main` gave, as JSON.stringify would read it
    failure = 'E',  // a Failure byte, then the text
};

enum class Failure : std::uint8_t {
    script = 's',  // the script's own error (the engine's text)
    time = 't',    // the engine interrupted the run at the time limit
    memory = 'm',  // the run needed more than the memory limit
};

enum class ConsoleLevel : std::uint8_t { log = 'l', warn = 'w', error = 'e' };

inline constexpr std::size_t kFrameHeaderSize = 5;

// Deeper values are refused both ways: readers and writers of values recurse.
inline constexpr int kMaxNesting = 1000;

// The app logs at most this many console lines of one run, each cut to this
// many characters: the in-app log keeps only the last 1000 lines.
inline constexpr std::size_t kConsoleTextCap = 1000;
inline constexpr int kConsoleLinesPerRun = 100;
// The host sends no more of a line than this: enough for the app to see that
// the line was longer than its cap, in any script.
inline constexpr std::size_t kConsoleBytesSent = 4 * kConsoleTextCap + 4;
// The most of a failure's text the host sends (a script may throw any text).
inline constexpr std::size_t kFailureTextCap = 64 * 1024;

void appendFrameHeader(std::string& out, Frame kind, std::uint32_t length);
void appendFrame(std::string& out, Frame kind, std::string_view payload);

struct FrameHeader {
    Frame kind;
    std::uint32_t length;
};
// `bytes` holds at least kFrameHeaderSize bytes.
FrameHeader readFrameHeader(const char* bytes);

void appendU64(std::string& out, std::uint64_t value);
std::uint64_t readU64(const char* bytes);

// The longest text `bytes` starts with that ends on a character boundary and
// is at most `limit` bytes long.
std::string_view utf8Prefix(std::string_view bytes, std::size_t limit);

// MessagePack, as far as JSON values need it.
class MsgWriter {
public:
    std::string out;

    void nil();
    void boolean(bool value);
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    void real(double value);
    void string(std::string_view text);
    void arrayHeader(std::uint32_t count);
    void mapHeader(std::uint32_t count);
    // A map whose entries are counted while they are written: openMap gives
    // the place of its header, closeMap fills in the count.
    std::size_t openMap();
    void closeMap(std::size_t at, std::uint32_t count);

private:
    void head(std::uint8_t code, std::uint64_t value, int bytes);
};

struct MsgItem {
    enum class Kind { nil, boolean, integer, unsignedInteger, real, string, array, map };
    Kind kind = Kind::nil;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string_view string;
    std::uint32_t count = 0;  // elements of an array, entries of a map
};

// Reads one item at a time; every length is checked against what is left, so
// a damaged or hostile text is refused, never read past its end.
class MsgReader {
public:
    explicit MsgReader(std::string_view data) : m_data(data) {}

    // False when the text ends or holds something other than the kinds above.
    bool next(MsgItem& item);
    std::size_t remaining() const { return m_data.size() - m_at; }

private:
    bool take(std::size_t n, const char*& bytes);
    bool takeNumber(int bytes, std::uint64_t& value);

    std::string_view m_data;
    std::size_t m_at = 0;
};

// The app's side of values. Numbers that are not finite travel as null, as in
// JSON text. Raises std::invalid_argument for binary data or nesting deeper
// than kMaxNesting.
std::string encodeJsonValue(const nlohmann::ordered_json& value);
// The same bytes handed to `sink` in pieces of about `piece` bytes, so that
// no buffer of the whole is needed.
void encodeJsonValue(const nlohmann::ordered_json& value, std::size_t piece,
                     const std::function<void(std::string_view)>& sink);
// How many bytes encodeJsonValue gives for `value`; raises as it does.
std::size_t encodedJsonSize(const nlohmann::ordered_json& value);

// Nothing when the text is not exactly one value, is nested deeper than
// kMaxNesting, or repeats a key within one map.
std::optional<nlohmann::ordered_json> decodeJsonValue(std::string_view bytes);

}  // namespace vantrel::scriptwire
