// The frame reader over arbitrary bytes arriving in arbitrary pieces: it must never read or
// write outside its buffer, never hand out more than the cap, and buffer no more than it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/ksmp_frame_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte chooses the piece size, so that frames are split at every place.
    const std::size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    ksmp::FrameReader reader;
    std::size_t given = 0;
    bool stopped = false;
    for (std::size_t at = 0; at < size && !stopped; at += piece) {
        const std::size_t n = size - at < piece ? size - at : piece;
        if (!reader.Append(reinterpret_cast<const char*>(data + at), n)) std::abort();
        given += n;
        for (;;) {
            const auto frame = reader.Next();
            using Step = ksmp::FrameReader::Step;
            if (frame.step == Step::NeedMore) break;
            if (frame.step == Step::BadMagic || frame.step == Step::TooLong) {
                stopped = true;  // the connection would be closed here
                break;
            }
            if (frame.length > given) std::abort();
            if (frame.step == Step::Message && frame.length > ksmp::kMaxReceivedPayload) std::abort();
            // Touch every payload byte.
            unsigned sum = 0;
            for (std::size_t i = 0; i < frame.length; ++i) sum += static_cast<unsigned char>(frame.payload[i]);
            asm volatile("" : : "r"(sum));
        }
        reader.Compact();
        if (reader.Buffered() > given) std::abort();
    }

    // Encoding is its own inverse.
    std::string copy(reinterpret_cast<const char*>(data), size);
    ksmp::XorPayload(copy.data(), copy.size());
    ksmp::XorPayload(copy.data(), copy.size());
    if (copy != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
}
