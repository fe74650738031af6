// GIF block walker: block lengths, graphic skipping and the split into standalone frames.
#include "util/gif_frames.h"

#include <utility>

namespace zoutil {

namespace {

// The global colour table, or the first block when there is none, starts at this offset.
constexpr std::size_t kScreenDescriptorEnd = 13;  // "GIF89a", screen size, packed, background, aspect

// Bit 7 of the packed byte says whether a table follows. The low three bits N give 2^(N+1) entries
// of 3 bytes each, so N = 7 gives 256 entries, or 768 bytes.
std::size_t ColorTableBytes(std::uint8_t packed) noexcept
{
    return (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0u;
}

}  // namespace

bool GifWalker::ReadHeader(GifHeader& header) noexcept
{
    // Only the "GIF" part of the signature is checked, not the version.
    if (m_size < kScreenDescriptorEnd || m_data[0] != 'G' || m_data[1] != 'I' || m_data[2] != 'F') return false;
    header = GifHeader{};
    header.width = static_cast<int>(Word(6));
    header.height = static_cast<int>(Word(8));
    header.globalColorTableSize = ColorTableBytes(m_data[10]);
    // A global table cut short by the end of the data rejects the whole file.
    if (m_size < kScreenDescriptorEnd + header.globalColorTableSize) return false;
    if (header.globalColorTableSize) {
        // Byte 11 is the background index, and the colour is kept only if its 3 bytes lie inside
        // the table. For example, index 5 in a 2-entry (6-byte) table would end at 13 + 15 + 3 =
        // 31, past 19, so there is no background.
        const std::size_t entry = kScreenDescriptorEnd + 3u * m_data[11];
        if (entry + 3 <= kScreenDescriptorEnd + header.globalColorTableSize) {
            header.hasBackground = true;
            header.backgroundRed = m_data[entry];
            header.backgroundGreen = m_data[entry + 1];
            header.backgroundBlue = m_data[entry + 2];
        }
    }
    // m_start, the end of the header and table, is where ResetDataPointer returns, and it marks
    // the prefix that each frame copies.
    m_start = m_pos = kScreenDescriptorEnd + header.globalColorTableSize;
    return true;
}

GIFBlockTypes GifWalker::GetNextBlock() const noexcept
{
    if (m_pos >= m_size) return BLOCK_UNKNOWN;
    switch (m_data[m_pos]) {
    case 0x2C:
        return BLOCK_IMAGE;
    case 0x3B:
        return BLOCK_TRAILER;
    case 0x21:
        // An extension needs its label byte after 0x21.
        if (m_pos + 1 >= m_size) return BLOCK_UNKNOWN;
        switch (m_data[m_pos + 1]) {
        case 0xFF:
            return BLOCK_APPEXT;
        case 0xFE:
            return BLOCK_COMMEXT;
        case 0xF9:
            return BLOCK_CONTROLEXT;
        case 0x01:
            return BLOCK_PLAINTEXT;
        default:
            return BLOCK_UNKNOWN;
        }
    default:
        return BLOCK_UNKNOWN;
    }
}

std::size_t GifWalker::GetSubBlocksLen(std::size_t offset) const noexcept
{
    std::size_t length = 0;
    while (true) {
        // Running off the end gives 0, which a complete chain never does, because its terminator
        // alone counts 1.
        if (offset >= m_size) return 0;
        const std::size_t block = m_data[offset];
        // Each sub-block is a length byte followed by that many bytes, and the zero-length
        // terminator adds its single byte. For example, 3, a, b, c, 0 gives 4 + 1 = 5.
        length += block + 1;
        offset += block + 1;
        if (block == 0) return length;
    }
}

std::size_t GifWalker::GetNextBlockLen() const noexcept
{
    // A fixed part, then (for most blocks) sub-blocks; every offset checked against the end.
    auto withSubBlocks = [this](std::size_t fixed) noexcept -> std::size_t {
        if (m_pos + fixed > m_size) return 0;
        const std::size_t sub = GetSubBlocksLen(m_pos + fixed);
        return sub ? fixed + sub : 0;
    };
    switch (GetNextBlock()) {
    case BLOCK_APPEXT:
        // The introducer, the label, the block-size byte and 11 identifier bytes make 14.
        return withSubBlocks(14);
    case BLOCK_COMMEXT:
        return withSubBlocks(2);
    case BLOCK_CONTROLEXT:
        // The control extension is a fixed 8 bytes including its terminator, with no chain to
        // walk.
        return m_pos + 8 <= m_size ? 8 : 0;
    case BLOCK_PLAINTEXT:
        // The introducer, the label, the size byte and 12 fixed bytes make 15.
        return withSubBlocks(15);
    case BLOCK_IMAGE:
        // The image descriptor's packed byte sits at offset 9, so 10 bytes must be present before
        // it is read.
        if (m_pos + 10 > m_size) return 0;
        // The 10-byte descriptor and the code-size byte come first, then any local colour table,
        // then the chain of image data.
        return withSubBlocks(11 + ColorTableBytes(m_data[m_pos + 9]));
    case BLOCK_TRAILER:
        return 1;
    default:
        return 0;
    }
}

bool GifWalker::SkipNextBlock() noexcept
{
    const std::size_t length = GetNextBlockLen();
    // A zero length covers both unknown and truncated blocks, and the parse position never moves
    // past the data.
    if (length == 0 || m_pos + length > m_size) return false;
    m_pos += length;
    return true;
}

bool GifWalker::SeekGraphic() noexcept
{
    while (true) {
        switch (GetNextBlock()) {
        case BLOCK_CONTROLEXT:
        case BLOCK_IMAGE:
            return true;
        case BLOCK_APPEXT:
        case BLOCK_COMMEXT:
        case BLOCK_PLAINTEXT:
            if (!SkipNextBlock()) return false;
            break;
        default:
            return false;
        }
    }
}

bool GifWalker::FindGraphicEnd(std::size_t& end, std::size_t& image) const noexcept
{
    // A copy does the look-ahead, so the walker itself stays on the control extension or image.
    GifWalker probe = *this;
    if (probe.GetNextBlock() == BLOCK_CONTROLEXT) {
        if (!probe.SkipNextBlock()) return false;
        while (true) {
            const GIFBlockTypes type = probe.GetNextBlock();
            if (type == BLOCK_IMAGE) break;
            // Only other extensions may come between a control extension and its image; a
            // plain-text block or anything else ends the search with false.
            if (type != BLOCK_APPEXT && type != BLOCK_COMMEXT && type != BLOCK_CONTROLEXT) return false;
            if (!probe.SkipNextBlock()) return false;
        }
    }
    // When no control extension comes first, SeekGraphic has left the position on the image
    // itself.
    image = probe.m_pos;
    if (!probe.SkipNextBlock()) return false;
    end = probe.m_pos;
    return true;
}

bool GifWalker::SkipNextGraphicBlock() noexcept
{
    std::size_t end = 0, image = 0;
    if (!SeekGraphic() || !FindGraphicEnd(end, image)) return false;
    m_pos = end;
    return true;
}

bool GifWalker::GetNextGraphicBlock(GifFrame& frame)
{
    std::size_t end = 0, image = 0;
    if (!SeekGraphic() || !FindGraphicEnd(end, image)) return false;

    frame = GifFrame{};
    if (GetNextBlock() == BLOCK_CONTROLEXT) {
        // The delay is in bytes 4 and 5 of the control extension, and the disposal method is in
        // bits 2 to 4 of its packed byte at offset 3.
        frame.delay = static_cast<int>(Word(m_pos + 4));
        frame.disposal = (m_data[m_pos + 3] >> 2) & 7;
    }
    // Position and size are little-endian words right after the 0x2C separator.
    frame.left = static_cast<int>(Word(image + 1));
    frame.top = static_cast<int>(Word(image + 3));
    frame.width = static_cast<int>(Word(image + 5));
    frame.height = static_cast<int>(Word(image + 7));

    // The exact size is the header and global table, the graphic's bytes and one trailer byte.
    frame.gif.reserve(m_start + (end - m_pos) + 1);
    frame.gif.assign(m_data, m_data + m_start);
    frame.gif.insert(frame.gif.end(), m_data + m_pos, m_data + end);
    // 0x3B is the trailer that GetNextBlock recognises.
    frame.gif.push_back(0x3B);
    m_pos = end;
    return true;
}

std::size_t CountGifGraphics(const std::uint8_t* data, std::size_t size) noexcept
{
    GifWalker walker(data, size);
    GifHeader header;
    // Files larger than kMaxGifBytes count as holding no graphics.
    if (size > kMaxGifBytes || !walker.ReadHeader(header)) return 0;
    std::size_t count = 0;
    while (walker.SkipNextGraphicBlock()) ++count;
    return count;
}

std::vector<GifFrame> SplitGifFrames(const std::uint8_t* data, std::size_t size)
{
    std::vector<GifFrame> frames;
    GifWalker walker(data, size);
    GifHeader header;
    if (size > kMaxGifBytes || !walker.ReadHeader(header)) return frames;
    // The frame is reused: each GetNextGraphicBlock resets it with GifFrame{}, so the moved-from
    // state never carries into the next frame.
    GifFrame frame;
    while (frames.size() < kMaxGifFrames && walker.GetNextGraphicBlock(frame)) frames.push_back(std::move(frame));
    return frames;
}

}  // namespace zoutil
