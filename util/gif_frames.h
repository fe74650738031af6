// The GIF block walker of the picture control: reads the header of a GIF held in memory and
// splits an animated one into standalone single-frame GIFs that any GIF decoder can read.
// Portable: no system calls, every length checked against the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zoutil {

enum GIFBlockTypes {
    BLOCK_UNKNOWN = 0,
    BLOCK_APPEXT = 1,
    BLOCK_COMMEXT = 2,
    BLOCK_CONTROLEXT = 3,
    BLOCK_PLAINTEXT = 4,
    BLOCK_IMAGE = 5,
    BLOCK_TRAILER = 6,
};

// Largest GIF file the control takes, and most frames of one animation: each frame carries a
// copy of the header and colour table, so a file of tiny frames must not multiply memory.
inline constexpr std::size_t kMaxGifBytes = 32u << 20;
inline constexpr std::size_t kMaxGifFrames = 4096;

struct GifHeader {
    int width = 0;
    int height = 0;
    std::size_t globalColorTableSize = 0;  // bytes, 0 without a global table
    bool hasBackground = false;            // a global table holds the background entry
    std::uint8_t backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0;
};

// One frame as a GIF file of its own, with what the animation needs to place and time it.
struct GifFrame {
    std::vector<std::uint8_t> gif;
    int width = 0, height = 0, left = 0, top = 0;
    int delay = -1;    // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;  // 0 to 7
};

class GifWalker {
public:
    GifWalker(const std::uint8_t* data, std::size_t size) noexcept : m_data(data), m_size(size) {}

    // Reads the signature, the logical screen and the global colour table; puts the parse
    // position on the first block. False when the data is not a GIF or is cut short.
    bool ReadHeader(GifHeader& header) noexcept;
    void ResetDataPointer() noexcept { m_pos = m_start; }

    GIFBlockTypes GetNextBlock() const noexcept;
    // Length of the block at the parse position, or 0 when it is unknown or runs past the end.
    std::size_t GetNextBlockLen() const noexcept;
    // Length of the sub-block chain at offset, with its terminator; 0 when it runs past the end.
    std::size_t GetSubBlocksLen(std::size_t offset) const noexcept;
    bool SkipNextBlock() noexcept;
    // Skips one graphic: an optional control extension, the blocks after it and the image.
    bool SkipNextGraphicBlock() noexcept;
    // Takes one graphic as a standalone GIF (header, colour table, control extension to the end
    // of the image, trailer) with its timing and placement.
    bool GetNextGraphicBlock(GifFrame& frame);

    std::size_t Position() const noexcept { return m_pos; }

private:
    // Finds the next control extension or image, skipping other blocks; false at the trailer,
    // an unknown block or the end of the data.
    bool SeekGraphic() noexcept;
    // From a control extension or image at the parse position, the end of its image.
    bool FindGraphicEnd(std::size_t& end, std::size_t& image) const noexcept;
    unsigned Word(std::size_t offset) const noexcept { return m_data[offset] | (m_data[offset + 1] << 8); }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_start = 0;
    std::size_t m_pos = 0;
};

// The number of graphics of a GIF (0 when it is not one or holds none).
std::size_t CountGifGraphics(const std::uint8_t* data, std::size_t size) noexcept;
// All frames of a GIF, at most kMaxGifFrames; empty when it is not a GIF.
std::vector<GifFrame> SplitGifFrames(const std::uint8_t* data, std::size_t size);

}  // namespace zoutil
