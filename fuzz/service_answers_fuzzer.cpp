// Answers of outside services: the update manifest and the seven exit-address
// lookups. The first byte picks the reader (0: the manifest, 1-7: the
// lookups in their fixed order), the rest is the answer's body. A reader
// either fails with an AppError-kind error or gives a well-formed result.
#include "errors/errors.h"
#include "fuzz_support.h"
#include "network/request.h"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned reader = data[0] % 8;
    const QByteArray body = fuzz::bytesOf(data + 1, size - 1);
    try {
        if (reader == 0) {
            const std::optional<Json> update = readUpdateManifest(body, QStringLiteral("1.2.3"));
            if (!update) return 0;
            fuzz::require(update->is_object() && update->size() == 3, QStringLiteral("an update answer of another shape"));
            const Json& tag = (*update)["tag_name"];
            fuzz::require(tag.is_string() && tag.get<std::string>().size() > 1 && tag.get<std::string>()[0] == 'v',
                          QStringLiteral("an update without a version"));
            return 0;
        }
        static const auto services = ipLookupServices({});
        const IpInfo info = services[reader - 1].reader(parseJson(body));
        (void)info.toString();
    } catch (const AppError&) {
    }
    return 0;
}
