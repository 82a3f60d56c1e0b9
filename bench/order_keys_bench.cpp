// Moving a row between two neighbours makes one order key. Baseline: comparing
// the two neighbour keys, the least any ordering needs to do.

#include <benchmark/benchmark.h>

#include "common/indexing.h"

using namespace vantrel;

static void BM_KeyBetweenNeighbours(benchmark::State& state) {
    const auto keys = indexing().generateNKeysBetween(int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& a = keys[i % (keys.size() - 1)];
        const auto& b = keys[i % (keys.size() - 1) + 1];
        benchmark::DoNotOptimize(indexing().generateKeyBetween(a, b));
        ++i;
    }
}
BENCHMARK(BM_KeyBetweenNeighbours)->Arg(1000);

static void BM_BaselineCompareNeighbours(benchmark::State& state) {
    const auto keys = indexing().generateNKeysBetween(int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& a = keys[i % (keys.size() - 1)];
        const auto& b = keys[i % (keys.size() - 1) + 1];
        benchmark::DoNotOptimize(a < b);
        ++i;
    }
}
BENCHMARK(BM_BaselineCompareNeighbours)->Arg(1000);

BENCHMARK_MAIN();
