// Response headers of a subscription download: "subscription-userinfo" and
// the file name of "content-disposition".
#include "common/utils.h"
#include "fuzz_support.h"
#include "models/subscription_info.h"

using namespace vantrel;

// Nothing is caught here, so both parsers must take any text without throwing: an escaping
// exception stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString header = fuzz::textOf(data, size);

    const SubscriptionInfo info = SubscriptionInfo::formHString(header);
    fuzz::require(info.upload >= 0 && info.download >= 0 && info.total >= 0 && info.expire >= 0,
                  [&] { return QStringLiteral("negative amount: ") + info.toString(); });
    // Whatever amounts the header gave, writing them to JSON and reading them back must yield an
    // equal record.
    fuzz::require(SubscriptionInfo::fromJson(info.toJson()) == info, QStringLiteral("stored form differs"));

    (void)utils().getFileNameForDisposition(header);
    return 0;
}
