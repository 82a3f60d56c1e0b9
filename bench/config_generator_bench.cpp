// Generating the effective configuration of a large profile: 10,000 proxies,
// 300 groups and 200,000 rules, with and without a script overwrite that
// rewrites every rule. Baseline: serialising the same profile tree with
// nlohmann-json, the least any writer of it costs (target: BM_Generate within
// 2x of it). The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <QCoreApplication>

#include "common/javascript.h"
#include "common/timings.h"
#include "generator/config_generator.h"
#include "generator/script_overwrite.h"
#include "generator/yaml_writer.h"
#include "ratio_reporter.h"

using namespace vantrel;

namespace {

constexpr int kProxies = 10000;
constexpr int kGroups = 300;
constexpr int kMembersPerGroup = 100;
constexpr int kRules = 200000;

std::string proxyName(int i) { return "node-" + std::to_string(i); }
std::string groupName(int i) { return "group-" + std::to_string(i); }

Json largeProfile() {
    static const char* const proxyTypes[] = {"ss", "vmess", "trojan", "hysteria2"};
    static const char* const groupTypes[] = {"select", "url-test", "fallback", "load-balance"};
    Json profile = Json::object();
    profile["mixed-port"] = 7890;
    profile["dns"] = {{"enable", true}, {"nameserver", {"https://1.1.1.1/dns-query"}}};
    Json proxies = Json::array();
    for (int p = 0; p < kProxies; ++p)
        proxies.push_back({{"name", proxyName(p)}, {"type", proxyTypes[p % 4]}, {"server", "s" + std::to_string(p) + ".example.net"},
                           {"port", 10000 + p}, {"password", "secret-" + std::to_string(p)}, {"udp", p % 2 == 0}});
    profile["proxies"] = std::move(proxies);
    Json groups = Json::array();
    for (int g = 0; g < kGroups; ++g) {
        Json members = Json::array();
        for (int m = 0; m < kMembersPerGroup; ++m) members.push_back(proxyName((g * 33 + m) % kProxies));
        groups.push_back({{"name", groupName(g)}, {"type", groupTypes[g % 4]}, {"proxies", std::move(members)},
                          {"url", "https://www.gstatic.com/generate_204"}, {"interval", 300}});
    }
    profile["proxy-groups"] = std::move(groups);
    Json rules = Json::array();
    for (int r = 0; r + 1 < kRules; ++r)
        rules.push_back("DOMAIN-SUFFIX,site-" + std::to_string(r) + ".example," + groupName(r % kGroups));
    rules.push_back("MATCH," + groupName(0));
    profile["rules"] = std::move(rules);
    return profile;
}

const Json& profile() {
    static const Json tree = largeProfile();
    return tree;
}

MakeRealProfileState generationOf(Json rawConfig) {
    MakeRealProfileState state;
    state.profilesPath = QStringLiteral("/home/user/.local/share/Vantrel/profiles");
    state.profileId = 1;
    state.rawConfig = std::move(rawConfig);
    state.defaultUA = QStringLiteral("Vantrel");
    state.addedRules = {Rule::parse(QStringLiteral("DOMAIN,ads.example,REJECT"))};
    return state;
}

const QString kEveryRuleScript = QStringLiteral(R"(
function main(config) {
  config.rules = config.rules.map(function (rule) { return rule.replace(".example,", ".example.org,"); });
  return config;
})");

}  // namespace

static void BM_BaselineSerialiseWithNlohmann(benchmark::State& state) {
    const Json& tree = profile();
    for (auto _ : state) {
        std::string text = tree.dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BaselineSerialiseWithNlohmann)->Unit(benchmark::kMillisecond);

// The YAML writer alone on the same tree.
static void BM_WriteYaml(benchmark::State& state) {
    const Json& tree = profile();
    for (auto _ : state) {
        QString text = yaml().encode(tree);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteYaml)->Unit(benchmark::kMillisecond);

// The generation proper: the settings laid over the profile, the YAML text
// and its digest. Not timed: copying the input (the worker gets its own copy)
// and freeing the tree the generation used up, which the baseline has no
// counterpart of; BM_GenerateAndFree times that release as well.
static void BM_Generate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto input = std::make_unique<MakeRealProfileState>(generationOf(profile()));
        state.ResumeTiming();
        GeneratedConfig generated = makeRealProfile(*input);
        benchmark::DoNotOptimize(generated);
        state.PauseTiming();
        input.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond);

// The same with the release of the used-up tree timed, as the worker does it.
static void BM_GenerateAndFree(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        MakeRealProfileState input = generationOf(profile());
        state.ResumeTiming();
        GeneratedConfig generated = _makeRealProfileTask(std::move(input));
        benchmark::DoNotOptimize(generated);
    }
}
BENCHMARK(BM_GenerateAndFree)->Unit(benchmark::kMillisecond);

// What a script overwrite adds, as the app does it: the configuration handed
// to a fresh script host, the script run, the result read back, then the
// generation. Timed in real time, as most of it happens in the host. The
// counter "x_baseline" is the median of these runs over the median of the
// baseline's dump, timed once before each run (outside the benchmark's own
// timing) so that both meet the same load of the machine.
static void BM_GenerateWithScriptOnEveryRule(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
    const auto medianOf = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const ScriptLimits limits{timings().scriptTimeLimit, kScriptMemoryLimit, timings().scriptStopGrace};
    std::vector<double> baseline;
    std::vector<double> runs;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = Clock::now();
        std::string text = profile().dump();
        benchmark::DoNotOptimize(text);
        baseline.push_back(seconds(start));
        state.ResumeTiming();

        start = Clock::now();
        Json rewritten = runScriptMain(kEveryRuleScript, profile(), limits);
        GeneratedConfig generated = _makeRealProfileTask(generationOf(std::move(rewritten)));
        benchmark::DoNotOptimize(generated);
        runs.push_back(seconds(start));
    }
    state.counters["x_baseline"] = medianOf(runs) / medianOf(baseline);
}
BENCHMARK(BM_GenerateWithScriptOnEveryRule)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the script host is found beside this executable
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_Generate", "BM_BaselineSerialiseWithNlohmann", 2},
                            {"BM_GenerateWithScriptOnEveryRule", "BM_BaselineSerialiseWithNlohmann", 10}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
