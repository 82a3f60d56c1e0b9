/*
 * Checks the records behind the list views: filtering of logs and connections by keywords and a
 * search text, the ordering of delays, and the equality and text forms of small view records. The
 * filter tests keep one state and replace its keywords and query for every case, so list() has to
 * work from the current values. The two filters treat the query differently: the one for logs
 * keeps surrounding blanks, the one for connections trims them.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"
#include "models/list_view_records.h"

using namespace vantrel;

namespace {

std::vector<QString> payloads(const std::vector<Log>& logs) {
    std::vector<QString> out;
    for (const auto& log : logs) out.push_back(log.payload);
    return out;
}

std::vector<QString> ids(const std::vector<TrackerInfo>& infos) {
    std::vector<QString> out;
    for (const auto& info : infos) out.push_back(info.id);
    return out;
}

// Every connection gets the network "tcp", which is why the query "TCP" below finds all of them.
// The default address matches none of the queries.
TrackerInfo connection(const QString& id, std::vector<QString> chains, const QString& process,
                       const QString& destination = "9.9.9.9", const QString& host = "") {
    TrackerInfo info;
    info.id = id;
    info.chains = std::move(chains);
    info.metadata.process = process;
    info.metadata.destinationIP = destination;
    info.metadata.host = host;
    info.metadata.network = "tcp";
    return info;
}

}  // namespace

TEST(LogsStateFilter, KeywordsAndQuery) {
    LogsState state;
    state.logs = {
        {LogLevel::info, "Server ERRored", "t"},
        {LogLevel::error, "disk full", "t"},
        {LogLevel::warning, "slow", "t"},
        {LogLevel::info, "all well", "t"},
        {LogLevel::debug, "an err or", "t"},
    };
    struct Case {
        std::vector<QString> keywords;
        QString query;
        std::vector<QString> expected;
    };
    // Keywords must all match, and a log has one level, so "error" with "info" finds nothing. The
    // query ignores case and also searches the level name: "ERR" finds "disk full" through its
    // level error.
    const std::vector<Case> cases = {
        {{}, "", {"Server ERRored", "disk full", "slow", "all well", "an err or"}},
        {{"error", "info"}, "", {}},
        {{"info"}, "", {"Server ERRored", "all well"}},
        {{}, "ERR", {"Server ERRored", "disk full", "an err or"}},
        {{"info"}, "err", {"Server ERRored"}},
        {{}, "err ", {"an err or"}},  // the blank is part of the query
        {{}, "warn", {"slow"}},      // found in the level name
    };
    for (const auto& c : cases) {
        state.keywords = c.keywords;
        state.query = c.query;
        EXPECT_EQ(payloads(state.list()), c.expected) << c.query.toStdString();
    }
}

TEST(TrackerInfosStateFilter, KeywordsAndQuery) {
    TrackerInfosState state;
    state.trackerInfos = {
        connection("a", {"P", "G"}, "chrome", "1.2.3.4"),
        connection("b", {"Q"}, "N", "5.6.7.8"),
        connection("c", {"P"}, "N", "8.8.8.8", "host1.2.3.example"),
        connection("d", {"x1.2", ".3y"}, "other"),
    };
    struct Case {
        std::vector<QString> keywords;
        QString query;
        std::vector<QString> expected;
    };
    // Keywords match chains and process names and must all apply, so P with N leaves just c. The
    // chains are joined without a separator: "x1.2" and ".3y" become "x1.2.3y", which contains
    // "1.2.3". In the last case G fits a and 5.6 fits b, so no connection meets both.
    const std::vector<Case> cases = {
        {{}, "", {"a", "b", "c", "d"}},
        {{"P"}, "", {"a", "c"}},
        {{"N"}, "", {"b", "c"}},
        {{"P", "N"}, "", {"c"}},
        {{}, "1.2.3", {"a", "c", "d"}},  // address, host, joined chains
        {{}, " CHROME ", {"a"}},         // trimmed, any case
        {{}, "TCP", {"a", "b", "c", "d"}},
        {{"G"}, "5.6", {}},
    };
    for (const auto& c : cases) {
        state.keywords = c.keywords;
        state.query = c.query;
        EXPECT_EQ(ids(state.list()), c.expected) << c.query.toStdString();
    }
}

TEST(DelayStateOrder, MeasuredThenUntestedThenFailed) {
    // Positive delays come first in rising order, then 0, then the negative ones, also rising, so
    // -5 precedes -1. With equal delays the state whose flag is true goes first.
    std::vector<DelayState> states = {{120, false}, {0, false}, {-1, false}, {35, false}, {120, true}, {-5, false}};
    std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) { return a.compareTo(b) < 0; });
    EXPECT_EQ(states, (std::vector<DelayState>{{35, false}, {120, true}, {120, false}, {0, false}, {-5, false}, {-1, false}}));
    EXPECT_EQ((DelayState{80, true}).compareTo({80, true}), 0);
    // The flag decides between equal delays and nothing more: an untested entry with the flag set
    // still comes after a measured 5000.
    EXPECT_GT((DelayState{0, true}).compareTo({5000, false}), 0);
    EXPECT_LT((DelayState{0, false}).compareTo({-1, true}), 0);
}

TEST(FileInfoRecord, DescriptionShowsSizeAndAge) {
    const QDateTime now = QDateTime::currentDateTime();
    // The same moment is used for the file's date and for the description, so the 61 seconds are
    // exact and give one full minute however slow the run is.
    const FileInfo info{2048, now.addSecs(-61)};
    EXPECT_EQ(info.getDesc(now), "2KB  ·  " + AppLocalizations::current().minutesAgo(1));
}

TEST(ViewRecords, CallbacksCompareByIdentity) {
    int presses = 0;
    // Copies of this wrapper share one function and compare equal. The second lambda below has the
    // same text but is a function of its own, so the records differ.
    const SharedFunction<void()> press = [&presses] { ++presses; };
    const IconButtonData save{"save", press};
    EXPECT_EQ(save, (IconButtonData{"save", press}));
    EXPECT_NE(save, (IconButtonData{"save", [&presses] { ++presses; }}));
    save.onPressed();
    EXPECT_EQ(presses, 1);

    const Field plain{"Name", ""};
    EXPECT_FALSE(plain.validator);
    EXPECT_EQ(plain, (Field{"Name", ""}));
    // The validator answers none for valid text and otherwise the message. "x" converts to 0 and
    // is refused, while 8080 passes.
    const Field checked{"Port", "80", [](const QString& text) -> std::optional<QString> {
                            return text.toInt() > 0 ? std::nullopt : std::optional<QString>("bad port");
                        }};
    EXPECT_EQ(checked.validator("x"), "bad port");
    EXPECT_EQ(checked.validator("8080"), std::nullopt);
    // Label and value are the same here, so the validator alone makes the two unequal.
    EXPECT_NE(checked, (Field{"Port", "80"}));
    EXPECT_EQ(plain.toString(), "Field(label: Name, value: , validator: null)");
}

TEST(ViewRecords, NetworkDetectionStartsLoading) {
    // Before any result arrives the state must read as loading without an address, not as a
    // finished check that found none.
    const NetworkDetectionState start;
    EXPECT_TRUE(start.isLoading);
    EXPECT_EQ(start.ipInfo, std::nullopt);
    EXPECT_EQ((NetworkDetectionState{false, IpInfo{"1.1.1.1", "AU"}}).toString(),
              "NetworkDetectionState(isLoading: false, ipInfo: IpInfo(ip: 1.1.1.1, countryCode: AU))");
}
