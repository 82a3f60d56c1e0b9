// Building the proxies page's groups from a large core answer, sorted by
// delay. Baseline: copying the same input, which handing it to the
// background worker costs anyway.

#include <benchmark/benchmark.h>

#include "models/group_computation.h"
#include "ratio_reporter.h"

using namespace vantrel;

namespace {

// Times computeGroups on a synthetic answer of 10,000 proxies and 300 groups, next to a plain copy
// of the same state. largeAnswer builds that state from fixed arithmetic, so the input is the same
// on each run. Both benchmarks read it through answer(), which keeps one shared const instance,
// and main reports them as a pair.
constexpr int kProxies = 10000;
constexpr int kGroups = 300;  // GLOBAL and 299 others
constexpr int kMembersPerGroup = 100;
const QString kDefaultUrl = QStringLiteral("https://www.gstatic.com/generate_204");

QString proxyName(int i) { return QStringLiteral("node-%1").arg(i, 5, 10, QLatin1Char('0')); }
QString groupName(int i) { return QStringLiteral("group-%1").arg(i, 3, 10, QLatin1Char('0')); }

// Like a large subscription: GLOBAL holds every group and proxy; the other
// groups hold overlapping slices of proxies, selectors also the next group,
// and every third URL test has a test URL of its own.
ComputeGroupsState largeAnswer() {
    static const char* const proxyTypes[] = {"Shadowsocks", "Vmess", "Trojan", "Hysteria2"};
    static const char* const groupTypes[] = {"Selector", "URLTest", "Fallback", "LoadBalance"};
    ComputeGroupsState state;
    state.sortType = ProxiesSortType::delay;
    state.defaultTestUrl = kDefaultUrl;

    Json globalMembers = Json::array();
    state.proxiesData.all.push_back(QStringLiteral("GLOBAL"));
    for (int g = 1; g < kGroups; ++g) {
        const QString name = groupName(g);
        const char* type = groupTypes[g % 4];
        Json members = Json::array();
        // Slices start 33 apart and are 100 long, so neighbouring groups share 67 proxies. The
        // last one ends at 299 * 33 + 99 = 9966, so the modulo would only wrap with larger
        // constants.
        for (int m = 0; m < kMembersPerGroup; ++m) members.push_back(toStd(proxyName((g * 33 + m) % kProxies)));
        Json entry = {{"name", toStd(name)}, {"type", type}, {"udp", true}, {"history", Json::array()}};
        // The bound keeps the selected name within the groups that exist. The next group is a URL
        // test with its own "now", which makes a two-step chain: group-004 selects group-005,
        // whose "now" is node-00170.
        if (g % 4 == 0 && g + 1 < kGroups) {
            members.insert(members.begin(), toStd(groupName(g + 1)));
            state.selectedMap.insert_or_assign(name, groupName(g + 1));
        }
        if (g % 4 == 1) {
            entry["now"] = toStd(proxyName((g * 33 + 5) % kProxies));
            // Together with g % 4 == 1 this picks groups 9, 21, 33 and so on, with delays from 50
            // to 149 under their own URL.
            if (g % 3 == 0) {
                const QString ownUrl = QStringLiteral("https://probe-%1.example/204").arg(g);
                entry["testUrl"] = toStd(ownUrl);
                for (int m = 0; m < kMembersPerGroup; ++m) state.delayMap[ownUrl][proxyName((g * 33 + m) % kProxies)] = 50 + m;
            }
        }
        // Stored only now, because a selector's extra member goes in above.
        entry["all"] = members;
        state.proxiesData.proxies.emplace(name, entry);
        state.proxiesData.all.push_back(name);
        globalMembers.push_back(toStd(name));
    }
    for (int p = 0; p < kProxies; ++p) {
        const QString name = proxyName(p);
        state.proxiesData.proxies.emplace(name, Json{{"name", toStd(name)}, {"type", proxyTypes[p % 4]}, {"udp", p % 2 == 0},
                                                     {"xudp", false}, {"tfo", false}, {"history", Json::array()}});
        state.proxiesData.all.push_back(name);
        globalMembers.push_back(toStd(name));
        // The order decides overlaps: 70 gets -1, not nullopt. Node 7 gets nullopt, node 5 gets no
        // entry, and node 1 gets 30 + 7919 % 900 = 749.
        if (p % 10 == 0) state.delayMap[kDefaultUrl][name] = -1;
        else if (p % 7 == 0) state.delayMap[kDefaultUrl][name] = std::nullopt;
        else if (p % 5 != 0) state.delayMap[kDefaultUrl][name] = 30 + (p * 7919) % 900;
    }
    // Added last, since its member list is complete only after both loops.
    state.proxiesData.proxies.emplace(QStringLiteral("GLOBAL"),
                                      Json{{"name", "GLOBAL"}, {"type", "Selector"}, {"now", toStd(groupName(1))}, {"all", globalMembers}});
    return state;
}

const ComputeGroupsState& answer() {
    // Built on the first call, which both benchmarks make before their timed loop.
    static const ComputeGroupsState state = largeAnswer();
    return state;
}

}  // namespace

static void BM_ComputeGroupsByDelay(benchmark::State& state) {
    const ComputeGroupsState& input = answer();
    for (auto _ : state) {
        auto groups = computeGroups(input);
        benchmark::DoNotOptimize(groups.data());
    }
}
BENCHMARK(BM_ComputeGroupsByDelay)->Unit(benchmark::kMillisecond);

static void BM_BaselineCopyInput(benchmark::State& state) {
    const ComputeGroupsState& input = answer();
    for (auto _ : state) {
        ComputeGroupsState copy = input;
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_BaselineCopyInput)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The names must match the benchmark functions registered above.
    RatioReporter reporter({{"BM_ComputeGroupsByDelay", "BM_BaselineCopyInput", 3}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
