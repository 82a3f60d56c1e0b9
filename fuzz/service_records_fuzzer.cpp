// Replies of the subscription service: the body of any answer goes through
// every reader of the service client, as an object's "data", as a list of
// records and as a checkout or sign-in answer. Readers are lenient, so none
// may throw; what they give must keep the records' own promises.
#include <limits>
#include <string>

#include "fuzz_support.h"
#include "marlowen/lenient.h"
#include "marlowen/marlowen_api.h"
#include "marlowen/plan.h"
#include "marlowen/records.h"

using namespace vantrel;

namespace {

using marlowen::member;

// A whole number written as text reads back as the same number.
void checkNumberText(const Json& value) {
    const std::optional<qint64> read = marlowen::readWholeNumber(value);
    if (!read) return;
    const Json asText(std::to_string(*read));
    fuzz::require(marlowen::readWholeNumber(asText) == read, QStringLiteral("number text read back differently"));
    fuzz::require(marlowen::readInt(value) == *read, QStringLiteral("readInt differs from readWholeNumber"));
}

void readUser(const Json& data) {
    const MarlowenUser user = MarlowenUser::fromJson(data);
    const qint64 remain = user.remain();
    fuzz::require(remain >= 0 && remain <= std::max<qint64>(user.transferEnable, 0),
                  [&] { return QStringLiteral("remain out of range: ") + user.toString(); });
    const double ratio = user.remainRatio();
    fuzz::require(ratio >= 0.0 && ratio <= 1.0, [&] { return QStringLiteral("ratio out of range: ") + user.toString(); });
}

void readPlan(const Json& item) {
    const MarlowenPlan plan = MarlowenPlan::fromJson(item);
    for (const MarlowenPlanPeriod& period : plan.periods) {
        fuzz::require(period.priceCents > 0, [&] { return QStringLiteral("period without a price: ") + plan.toString(); });
        (void)period.priceText();
        (void)period.durationText();
    }
    if (!plan.periods.empty())
        fuzz::require(plan.minPriceCents() <= plan.maxPriceCents(), QStringLiteral("least above most"));
    (void)plan.priceRangeText();
}

void readListItem(const Json& item) {
    readPlan(item);
    (void)MarlowenPayMethod::fromJson(item);
    const MarlowenOrder order = MarlowenOrder::fromJson(item);
    (void)order.statusText();
    (void)order.amountText();
    (void)MarlowenNotice::fromJson(item);
    (void)MarlowenTrafficLog::fromJson(item);
    (void)MarlowenTicket::fromJson(item);
}

void readData(const Json& data) {
    checkNumberText(data);
    if (data.is_object()) {
        readUser(data);
        (void)marlowen::readText(member(data, "subscribe_url"));
        checkNumberText(member(data, "balance"));
        (void)MarlowenClientConfig::fromJson(data);
        (void)MarlowenTrialStatus::fromJson(data);
        const MarlowenInviteData invite = MarlowenInviteData::fromJson(data);
        fuzz::require(invite.firstCode().has_value() == !invite.codes.empty(), QStringLiteral("first code"));
        readListItem(data);
    } else if (data.is_array()) {
        for (const Json& item : data)
            if (item.is_object()) readListItem(item);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the client reads a body: JSON or nothing.
    Json json;
    try {
        json = parseJson(fuzz::bytesOf(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    for (const int status : {200, 403}) {
        const MarlowenApiReply reply{status, QByteArray(), json};
        (void)reply.message();
        const MarlowenCheckoutResult checkout = MarlowenApi::readCheckout(reply);
        if (checkout.kind == MarlowenCheckoutKind::url || checkout.kind == MarlowenCheckoutKind::qrcode)
            fuzz::require(status == 200 && !checkout.message.isEmpty(), QStringLiteral("checkout without a link"));
    }
    const MarlowenApiReply reply{200, QByteArray(), json};
    readData(reply.data());
    // Some answers are read without the envelope.
    readData(json);
    return 0;
}
