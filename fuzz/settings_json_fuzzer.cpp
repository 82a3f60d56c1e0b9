// The settings record with its sections, as a backup or the store brings it:
// a read must either fail with a FormatError-kind error or give settings that
// write and read back unchanged.
#include "fuzz_support.h"
#include "models/config.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json stored;
    try {
        stored = parseJson(fuzz::bytesOf(data, size));
    } catch (const FormatError&) {
        return 0;
    }
    Config config;
    try {
        config = Config::realFromJson(stored);
    } catch (const AppError&) {
        return 0;
    }
    // The password is never written, and an account in the address is moved
    // out of it on writing, so neither comes back as read.
    if (config.davProps) {
        config.davProps = config.davProps->withAccountFromUri();
        config.davProps->password.clear();
    }
    const Json written = config.toJson();
    Config again;
    try {
        again = Config::fromJson(written);
    } catch (const AppError& e) {
        fuzz::fail(QStringLiteral("written settings unreadable: ") + e.message() + QStringLiteral("\n") + dumpJson(written));
    }
    fuzz::require(again == config, [&] {
        return QStringLiteral("read back differently:\n%1\n%2").arg(dumpJson(written), dumpJson(again.toJson()));
    });
    return 0;
}
