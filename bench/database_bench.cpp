// Bulk rule writes and the added-rules read of one profile, through the
// database layer (batch, worker thread, converters) and, as the baseline, the
// same rows through plain prepared SQLite statements on the calling thread.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "common/indexing.h"
#include "database/database.h"
#include "ratio_reporter.h"

using namespace vantrel;
using namespace vantrel::db;

namespace {

// Every rule gets one link, so a full write is 200,000 rows, while the items counted below are
// rules.
constexpr int kRules = 100'000;
constexpr qint64 kProfile = 1;

// Points at a local of main, which sets it before any benchmark runs; freshFile must not be called
// earlier.
QTemporaryDir* workDir = nullptr;
int fileNumber = 0;

// Counts up from bench1.sqlite and only makes the path, so no iteration meets rows left by an
// earlier one.
QString freshFile() { return workDir->filePath(QStringLiteral("bench%1.sqlite").arg(++fileNumber)); }

// Blocks the calling thread until the task ends, running Qt's event loop meanwhile so that a
// coroutine resumed through it can go on. Needs a live QCoreApplication. An exception from the
// task is rethrown here.
template <typename T>
T await(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    // Captures nothing: parameters are kept in the coroutine's frame, captures only in the lambda
    // object. The two references stay valid because await leaves its loop only after one of them
    // is set.
    auto run = [](QCoro::Task<T> t, std::optional<T>& r, std::exception_ptr& e) -> QCoro::Task<> {
        try {
            r.emplace(co_await std::move(t));
        } catch (...) {
            // Kept rather than let out, since the loop below ends only on a result or an error.
            e = std::current_exception();
        }
    };
    // QCoro starts a task at once, so one that never suspends has its result here and the loop is
    // skipped.
    auto wrapper = run(std::move(task), result, error);
    while (!result && !error) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

// std::optional cannot hold void, so the task is wrapped in one that yields a bool, which is
// dropped; exceptions still pass through.
void await(QCoro::Task<> task) {
    auto done = [](QCoro::Task<> t) -> QCoro::Task<bool> {
        co_await std::move(t);
        co_return true;
    };
    await(done(std::move(task)));
}

// Parallel lists: keys[i] is the order of rules[i], and of its link.
struct RulesFixture {
    std::vector<Rule> rules;
    std::vector<QString> keys;
};

// Built on the first call and then shared. The benchmarks reach it before their timed loops, so
// making the rules is not measured.
const RulesFixture& fixture() {
    static const RulesFixture f = [] {
        RulesFixture out;
        out.keys = indexing().generateNKeysBetween(kRules);
        for (int i = 0; i < kRules; ++i) {
            Rule r = Rule::parse(QStringLiteral("DOMAIN-SUFFIX,host%1.example.com,Proxy").arg(i), 1000 + i);
            r.order = out.keys[std::size_t(i)];
            out.rules.push_back(std::move(r));
        }
        return out;
    }();
    return f;
}

// Two upserts a rule, the rule before the link that names it. The benchmark calls this inside its
// timing, so converting the rows counts as part of the write.
Batch rulesBatch() {
    Batch batch;
    for (const Rule& r : fixture().rules) {
        batch.upsert(toCompanion(r));
        batch.upsert(toCompanion(ProfileRuleLink{kProfile, r.id, RuleScene::added, r.order}));
    }
    return batch;
}

// A database holding the fixture, opened and ready.
std::unique_ptr<Database> filledDatabase() {
    auto db = std::make_unique<Database>(freshFile());
    await(db->commit(rulesBatch()));
    return db;
}

// The caller owns the handle and must finalize its statements first: sqlite3_close refuses to
// close a connection that still has some.
sqlite3* openPlain(const QString& path) {
    sqlite3* handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    return handle;
}

// Parameters count from 1. No value becomes NULL, while an empty string stays empty text.
void bindText(sqlite3_stmt* s, int index, const std::optional<QString>& v) {
    if (!v) {
        sqlite3_bind_null(s, index);
        return;
    }
    const QByteArray bytes = v->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, as the bytes are gone before the statement is
    // stepped.
    sqlite3_bind_text(s, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// Columns count from 0, unlike parameters. The type is asked first because reading a value as text
// may convert it.
std::optional<QString> columnText(sqlite3_stmt* s, int index) {
    if (sqlite3_column_type(s, index) == SQLITE_NULL) return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, index)), sqlite3_column_bytes(s, index));
}

// Takes links without a profile and the profile's added ones, minus the rules it disabled; links
// without a profile come first, then by descending order. The fixture has only added links of
// profile 1, so all 100,000 rules come back. The reading loop relies on the column positions.
const char* kAddedRulesSql =
    "SELECT r.id, r.rule_action, r.content, r.rule_target, r.rule_provider, r.sub_rule, r.no_resolve, r.src, l.\"order\" "
    "FROM rules r INNER JOIN profile_rule_mapping l ON l.rule_id = r.id "
    "WHERE (l.profile_id IS NULL OR (l.profile_id = ?1 AND l.scene = 'added')) "
    "AND r.id NOT IN (SELECT rule_id FROM profile_rule_mapping WHERE profile_id = ?1 AND scene = 'disabled') "
    "ORDER BY (l.profile_id IS NULL) DESC, l.\"order\" DESC";

}  // namespace

static void BM_BatchInsertRulesWithLinks(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        Database db(freshFile());
        await(db.count("rules").get());  // opened and created outside the timing
        state.ResumeTiming();
        await(db.commit(rulesBatch()));
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRules);
}
// Real time, because the worker thread's share would not show in the calling thread's CPU time.
BENCHMARK(BM_BatchInsertRulesWithLinks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static void BM_BaselineInsertRulesWithLinks(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshFile();
        {
            // Lets the database layer create the tables, then closes it before the plain
            // connection opens the file.
            Database db(path);
            await(db.count("rules").get());
            db.close();
        }
        sqlite3* handle = openPlain(path);
        state.ResumeTiming();
        sqlite3_stmt* rule = nullptr;
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(handle,
                           "INSERT INTO rules (id, rule_action, content, rule_target, rule_provider, sub_rule, "
                           "no_resolve, src) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &rule, nullptr);
        sqlite3_prepare_v2(handle,
                           "INSERT INTO profile_rule_mapping (id, profile_id, rule_id, scene, \"order\") "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, &link, nullptr);
        // One transaction for all rows; otherwise each of the 200,000 inserts would commit by
        // itself.
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (const Rule& r : fixture().rules) {
            sqlite3_bind_int64(rule, 1, r.id);
            bindText(rule, 2, enumName(r.ruleAction));
            bindText(rule, 3, r.content);
            bindText(rule, 4, r.ruleTarget);
            bindText(rule, 5, r.ruleProvider);
            bindText(rule, 6, r.subRule);
            sqlite3_bind_int(rule, 7, r.noResolve ? 1 : 0);
            sqlite3_bind_int(rule, 8, r.src ? 1 : 0);
            sqlite3_step(rule);
            // A stepped statement must be reset before its parameters can be bound again for the
            // next rule.
            sqlite3_reset(rule);
            const ProfileRuleLink l{kProfile, r.id, RuleScene::added, r.order};
            bindText(link, 1, l.key());
            sqlite3_bind_int64(link, 2, kProfile);
            sqlite3_bind_int64(link, 3, r.id);
            bindText(link, 4, QStringLiteral("added"));
            bindText(link, 5, r.order);
            sqlite3_step(link);
            sqlite3_reset(link);
        }
        // Inside the timing, as the batch's commit is.
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(rule);
        sqlite3_finalize(link);
        state.PauseTiming();
        sqlite3_close(handle);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRules);
}
BENCHMARK(BM_BaselineInsertRulesWithLinks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

static void BM_QueryAddedRules(benchmark::State& state) {
    auto db = filledDatabase();
    const Selection<std::vector<Rule>> added = db->rulesDao().queryAddedRules(kProfile);
    for (auto _ : state) {
        const std::vector<Rule> rules = await(added.get());
        // A short or overfull read would make the timing meaningless, so it is reported as an
        // error.
        if (rules.size() != std::size_t(kRules)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rules.data());
    }
    state.SetItemsProcessed(state.iterations() * kRules);
}
BENCHMARK(BM_QueryAddedRules)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

static void BM_BaselineQueryAddedRules(benchmark::State& state) {
    // The Database is a temporary, gone after this line; its file stays in the work folder for the
    // plain handle.
    const QString path = filledDatabase()->path();
    sqlite3* handle = openPlain(path);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(handle, kAddedRulesSql, -1, &query, nullptr);
    for (auto _ : state) {
        std::vector<Rule> rules;
        sqlite3_bind_int64(query, 1, kProfile);
        while (sqlite3_step(query) == SQLITE_ROW) {
            Rule r;
            r.id = sqlite3_column_int64(query, 0);
            // Both dereferences need a non-null, known action name, which the fixture's rows have.
            r.ruleAction = *enumFromName<RuleAction>(*columnText(query, 1));
            r.content = columnText(query, 2);
            r.ruleTarget = columnText(query, 3);
            r.ruleProvider = columnText(query, 4);
            r.subRule = columnText(query, 5);
            r.noResolve = sqlite3_column_int(query, 6) != 0;
            r.src = sqlite3_column_int(query, 7) != 0;
            r.order = columnText(query, 8);
            rules.push_back(std::move(r));
        }
        // Rewinds the statement so the next iteration reads from the first row.
        sqlite3_reset(query);
        if (rules.size() != std::size_t(kRules)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rules.data());
    }
    sqlite3_finalize(query);
    sqlite3_close(handle);
    state.SetItemsProcessed(state.iterations() * kRules);
}
BENCHMARK(BM_BaselineQueryAddedRules)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    benchmark::Initialize(&argc, argv);
    // The names must match the reported ones, iteration count included: changing Iterations(5)
    // above means changing the text here.
    RatioReporter reporter({{"BM_BatchInsertRulesWithLinks/iterations:5/real_time", "BM_BaselineInsertRulesWithLinks/iterations:5/real_time", 1.5, false},
                            {"BM_QueryAddedRules/iterations:10/real_time", "BM_BaselineQueryAddedRules/iterations:10/real_time", 0, false}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
