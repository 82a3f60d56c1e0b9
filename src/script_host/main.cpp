// VantrelScriptHost: runs one overwrite script for the app in a process of
// its own, so that a fault of the engine, or a script beyond its limits, ends
// only this process. The app starts it beside itself and speaks to it over
// its standard input and output (common/javascript_wire.h).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#elif defined(__linux__)
#include <fcntl.h>
#endif

#include "common/javascript_engine.h"
#include "common/javascript_wire.h"

using namespace vantrel;

namespace {

constexpr int kBadRequest = 2;

// The next frame of the input, which must be of `kind`, read straight into
// a buffer of its size.
bool readFrame(scriptwire::Frame kind, std::string& payload) {
    char head[scriptwire::kFrameHeaderSize];
    if (std::fread(head, 1, sizeof head, stdin) != sizeof head) return false;
    const scriptwire::FrameHeader header = scriptwire::readFrameHeader(head);
    if (header.kind != kind) return false;
    payload.resize(header.length);
    return std::fread(payload.data(), 1, payload.size(), stdin) == payload.size();
}

void send(scriptwire::Frame kind, std::string_view prefix, std::string_view payload) {
    std::string head;
    scriptwire::appendFrameHeader(head, kind, std::uint32_t(prefix.size() + payload.size()));
    head.append(prefix);
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(payload.data(), 1, payload.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
#ifdef __linux__
    // A configuration is megabytes each way: larger pipes take it in fewer
    // hand-overs between the app and the host.
    fcntl(0, F_SETPIPE_SZ, 1 << 20);
    fcntl(1, F_SETPIPE_SZ, 1 << 20);
#endif
    std::string limitsFrame, script, config;
    if (!readFrame(scriptwire::Frame::limits, limitsFrame) || limitsFrame.size() != 16 ||
        !readFrame(scriptwire::Frame::script, script) || !readFrame(scriptwire::Frame::config, config) ||
        std::fgetc(stdin) != EOF)
        return kBadRequest;

    scriptengine::Limits limits;
    limits.timeLimit = std::chrono::milliseconds(scriptwire::readU64(limitsFrame.data()));
    limits.memoryLimit = std::size_t(scriptwire::readU64(limitsFrame.data() + 8));

    const scriptengine::Console console = [](scriptwire::ConsoleLevel level, std::string_view text) {
        const char prefix = char(level);
        send(scriptwire::Frame::console, std::string_view(&prefix, 1), text);
    };
    scriptengine::runMain(script, config, limits, console, [](const scriptengine::Outcome& outcome) {
        if (!outcome.failure && outcome.text.size() < UINT32_MAX) return send(scriptwire::Frame::result, {}, outcome.text);
        if (!outcome.failure) return send(scriptwire::Frame::failure, std::string_view("m", 1), {});
        const char prefix = char(*outcome.failure);
        send(scriptwire::Frame::failure, std::string_view(&prefix, 1),
             scriptwire::utf8Prefix(outcome.text, scriptwire::kFailureTextCap));
    });
    return 0;
}
