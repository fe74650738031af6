// The GIF split that runs on every load of an animated picture: a 200-frame GIF with full
// 256-colour tables, split into standalone frames, against copying the same bytes once.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_harness.h"
#include "util/gif_frames.h"

namespace {

// Builds an animated GIF in memory: a fixed header and a 768-byte table, then for each frame two
// fixed byte blocks and its data, and one trailer byte at the end.
std::vector<std::uint8_t> MakeAnimation(int frames, int dataBytes)
{
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0, 0xF7, 0, 0};
    gif.resize(gif.size() + 768, 0x55);  // global table of 256 entries
    for (int f = 0; f < frames; ++f) {
        const std::uint8_t control[] = {0x21, 0xF9, 4, 0x08, 10, 0, 0, 0};
        gif.insert(gif.end(), std::begin(control), std::end(control));
        const std::uint8_t image[] = {0x2C, 0, 0, 0, 0, 64, 0, 64, 0, 0, 8};
        gif.insert(gif.end(), std::begin(image), std::end(image));
        // Data is written in chunks of at most 255 bytes, each led by its length byte; 2000 bytes
        // give seven chunks of 255 and one of 215.
        for (int left = dataBytes; left > 0; left -= 255) {
            const int chunk = left > 255 ? 255 : left;
            gif.push_back(static_cast<std::uint8_t>(chunk));
            gif.insert(gif.end(), static_cast<std::size_t>(chunk), 0xAA);
        }
        // A zero length byte ends the frame's run of chunks.
        gif.push_back(0);
    }
    gif.push_back(0x3B);
    return gif;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);
    // 200 frames of 2000 data bytes make 13 + 768 + 200 × 2028 + 1 = 406382 bytes, the size the
    // copy line reports.
    const std::vector<std::uint8_t> gif = MakeAnimation(200, 2000);

    std::vector<std::uint8_t> copy(gif.size());
    const double copyNs = bench::NanosPerCall(options, [&] {
        std::memcpy(copy.data(), gif.data(), gif.size());
        // Reading one copied byte keeps the copy from being optimised away.
        bench::Keep(copy[copy.size() / 2]);
    });
    const double splitNs = bench::NanosPerCall(options, [&] {
        bench::Keep(zoutil::SplitGifFrames(gif.data(), gif.size()).size());
    });
    const double countNs = bench::NanosPerCall(options, [&] {
        bench::Keep(zoutil::CountGifGraphics(gif.data(), gif.size()));
    });
    bench::Report("memcpy of the GIF (" + std::to_string(gif.size()) + " bytes)", copyNs, "reference");
    // Both goals are ratios to the copy's time, printed beside each result.
    bench::Report("split into 200 standalone frames", splitNs,
                  "goal < 10 x memcpy (" + std::to_string(splitNs / copyNs) + " x)");
    bench::Report("count of the graphics", countNs, "goal < 2 x memcpy (" + std::to_string(countNs / copyNs) + " x)");
    return 0;
}
