/*
 * Reads the service's JSON answers into plain records and renders those records as text. Each
 * fromJson fetches members by their JSON key and passes them through the lenient readers, then
 * fills gaps with an empty text, a localized text or the field's default. Lists are filtered item
 * by item, so one odd entry does not cost the rest. The records hold no link to the JSON
 * afterwards, and values such as the remaining traffic or an order's status text are derived from
 * the fields on demand.
 */
#include "marlowen/records.h"

#include <algorithm>

#include "common/text_form.h"
#include "l10n/app_localizations.h"
#include "marlowen/lenient.h"

namespace vantrel {

using marlowen::member;
using marlowen::readFlag;
using marlowen::readInt;
using marlowen::readText;

namespace {

std::optional<qint64> readOptionalInt(const Json& value) {
    // Null stays "unknown" instead of becoming a number. Any other value goes through readInt, so
    // one it cannot read still gives a number and not an empty optional.
    if (value.is_null()) return std::nullopt;
    return readInt(value);
}

const AppLocalizations& recordTexts() { return AppLocalizations::current(); }

}  // namespace

QString marlowenYuanText(qint64 cents) {
    // Keeps both decimals even for whole amounts: 800 cents give "¥8.00", where
    // MarlowenPlanPeriod::priceText gives "¥8".
    return QStringLiteral("¥") + QString::number(double(cents) / 100.0, 'f', 2);
}

// ---- MarlowenUser ------------------------------------------------------------

MarlowenUser MarlowenUser::fromJson(const Json& j) {
    MarlowenUser user;
    user.u = readInt(member(j, "u"));
    user.d = readInt(member(j, "d"));
    user.transferEnable = readInt(member(j, "transfer_enable"));
    user.expiredAt = readOptionalInt(member(j, "expired_at"));
    const Json& plan = member(j, "plan");
    // The name is nested in the plan object; when "plan" is something else, planName stays empty.
    if (plan.is_object()) user.planName = readText(member(plan, "name"));
    user.email = readText(member(j, "email"));
    user.deviceLimit = readOptionalInt(member(j, "device_limit"));
    return user;
}

qint64 MarlowenUser::remain() const {
    // An allowance of 0 or below leaves nothing, whatever the counters say, and lets the lines
    // below count on a positive allowance.
    if (transferEnable <= 0) return 0;
    // Wide enough that no counter the service sends can overflow it.
    const __int128 left = __int128(transferEnable) - u - d;
    // Use beyond the allowance counts as nothing left: 100 allowed with 80 up and 30 down would be
    // -10, and gives 0.
    if (left <= 0) return 0;
    // Negative counters could push the result above the allowance: 100 allowed with -10 up and 0
    // down would be 110, and gives 100. After both checks the value fits qint64 again.
    if (left >= transferEnable) return transferEnable;
    return qint64(left);
}

double MarlowenUser::remainRatio() const {
    // Returns before the division, which would otherwise have 0 as its divisor.
    if (transferEnable < 1) return 0.0;
    // Both sides become double before dividing, as integers would give 0 for anything short of the
    // full allowance. 50 left of 100 gives 0.5.
    return std::clamp(double(remain()) / double(transferEnable), 0.0, 1.0);
}

QString MarlowenUser::toString() const {
    return RecordText(kTypeName)
        .field("u", u)
        .field("d", d)
        .field("transferEnable", transferEnable)
        .field("expiredAt", expiredAt)
        .field("planName", planName)
        .field("email", email)
        .field("deviceLimit", deviceLimit)
        .str();
}

// ---- MarlowenClientConfig ----------------------------------------------------

MarlowenClientConfig MarlowenClientConfig::fromJson(const Json& j) {
    MarlowenClientConfig config;
    config.isEmailVerify = readFlag(member(j, "is_email_verify"));
    config.isCaptcha = readFlag(member(j, "is_captcha"));
    // Falls back to the value the field was initialized with, so the default type is written down
    // only in the struct.
    config.captchaType = readText(member(j, "captcha_type")).value_or(config.captchaType);
    config.recaptchaV3SiteKey = readText(member(j, "recaptcha_v3_site_key"));
    config.turnstileSiteKey = readText(member(j, "turnstile_site_key"));
    return config;
}

QString MarlowenClientConfig::toString() const {
    return RecordText(kTypeName)
        .field("isEmailVerify", isEmailVerify)
        .field("isCaptcha", isCaptcha)
        .field("captchaType", captchaType)
        .field("recaptchaV3SiteKey", recaptchaV3SiteKey)
        .field("turnstileSiteKey", turnstileSiteKey)
        .str();
}

// ---- MarlowenTrialStatus -----------------------------------------------------

MarlowenTrialStatus MarlowenTrialStatus::fromJson(const Json& j) {
    // The values are matched to the fields by position. Both are bool, so reordering the struct's
    // fields would swap them without a compile error.
    return {readFlag(member(j, "eligible")), readFlag(member(j, "has_active_paid_plan"))};
}

QString MarlowenTrialStatus::toString() const {
    return RecordText(kTypeName).field("eligible", eligible).field("hasActivePaidPlan", hasActivePaidPlan).str();
}

// ---- tickets -----------------------------------------------------------------

MarlowenTicketMessage MarlowenTicketMessage::fromJson(const Json& j) {
    // Filled by position: text, own-message flag, time. A change in the struct's field order has
    // to be repeated here.
    return {readText(member(j, "message")).value_or(QString()), readFlag(member(j, "is_me")),
            readInt(member(j, "created_at"))};
}

QString MarlowenTicketMessage::toString() const {
    return RecordText(kTypeName).field("message", message).field("isMe", isMe).field("createdAt", createdAt).str();
}

MarlowenTicket MarlowenTicket::fromJson(const Json& j) {
    MarlowenTicket ticket;
    ticket.id = readInt(member(j, "id"));
    ticket.subject = readText(member(j, "subject")).value_or(QString());
    ticket.status = readInt(member(j, "status"));
    ticket.replyStatus = readInt(member(j, "reply_status"));
    ticket.createdAt = readInt(member(j, "created_at"));
    // The list of messages sits under the singular key "message". Anything but an array leaves the
    // ticket without messages, and items that are not objects are skipped, so there can be fewer
    // messages than array items.
    const Json& messages = member(j, "message");
    if (messages.is_array())
        for (const Json& item : messages)
            if (item.is_object()) ticket.messages.push_back(MarlowenTicketMessage::fromJson(item));
    return ticket;
}

QString MarlowenTicket::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("subject", subject)
        .field("status", status)
        .field("replyStatus", replyStatus)
        .field("createdAt", createdAt)
        .field("messages", messages)
        .str();
}

// ---- notices and traffic -----------------------------------------------------

MarlowenNotice MarlowenNotice::fromJson(const Json& j) {
    MarlowenNotice notice;
    notice.id = readInt(member(j, "id"));
    notice.title = readText(member(j, "title")).value_or(QString());
    notice.content = readText(member(j, "content")).value_or(QString());
    // Optional, unlike a ticket's or an order's time: a notice without a date keeps an empty value
    // and not 0.
    notice.createdAt = readOptionalInt(member(j, "created_at"));
    const Json& tags = member(j, "tags");
    // A tag that does not read as text is dropped and the others keep their order.
    if (tags.is_array())
        for (const Json& tag : tags)
            if (auto text = readText(tag)) notice.tags.push_back(*text);
    return notice;
}

QString MarlowenNotice::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("title", title)
        .field("content", content)
        .field("createdAt", createdAt)
        .field("tags", tags)
        .str();
}

MarlowenTrafficLog MarlowenTrafficLog::fromJson(const Json& j) {
    // Filled by position, and all three fields are qint64, so swapped arguments would compile and
    // mix up the time and the counters.
    return {readInt(member(j, "record_at")), readInt(member(j, "u")), readInt(member(j, "d"))};
}

QString MarlowenTrafficLog::toString() const {
    return RecordText(kTypeName).field("recordAt", recordAt).field("u", u).field("d", d).str();
}

// ---- invites -----------------------------------------------------------------

MarlowenInviteData MarlowenInviteData::fromJson(const Json& j) {
    MarlowenInviteData data;
    const Json& codes = member(j, "codes");
    if (codes.is_array()) {
        for (const Json& item : codes) {
            // A code comes either as an object with a "code" member or as a bare string, and both
            // forms may be mixed in one array. Other items are ignored.
            if (item.is_object()) {
                if (auto code = readText(member(item, "code"))) data.codes.push_back(*code);
            } else if (item.is_string()) {
                data.codes.push_back(fromStd(item.get<std::string>()));
            }
        }
    }
    const Json& stat = member(j, "stat");
    if (stat.is_array()) {
        // "stat" is read by position: index 0 is the number of invited users and index 2 the
        // commission. The size checks keep each index inside the array, so a single-item array
        // sets the count and leaves the commission at 0.
        if (!stat.empty()) data.invitedCount = readInt(stat[0]);
        if (stat.size() > 2) data.commission = readInt(stat[2]);
    }
    return data;
}

std::optional<QString> MarlowenInviteData::firstCode() const {
    // front() on an empty vector is undefined, so having no code is told by an empty optional.
    if (codes.empty()) return std::nullopt;
    return codes.front();
}

QString MarlowenInviteData::toString() const {
    return RecordText(kTypeName)
        .field("codes", codes)
        .field("invitedCount", invitedCount)
        .field("commission", commission)
        .str();
}

// ---- orders and payment ------------------------------------------------------

MarlowenOrder MarlowenOrder::fromJson(const Json& j) {
    MarlowenOrder order;
    order.tradeNo = readText(member(j, "trade_no")).value_or(QString());
    const Json& plan = member(j, "plan");
    // The shape of "plan" decides where the name is read. If it is an object without a readable
    // name, "plan_name" is not tried and the localized fallback below applies.
    const std::optional<QString> planName =
        plan.is_object() ? readText(member(plan, "name")) : readText(member(j, "plan_name"));
    // The fallback is stored as text, so it keeps the language current at reading, while
    // statusText picks its language at each call.
    order.planName = planName.value_or(recordTexts().mwPlan());
    order.totalAmount = readInt(member(j, "total_amount"));
    order.status = readInt(member(j, "status"));
    order.createdAt = readInt(member(j, "created_at"));
    return order;
}

QString MarlowenOrder::statusText() const {
    switch (status) {
    case 0:
        return recordTexts().mwOrderPendingPayment();
    case 1:
        return recordTexts().mwOrderActivating();
    case 2:
        return recordTexts().mwOrderCancelled();
    case 3:
        return recordTexts().mwOrderCompleted();
    case 4:
        return recordTexts().mwOrderRefunded();
    // Covers status codes outside 0 to 4, so a new code shows as unknown and does not fail.
    default:
        return recordTexts().mwUnknown();
    }
}

QString MarlowenOrder::amountText() const { return marlowenYuanText(totalAmount); }

QString MarlowenOrder::toString() const {
    return RecordText(kTypeName)
        .field("tradeNo", tradeNo)
        .field("planName", planName)
        .field("totalAmount", totalAmount)
        .field("status", status)
        .field("createdAt", createdAt)
        .str();
}

MarlowenPayMethod MarlowenPayMethod::fromJson(const Json& j) {
    // Filled by position: id, name, icon. A method without a readable name gets a general
    // localized one, while a missing icon stays empty.
    return {readInt(member(j, "id")), readText(member(j, "name")).value_or(recordTexts().mwOnlinePayment()),
            readText(member(j, "icon"))};
}

QString MarlowenPayMethod::toString() const {
    return RecordText(kTypeName).field("id", id).field("name", name).field("icon", icon).str();
}

QString MarlowenCheckoutResult::toString() const {
    return RecordText(kTypeName).field("kind", kind).field("message", message).str();
}

QString MarlowenAuthResult::toString() const {
    // Only the value is masked. Whether there is a token remains visible, which tells a success
    // from a failure in the text.
    return RecordText(kTypeName)
        .field("token", token ? std::optional<QString>(QStringLiteral("<hidden>")) : std::nullopt)
        .field("message", message)
        .str();
}

}  // namespace vantrel
