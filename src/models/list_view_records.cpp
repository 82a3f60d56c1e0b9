/*
 * Filters log and connection lists by keywords and a query, ranks proxies by delay, and gives the
 * view records their text forms. The two list() methods work alike: keywords narrow first, then
 * the query, and the hits are copied out in their stored order with the state left unchanged.
 */
#include "models/list_view_records.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

#include "common/date_ext.h"
#include "common/num_ext.h"
#include "common/text_form.h"

namespace vantrel {

QString LogsState::toString() const {
    return RecordText(kTypeName)
        .field("logs", logs)
        .field("keywords", keywords)
        .field("query", query)
        .field("autoScrollToEnd", autoScrollToEnd)
        .str();
}

std::vector<Log> LogsState::list() const {
    const QString q = query.toLower();
    std::vector<Log> out;
    for (const Log& log : logs) {
        const QString level = enumName(log.logLevel);
        // With no keywords all_of is true and every level passes. An entry has a single level, so
        // two different keywords leave nothing.
        const bool levelChosen = std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) { return k == level; });
        if (levelChosen && (log.payload.toLower().contains(q) || level.contains(q))) out.push_back(log);
    }
    return out;
}

QString TrackerInfosState::toString() const {
    return RecordText(kTypeName)
        .field("trackerInfos", trackerInfos)
        .field("keywords", keywords)
        .field("query", query)
        .field("autoScrollToEnd", autoScrollToEnd)
        .str();
}

std::vector<TrackerInfo> TrackerInfosState::list() const {
    // Trimming makes a query of blanks empty, and an empty query is contained in every text, so it
    // filters nothing.
    const QString q = query.toLower().trimmed();
    std::vector<TrackerInfo> out;
    for (const TrackerInfo& info : trackerInfos) {
        const auto& meta = info.metadata;
        // Each keyword is tested on its own: one may match a chain and the next the process.
        const bool hasKeywords = std::all_of(keywords.begin(), keywords.end(), [&](const QString& k) {
            return std::find(info.chains.begin(), info.chains.end(), k) != info.chains.end() || k == meta.process;
        });
        if (!hasKeywords) continue;
        // The names are joined without a separator, so a query can run across two neighbours: "ab"
        // and "cd" give "abcd", which "bc" finds.
        const QString joinedChains = QStringList(info.chains.begin(), info.chains.end()).join(QString());
        const QString* searched[] = {&meta.network, &meta.host, &meta.destinationIP, &meta.process, &joinedChains};
        const bool matches = std::any_of(std::begin(searched), std::end(searched),
                                         [&](const QString* text) { return text->toLower().contains(q); });
        if (matches) out.push_back(info);
    }
    return out;
}

QString DelayState::toString() const { return RecordText(kTypeName).field("delay", delay).field("group", group).str(); }

int DelayState::compareTo(const DelayState& other) const {
    // Ranks 120 as 0, 0 as 1 and -1 as 2; without this step a plain comparison would put failed
    // and untested proxies ahead of measured ones.
    const auto rank = [](int delay) { return delay > 0 ? 0 : delay == 0 ? 1 : 2; };
    if (rank(delay) != rank(other.delay)) return rank(delay) - rank(other.delay);
    // Reached only within one rank, so 80 against 120 gives -1 and the faster proxy leads.
    if (delay != other.delay) return delay < other.delay ? -1 : 1;
    if (group != other.group) return group ? -1 : 1;
    return 0;
}

QString FileInfo::toString() const {
    return RecordText(kTypeName).field("size", size).field("lastModified", lastModified).str();
}

QString FileInfo::getDesc(const QDateTime& now) const {
    return traffic(double(size)).show() + QStringLiteral("  ·  ") + lastUpdateTimeDesc(lastModified, now);
}

QString IconButtonData::toString() const {
    return RecordText(kTypeName).field("icon", icon).field("onPressed", onPressed).str();
}

QString UpdatingMessage::toString() const {
    return RecordText(kTypeName).field("label", label).field("message", message).str();
}

QString Field::toString() const {
    return RecordText(kTypeName).field("label", label).field("value", value).field("validator", validator).str();
}

QString NetworkDetectionState::toString() const {
    return RecordText(kTypeName).field("isLoading", isLoading).field("ipInfo", ipInfo).str();
}

}  // namespace vantrel
