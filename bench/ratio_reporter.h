#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report, plus each case's time against its baseline's, printed
// at the end: the figure a target is checked against, from one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair: the case, its baseline (benchmark names), the target ratio
    // (0: none), and whether the CPU time of the benchmark's thread means
    // anything (not where the work runs on other threads).
    struct Pair {
        std::string name;
        std::string baseline;
        double target;
        bool cpu = true;
    };
    explicit RatioReporter(std::vector<Pair> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Pair& pair : m_pairs) {
            const auto a = m_times.find(pair.name);
            const auto b = m_times.find(pair.baseline);
            if (a == m_times.end() || b == m_times.end() || b->second.first <= 0) continue;
            std::printf("%s / %s: %.2fx wall", pair.name.c_str(), pair.baseline.c_str(), a->second.first / b->second.first);
            if (pair.cpu) std::printf(", %.2fx CPU", a->second.second / b->second.second);
            if (pair.target > 0) std::printf(" (target <= %gx)", pair.target);
            std::printf("\n");
        }
    }

private:
    std::vector<Pair> m_pairs;
    std::map<std::string, std::pair<double, double>> m_times;  // wall, CPU
};
