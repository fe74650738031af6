// A small timing harness: runs a body in batches until a minimum time has passed, keeps the
// best of several rounds, and reports nanoseconds per call, so that a figure can be compared
// with a reference measured in the same run.
#pragma once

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
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int round = 0; round < options.rounds; ++round) {
        long long calls = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            for (int i = 0; i < 64; ++i) body();
            calls += 64;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < options.minSeconds);
        best = std::min(best, elapsed * 1e9 / static_cast<double>(calls));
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
