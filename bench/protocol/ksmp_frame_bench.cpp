// Payload encoding of the wire frame: XOR of a 64 MiB buffer with the 475-byte table against
// memcpy of the same buffer (both stream the buffer once through memory), and the plain
// byte-by-byte loop with a modulo as the reference the encoder replaces.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_harness.h"
#include "protocol/ksmp_frame.h"

namespace {

// One pass over 64 MiB is long enough to time alone: the best of a few passes.
template <class Body>
double BestPassNanos(int passes, Body&& body)
{
    double best = 1e300;
    for (int i = 0; i < passes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    const int passes = options.rounds > 1 ? 7 : 1;
    const std::size_t size = 64u << 20;
    std::vector<char> source(size), target(size);
    for (std::size_t i = 0; i < size; ++i) source[i] = static_cast<char>(i * 131u);

    const double copyNs = BestPassNanos(passes, [&] {
        std::memcpy(target.data(), source.data(), size);
        bench::Keep(target[size / 3]);
    });
    const double xorNs = BestPassNanos(passes, [&] {
        ksmp::XorPayload(target.data(), size);
        bench::Keep(target[size / 3]);
    });
    const unsigned char* table = ksmp::FrameTable();
    const double naiveNs = BestPassNanos(passes > 1 ? 3 : 1, [&] {
        char* data = target.data();
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(data[i] ^ table[i % ksmp::kFrameTableSize]);
        bench::Keep(target[size / 3]);
    });

    const double mib = static_cast<double>(size) / (1 << 20);
    auto rate = [&](double ns) { return mib / (ns / 1e9); };
    bench::Report("memcpy 64 MiB", copyNs, std::to_string(static_cast<int>(rate(copyNs))) + " MiB/s");
    bench::Report("XorPayload 64 MiB (in place)", xorNs, std::to_string(static_cast<int>(rate(xorNs))) + " MiB/s");
    bench::Report("byte loop with modulo 64 MiB", naiveNs, std::to_string(static_cast<int>(rate(naiveNs))) + " MiB/s");
    std::printf("%-44s %12.2f      goal >= 0.80\n", "XorPayload speed / memcpy speed", copyNs / xorNs);
    std::printf("%-44s %12.2f\n", "byte loop speed / memcpy speed", copyNs / naiveNs);
    return 0;
}
