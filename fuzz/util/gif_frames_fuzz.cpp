// Fuzz target of the GIF block walker: any bytes, split into frames, each frame walked again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "util/gif_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t graphics = zoutil::CountGifGraphics(data, size);
    const auto frames = zoutil::SplitGifFrames(data, size);
    // Splitting finds the graphics counting finds, and every piece is a one-graphic GIF.
    if (frames.size() != (graphics < zoutil::kMaxGifFrames ? graphics : zoutil::kMaxGifFrames)) std::abort();
    for (const auto& frame : frames) {
        if (zoutil::CountGifGraphics(frame.gif.data(), frame.gif.size()) != 1) std::abort();
        if (frame.disposal < 0 || frame.disposal > 7 || frame.delay < -1 || frame.delay > 0xFFFF) std::abort();
    }
    return 0;
}
