// A small timing harness: runs a body in many short batches for a given time, keeps the best
// batch, and reports nanoseconds per call, so that a figure can be compared
// with a reference measured in the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

struct Options {
    double minSeconds = 0.2;
    int rounds = 5;
};

inline Options ParseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quick") == 0) options = {0.01, 1};
    return options;
}

// Keeps the optimiser from dropping a computed value.
template <class T>
inline void Keep(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

template <class Body>
double NanosPerCall(const Options& options, Body&& body)
{
    // The best of many short batches of about half a millisecond, over rounds x minSeconds in all:
    // a short batch mostly runs without being descheduled, so the figure holds on a busy machine,
    // where a long round would take in other programs' share of the processor.
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    long long batch = 1;
    double best = 1e300;
    for (;;) {
        const auto start = Clock::now();
        for (long long i = 0; i < batch; ++i) body();
        const double elapsed = seconds(Clock::now() - start);
        best = std::min(best, elapsed * 1e9 / static_cast<double>(batch));
        if (elapsed >= 0.0005 || batch >= (1LL << 30)) break;
        batch *= 2;
    }
    const double budget = options.minSeconds * options.rounds;
    const auto begin = Clock::now();
    while (seconds(Clock::now() - begin) < budget) {
        const auto start = Clock::now();
        for (long long i = 0; i < batch; ++i) body();
        best = std::min(best, seconds(Clock::now() - start) * 1e9 / static_cast<double>(batch));
    }
    return best;
}

// For bodies that take milliseconds: one call per round, the best round.
template <class Body>
double NanosPerLongCall(const Options& options, Body&& body)
{
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int round = 0; round < options.rounds; ++round) {
        const auto start = Clock::now();
        body();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    return best;
}

inline void Report(const std::string& name, double nanos, const std::string& note = {})
{
    std::printf("%-44s %12.1f ns%s%s\n", name.c_str(), nanos, note.empty() ? "" : "   ", note.c_str());
}

}  // namespace bench
