// The rows of the logs, connections and requests pages: filters, row-by-row
// updates under a fatal model tester, and the texts of a connection row.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "views/logs/log_list_model.h"
#include "views/logs/tracker_info_list_model.h"

using namespace vantrel;

namespace {

// The time is fixed, so two entries with the same level and text are equal; the tests on repeated
// lines rely on that.
Log entry(LogLevel level, const QString& payload) {
    Log log;
    log.logLevel = level;
    log.payload = payload;
    log.dateTime = QStringLiteral("2026-12-15 03:00:00");
    return log;
}

// Takes the base class, so it reads the source and the filter model alike, from the top row down.
QStringList payloads(const QAbstractItemModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, 0), LogListModel::PayloadRole).toString();
    return out;
}

// Oldest first, as the store keeps them; the models show them the other way round.
std::vector<Log> mixedLogs() {
    return {entry(LogLevel::info, "Started core"), entry(LogLevel::warning, "DNS Timeout on 1.1.1.1"),
            entry(LogLevel::error, "dial tcp: timeout"), entry(LogLevel::debug, "Rule matched"),
            entry(LogLevel::info, "Profile applied")};
}

}  // namespace

// The rows shown are LogsState::list of the same filter, newest first.
TEST(LogsFilterModel, KeepsWhatTheLevelKeywordsAndTheQueryLeave) {
    struct Case {
        const char* name;
        std::vector<QString> keywords;
        QString query;
        QStringList expected;  // newest first
    };
    // An entry must match all keywords, and it has a single level, so two different levels leave
    // nothing while the same one twice changes nothing. The query looks at both the text and the
    // level name: DEBUG finds "Rule matched", whose text does not contain it. Its blanks are kept,
    // so " core" needs a space before the word.
    const std::vector<Case> cases{
        {"no filter", {}, "", {"Profile applied", "Rule matched", "dial tcp: timeout", "DNS Timeout on 1.1.1.1", "Started core"}},
        {"one level", {"info"}, "", {"Profile applied", "Started core"}},
        {"the same level twice", {"info", "info"}, "", {"Profile applied", "Started core"}},
        {"two levels leave nothing", {"info", "error"}, "", {}},
        {"query in any case", {}, "TIMEOUT", {"dial tcp: timeout", "DNS Timeout on 1.1.1.1"}},
        {"query and level", {"warning"}, "timeout", {"DNS Timeout on 1.1.1.1"}},
        {"query matches a level name", {}, "DEBUG", {"Rule matched"}},
        {"blanks of the query count", {}, " core", {"Started core"}},
        {"nothing matches", {}, "no such text", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogListModel source;
        LogsFilterModel filtered(&source);
        // Attached before the rows arrive, so both the fill and the filter change are checked.
        QAbstractItemModelTester tester(&filtered, QAbstractItemModelTester::FailureReportingMode::Fatal);
        source.setLogs(mixedLogs());
        filtered.setFilter(c.keywords, c.query);
        EXPECT_EQ(payloads(filtered), c.expected);
        EXPECT_EQ(filtered.count(), c.expected.size());

        // The same filter goes through LogsState, so the model and the state cannot drift apart.
        // list() gives the oldest first; prepending turns it into row order.
        LogsState state;
        state.logs = mixedLogs();
        state.keywords = c.keywords;
        state.query = c.query;
        QStringList fromState;
        for (const Log& log : state.list()) fromState.prepend(log.payload);
        EXPECT_EQ(fromState, c.expected);
    }
}

// New entries come in at the top, entries the bounded store dropped leave at
// the bottom, a filter change refilters rows: never a reset.
TEST(LogListModel, UpdatesByRows) {
    LogListModel source;
    LogsFilterModel filtered(&source);
    QAbstractItemModelTester sourceTester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester filterTester(&filtered, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&source, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&source, &QAbstractItemModel::modelReset);
    QSignalSpy filterReset(&filtered, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&source, &QAbstractItemModel::dataChanged);

    std::vector<Log> logs{entry(LogLevel::info, "a"), entry(LogLevel::info, "b"), entry(LogLevel::error, "c")};
    source.setLogs(logs);
    ASSERT_EQ(inserted.count(), 1);
    // The arguments of rowsInserted are the parent, the first and the last row: one signal covers
    // all three rows.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(payloads(source), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(source.data(source.index(0), LogListModel::LevelRole).toString(), "error");
    EXPECT_EQ(source.data(source.index(0), LogListModel::ColorRoleRole).toString(), "error");
    EXPECT_EQ(source.data(source.index(0), LogListModel::DateTimeRole).toString(), "2026-12-15 03:00:00");

    // A bounded store of three took two more: the two oldest went.
    logs = {entry(LogLevel::error, "c"), entry(LogLevel::info, "d"), entry(LogLevel::info, "e")};
    source.setLogs(logs);
    ASSERT_EQ(removed.count(), 1);
    // The removal comes first: with rows c, b, a the dropped entries are rows 1 and 2. Had d and e
    // been inserted before it, they would be rows 3 and 4.
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 2);
    // The first fill is one of the two.
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 0);
    EXPECT_EQ(inserted[1][2].toInt(), 1);
    EXPECT_EQ(payloads(source), (QStringList{"e", "d", "c"}));

    // Equal entries side by side are rows of their own.
    logs.push_back(entry(LogLevel::info, "e"));
    source.setLogs(logs);
    EXPECT_EQ(payloads(source), (QStringList{"e", "e", "d", "c"}));

    // The same list changes nothing; a filter takes rows out and puts them back.
    const int before = inserted.count() + removed.count();
    // All old rows match the new list, so nothing is removed or inserted.
    source.setLogs(logs);
    EXPECT_EQ(inserted.count() + removed.count(), before);
    filtered.setFilter({"error"}, "");
    EXPECT_EQ(payloads(filtered), (QStringList{"c"}));
    filtered.setFilter({}, "");
    EXPECT_EQ(payloads(filtered), (QStringList{"e", "e", "d", "c"}));

    // A store replaced by an empty one empties the rows.
    source.setLogs({});
    EXPECT_EQ(source.rowCount(), 0);
    // Even emptying the list goes through row removal; a reset would make views lose their scroll
    // position and selection.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(filterReset.count(), 0);
    // A log row never changes its content, it only comes and goes.
    EXPECT_EQ(changed.count(), 0);
}

// A core that repeats a few lines: the rows removed are the fewest after which
// the old rows open the new list, however the lines repeat.
TEST(LogListModel, RepeatedLinesDropOnlyWhatTheStoreDropped) {
    // Each letter becomes one entry, oldest first, so equal letters are equal entries.
    const auto logs = [](const QString& letters) {
        std::vector<Log> out;
        for (const QChar c : letters) out.push_back(entry(LogLevel::info, QString(c)));
        return out;
    };
    struct Case {
        QString old, next;
        int removed, inserted;
    };
    // For "ababa" to "abac", dropping one row leaves "baba", which does not open the new list.
    // Dropping two leaves "aba", which does, so two rows go and c comes in. Dropping four would
    // fit as well, but would remove rows that can stay. With nothing in common, all old rows go.
    const Case cases[] = {
        {"aab", "abc", 1, 1},     // a first partial match that fails later
        {"aaab", "aabx", 1, 1},   // the match falls back within the run of a
        {"ababa", "abac", 2, 1},  // a period of two
        {"abab", "ababab", 0, 2}, // only added
        {"abc", "xyz", 3, 3},     // nothing in common
        {"abc", "", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.old + " -> " + c.next).toStdString());
        LogListModel source;
        QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::Fatal);
        source.setLogs(logs(c.old));
        // The spies start after the first fill, so they see only the second update.
        QSignalSpy inserted(&source, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&source, &QAbstractItemModel::rowsRemoved);
        source.setLogs(logs(c.next));
        // Last minus first plus one gives the number of rows; no signal means none. Only the first
        // signal is read, so this counts on one unbroken range for each update.
        const int removedRows = removed.isEmpty() ? 0 : removed[0][2].toInt() - removed[0][1].toInt() + 1;
        const int insertedRows = inserted.isEmpty() ? 0 : inserted[0][2].toInt() - inserted[0][1].toInt() + 1;
        EXPECT_EQ(removedRows, c.removed);
        EXPECT_EQ(insertedRows, c.inserted);
        QStringList newestFirst;
        for (auto it = c.next.crbegin(); it != c.next.crend(); ++it) newestFirst << QString(*it);
        EXPECT_EQ(payloads(source), newestFirst);
    }

    // A full store of one line repeated; the bound drops as many as came in.
    std::vector<Log> store(1000, entry(LogLevel::info, "dial tcp: timeout"));
    LogListModel big;
    big.setLogs(store);
    // The next list is 700 of the old lines and then the numbers 0 to 299. With fewer than 300
    // rows dropped, the old rows match those 700 and then fail at the first number, so 300 is the
    // smallest drop that fits.
    std::vector<Log> next(store.begin() + 300, store.end());
    for (int i = 0; i < 300; ++i) next.push_back(entry(LogLevel::info, QString::number(i)));
    big.setLogs(next);
    EXPECT_EQ(big.rowCount(), 1000);
    // Row 0 is the newest entry and row 999 the oldest one kept.
    EXPECT_EQ(big.data(big.index(0), LogListModel::PayloadRole).toString(), "299");
    EXPECT_EQ(big.data(big.index(999), LogListModel::PayloadRole).toString(), "dial tcp: timeout");
}

namespace {

// The host carries the id, so a query such as host-2 picks out one connection.
TrackerInfo info(const QString& id, qint64 download = 0) {
    TrackerInfo t;
    t.id = id;
    t.download = download;
    t.metadata.network = "tcp";
    t.metadata.host = "host-" + id;
    t.metadata.destinationPort = "443";
    return t;
}

// Infos made from the same id are equal, so a row that stays has no change to report.
std::vector<TrackerInfo> infos(const QStringList& ids) {
    std::vector<TrackerInfo> out;
    for (const QString& id : ids) out.push_back(info(id));
    return out;
}

QStringList ids(const QAbstractItemModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, 0), TrackerInfoListModel::IdRole).toString();
    return out;
}

}  // namespace

// Rows keyed by id follow any new order through removals, moves and
// insertions; a changed connection changes its row only.
TEST(TrackerInfoListModel, FollowsEachNewListByRows) {
    struct Case {
        const char* name;
        QStringList before;
        QStringList after;
    };
    // The lists mix removals, moves and insertions. In the last case two rows share an id, so a
    // lookup by id alone cannot tell them apart; both must still appear.
    const std::vector<Case> cases{
        {"first fill", {}, {"1", "2", "3"}},
        {"closed ones go", {"1", "2", "3", "4"}, {"2", "4"}},
        {"new ones in the middle and at the end", {"1", "2"}, {"1", "5", "6", "2", "7"}},
        {"reordered", {"1", "2", "3"}, {"3", "1", "2"}},
        {"reversed", {"1", "2", "3", "4"}, {"4", "3", "2", "1"}},
        {"all replaced", {"1", "2"}, {"8", "9"}},
        {"emptied", {"1", "2"}, {}},
        {"a repeated id", {"1"}, {"1", "1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerInfoListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Filled before the spies exist, so the counts below cover only the change from before to
        // after.
        model.setInfos(infos(c.before));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setInfos(infos(c.after));
        EXPECT_EQ(ids(model), c.after);
        EXPECT_EQ(reset.count(), 0);
        // A row that moves keeps its content, so moving it must not report a data change.
        EXPECT_EQ(changed.count(), 0);
    }

    TrackerInfoListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setInfos(infos({"1", "2", "3"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    std::vector<TrackerInfo> next = infos({"1", "2", "3"});
    // The ids and their order stay the same, so this must come out as a change of row 1 alone.
    next[1].download = 2048;
    model.setInfos(next);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top-left index of the changed range.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
}

TEST(TrackerInfoFilterModel, KeepsChainsProcessesAndTheTrimmedQuery) {
    // Each connection differs in one searchable field: 2 has a process, 3 an address, and 1 and 3
    // share a chain name.
    std::vector<TrackerInfo> all = infos({"1", "2", "3"});
    all[0].chains = {"node-a", "Proxy"};
    all[1].chains = {"DIRECT"};
    all[1].metadata.process = "curl";
    all[2].chains = {"node-b", "Proxy"};
    all[2].metadata.destinationIP = "10.0.0.3";
    struct Case {
        const char* name;
        std::vector<QString> keywords;
        QString query;
        QStringList expected;
    };
    // A keyword must equal a whole chain name or the process name, so "Prox" finds nothing, and
    // several keywords must all match: Proxy alone gives 1 and 3, with node-b only 3. The query
    // matches any part of a text and is trimmed, unlike the query of the logs. Chains are joined
    // without a separator, so "node-aProxy" spans two names.
    const std::vector<Case> cases{
        {"no filter", {}, "", {"1", "2", "3"}},
        {"a chain name", {"Proxy"}, "", {"1", "3"}},
        {"a chain name is matched whole", {"Prox"}, "", {}},
        {"a process name", {"curl"}, "", {"2"}},
        {"two keywords", {"Proxy", "node-b"}, "", {"3"}},
        {"query in any case, trimmed", {}, "  HOST-2 ", {"2"}},
        {"query on the address", {}, "10.0.0", {"3"}},
        {"query on the joined chains", {}, "node-aProxy", {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackerInfoListModel source;
        TrackerInfoFilterModel filtered(&source);
        QAbstractItemModelTester tester(&filtered, QAbstractItemModelTester::FailureReportingMode::Fatal);
        source.setInfos(all);
        filtered.setFilter(c.keywords, c.query);
        EXPECT_EQ(ids(filtered), c.expected);
    }
}

TEST(TrackerInfoItem, RowTexts) {
    // The time is handed in, so "5 minutes ago" does not depend on when the test runs.
    const QDateTime now = QDateTime::fromString("2026-12-15T04:00:00", Qt::ISODate);
    TrackerInfo t;
    t.start = now.addSecs(-5 * 60);
    // Units are steps of 1024: 1229 / 1024 is about 1.2 KB, and 3565158 / 1048576 is about 3.4 MB.
    t.upload = 1229;
    t.download = 3565158;
    t.metadata.network = "tcp";
    t.metadata.destinationIP = "1.2.3.4";
    t.metadata.destinationPort = "443";
    // Without process and uid: the time and the traffic, one separator between.
    EXPECT_EQ(trackerInfoSourceText(t, now), "5 minutes ago · 1.2KB ↑ 3.4MB ↓");
    // Without a host the address stands alone; once a host is set it comes first, with a slash
    // before the address.
    EXPECT_EQ(t.desc(), "tcp://1.2.3.4:443");
    t.metadata.process = "app.exe";
    t.metadata.host = "example.com";
    EXPECT_EQ(trackerInfoSourceText(t, now), "5 minutes ago · app.exe · 1.2KB ↑ 3.4MB ↓");
    EXPECT_EQ(t.desc(), "tcp://example.com/1.2.3.4:443");
    // With the process name gone, the uid takes its place in brackets.
    t.metadata.process.clear();
    t.metadata.uid = 1000;
    EXPECT_EQ(trackerInfoSourceText(t, now), "5 minutes ago · (1000) · 1.2KB ↑ 3.4MB ↓");
}
