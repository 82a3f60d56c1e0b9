/*
 * Turns a plan record of the service into a plan with priced periods and renders its prices and
 * durations as text. A fixed table of price keys drives the reading: the price of each row is
 * looked up, and a positive one becomes a period carrying the row's label and day count. The
 * lowest and highest price and the range text are worked out from those periods at each call, so
 * nothing has to be kept in step when the periods change.
 */
#include "marlowen/plan.h"

#include <algorithm>
#include <functional>

#include "common/text_form.h"
#include "l10n/app_localizations.h"
#include "marlowen/lenient.h"

namespace vantrel {

using marlowen::member;
using marlowen::readInt;
using marlowen::readText;
using marlowen::readWholeNumber;

namespace {

struct PeriodMeta {
    const char* key;
    std::function<QString()> label;
    qint64 days;
};

// Built at each read, so labels follow the current language.
std::vector<PeriodMeta> periodMeta() {
    // The label functions hold a reference to this object, so they are meant to be called soon
    // after the table is built, as fromJson does.
    const AppLocalizations& t = AppLocalizations::current();
    return {
        {"month_price", [&t] { return t.mwMonthly(); }, 30},
        {"quarter_price", [&t] { return t.mwQuarterly(); }, 90},
        {"half_year_price", [&t] { return t.mwHalfYearly(); }, 180},
        {"year_price", [&t] { return t.mwYearly(); }, 365},
        {"two_year_price", [&t] { return t.mwTwoYearly(); }, 730},
        {"three_year_price", [&t] { return t.mwThreeYearly(); }, 1095},
        {"onetime_price", [&t] { return t.mwOneTime(); }, 0},
    };
}

}  // namespace

QString MarlowenPlanPeriod::priceText() const {
    // 800 cents take this branch and give "¥8"; 990 leave a remainder of 90 and give "¥9.90"
    // below.
    if (priceCents % 100 == 0) return QStringLiteral("¥") + QString::number(priceCents / 100);
    return QStringLiteral("¥") + QString::number(double(priceCents) / 100.0, 'f', 2);
}

QString MarlowenPlanPeriod::durationText() const {
    const AppLocalizations& t = AppLocalizations::current();
    if (days < 1) return t.mwOneTime();
    if (days == 365) return t.mwOneYear();
    // Whole years of 365 days are matched first because they are not multiples of 30: 730 days
    // give 2 years here, but would end as a count of days otherwise.
    if (days == 730 || days == 1095) return t.mwNYears(days / 365);
    // Multiples of 30 count as months: 90 days give 3 months, 360 give 12 and so one year, 720
    // give 24 and so 2 years. 45 days fall through to the day text.
    if (days % 30 == 0 && days <= 1095) {
        const qint64 months = days / 30;
        if (months == 12) return t.mwOneYear();
        if (months % 12 == 0) return t.mwNYears(months / 12);
        return t.mwNMonths(months);
    }
    return t.mwNDays(days);
}

QString MarlowenPlanPeriod::toString() const {
    return RecordText(kTypeName)
        .field("key", key)
        .field("label", label)
        .field("days", days)
        .field("priceCents", priceCents)
        .str();
}

MarlowenPlan MarlowenPlan::fromJson(const Json& j) {
    MarlowenPlan plan;
    plan.id = readInt(member(j, "id"));
    plan.name = readText(member(j, "name")).value_or(AppLocalizations::current().mwPlan());
    plan.transferEnable = readInt(member(j, "transfer_enable"));
    plan.speedLimit = readWholeNumber(member(j, "speed_limit"));
    plan.content = readText(member(j, "content"));
    const Json& prices = member(j, "prices");
    for (const PeriodMeta& meta : periodMeta()) {
        const Json* value = &member(j, meta.key);
        // The nested price is consulted only when the top-level one is null. A top-level 0 still
        // wins and leaves the period out, whatever "prices" holds.
        if (value->is_null() && prices.is_object()) value = &member(prices, meta.key);
        const std::optional<qint64> cents = readWholeNumber(*value);
        if (!cents || *cents <= 0) continue;
        plan.periods.push_back({QString::fromLatin1(meta.key), meta.label(), meta.days, *cents});
    }
    return plan;
}

qint64 MarlowenPlan::minPriceCents() const {
    // Starts from the first price, since starting from 0 would make 0 the least of any positive
    // prices.
    qint64 least = periods.empty() ? 0 : periods.front().priceCents;
    for (const MarlowenPlanPeriod& p : periods) least = std::min(least, p.priceCents);
    return least;
}

qint64 MarlowenPlan::maxPriceCents() const {
    qint64 most = periods.empty() ? 0 : periods.front().priceCents;
    for (const MarlowenPlanPeriod& p : periods) most = std::max(most, p.priceCents);
    return most;
}

QString MarlowenPlan::priceRangeText() const {
    // Without periods there is no cheapest element to dereference below.
    if (periods.empty()) return QString();
    const auto cheapest = std::min_element(periods.begin(), periods.end(), [](const auto& a, const auto& b) {
        return a.priceCents < b.priceCents;
    });
    // Prices of 500 and 900 give the "from" text with "¥5"; two periods of 500 each give plain
    // "¥5".
    if (periods.size() > 1 && minPriceCents() != maxPriceCents())
        return AppLocalizations::current().mwFromPrice(cheapest->priceText());
    return cheapest->priceText();
}

QString MarlowenPlan::toString() const {
    return RecordText(kTypeName)
        .field("id", id)
        .field("name", name)
        .field("transferEnable", transferEnable)
        .field("speedLimit", speedLimit)
        .field("content", content)
        .field("periods", periods)
        .str();
}

}  // namespace vantrel
