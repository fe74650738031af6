// The GIF block walker over GIFs written by ImageMagick and over damaged ones.
#include "util/gif_frames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A missing fixture gives an empty vector rather than an error, which is why callers assert that
// the result is not empty.
Bytes ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(KELVARA_UTIL_DATA) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A minimal GIF: 2x2 screen, two-entry global table (black, white; background white), then
// the given blocks and a trailer.
Bytes MakeGif(const Bytes& blocks)
{
    // 'GIF89a', width 2 and height 2 little-endian, then packed 0x80 (global table present, size
    // field 0, so two entries), background index 1 and aspect 0. The six table bytes follow,
    // making 19 bytes before the blocks.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 1, 0, 0, 0, 0, 255, 255, 255};
    gif.insert(gif.end(), blocks.begin(), blocks.end());
    // 0x3B is the GIF trailer that ends the block walk.
    gif.push_back(0x3B);
    return gif;
}
// Graphic control extension: label 0xF9, block size 4, packed 0x08 (disposal 2 shifted left by 2),
// delay 5 little-endian, transparent index 0 and terminator 0.
const Bytes kControl = {0x21, 0xF9, 4, 0x08, 5, 0, 0, 0};                    // disposal 2, delay 5
// Image descriptor 0x2C with left, top, width and height as 16-bit values and packed 0, then LZW
// minimum code size 2, one 2-byte sub-block and terminator 0: 15 bytes.
const Bytes kImage = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x44, 0x01, 0};  // 2x2 at 0,0
const Bytes kComment = {0x21, 0xFE, 3, 'a', 'b', 'c', 0};
// Plain text extension: the 12-byte header block, which is all zeros here, and the terminator.
const Bytes kPlainText = {0x21, 0x01, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(GifFrames, SplitsAnAnimationIntoStandaloneFrames)
{
    const Bytes gif = ReadFixture("animated.gif");
    ASSERT_FALSE(gif.empty());
    zoutil::GifWalker walker(gif.data(), gif.size());
    zoutil::GifHeader header;
    ASSERT_TRUE(walker.ReadHeader(header));
    EXPECT_EQ(header.width, 40);
    EXPECT_EQ(header.height, 30);
    ASSERT_TRUE(header.hasBackground);
    // The channel values cannot exceed 255, so a sum of 3 * 255 means all three are 255: a white
    // background.
    EXPECT_EQ(header.backgroundRed + header.backgroundGreen + header.backgroundBlue, 3 * 255);

    const std::vector<zoutil::GifFrame> frames = zoutil::SplitGifFrames(gif.data(), gif.size());
    struct Expected { int left, top, width, height, delay, disposal; };
    // Per frame: position, size, delay and disposal as stored in the fixture, in file order.
    const Expected expected[] = {{0, 0, 40, 30, 3, 1}, {5, 5, 10, 10, 20, 2}, {20, 10, 10, 10, 10, 3}, {30, 20, 8, 8, 7, 1}};
    ASSERT_EQ(frames.size(), std::size(expected));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const zoutil::GifFrame& frame = frames[i];
        EXPECT_EQ(frame.left, expected[i].left);
        EXPECT_EQ(frame.top, expected[i].top);
        EXPECT_EQ(frame.width, expected[i].width);
        EXPECT_EQ(frame.height, expected[i].height);
        EXPECT_EQ(frame.delay, expected[i].delay);
        EXPECT_EQ(frame.disposal, expected[i].disposal);
        // Each piece is a GIF of its own: the same header, one graphic, the trailer.
        ASSERT_GT(frame.gif.size(), 13 + header.globalColorTableSize);
        // Each frame starts with the source's 13-byte screen descriptor and its global table, byte
        // for byte.
        EXPECT_TRUE(std::equal(gif.begin(), gif.begin() + 13 + header.globalColorTableSize, frame.gif.begin()));
        EXPECT_EQ(frame.gif.back(), 0x3B);
        EXPECT_EQ(zoutil::CountGifGraphics(frame.gif.data(), frame.gif.size()), 1u);
    }
    // Both ReadFixture temporaries live until the end of the statement, so the pointer and size
    // stay valid during the call.
    EXPECT_EQ(zoutil::CountGifGraphics(ReadFixture("still.gif").data(), ReadFixture("still.gif").size()), 1u);
}

TEST(GifFrames, ReadsBlocksOfEveryKind)
{
    // An image without a control extension has no delay; extensions before and between
    // graphics are passed over.
    const Bytes gif = MakeGif(Join({kComment, kImage, kPlainText, kControl, kComment, kImage}));
    const std::vector<zoutil::GifFrame> frames = zoutil::SplitGifFrames(gif.data(), gif.size());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].delay, -1);
    EXPECT_EQ(frames[0].disposal, 0);
    EXPECT_EQ(frames[1].delay, 5);
    EXPECT_EQ(frames[1].disposal, 2);
    // 19 header bytes + 8 control + 7 comment + 15 image + 1 trailer = 50. The comment between the
    // control and the image is kept; the plain text before the control is not.
    EXPECT_EQ(frames[1].gif.size(), 19 + kControl.size() + kComment.size() + kImage.size() + 1);

    zoutil::GifWalker walker(gif.data(), gif.size());
    zoutil::GifHeader header;
    ASSERT_TRUE(walker.ReadHeader(header));
    const zoutil::GIFBlockTypes order[] = {zoutil::BLOCK_COMMEXT, zoutil::BLOCK_IMAGE, zoutil::BLOCK_PLAINTEXT,
                                           zoutil::BLOCK_CONTROLEXT, zoutil::BLOCK_COMMEXT, zoutil::BLOCK_IMAGE,
                                           zoutil::BLOCK_TRAILER};
    for (zoutil::GIFBlockTypes type : order) {
        // GetNextBlock only reports the type of the block ahead and SkipNextBlock passes it. The
        // trailer is included, so the walk ends exactly at the file's size.
        EXPECT_EQ(walker.GetNextBlock(), type);
        ASSERT_TRUE(walker.SkipNextBlock());
    }
    EXPECT_EQ(walker.Position(), gif.size());
}

TEST(GifFrames, RefusesDamagedData)
{
    struct Case { const char* name; Bytes gif; std::size_t graphics; };
    Bytes hugeTable = MakeGif(Join({kControl, kImage}));
    // Byte 10 is the packed field. 0x87 keeps the table flag with size field 7, giving 2^(7+1) =
    // 256 entries of 3 bytes.
    hugeTable[10] = 0x87;  // a 768-byte global table in a file of 40 bytes
    Bytes openChain = MakeGif(Join({kControl, kImage}));
    // Cutting 2 bytes drops the trailer and the image's final zero terminator.
    openChain.resize(openChain.size() - 2);  // the image's sub-blocks never end
    Bytes bigSubBlock = MakeGif(Join({kControl, kImage}));
    // 19 header bytes + 8 control bytes + 11 reaches the image's sub-block length byte. 0xFF asks
    // for 255 bytes where only a few remain.
    bigSubBlock[19 + 8 + 11] = 0xFF;  // a sub-block longer than the rest of the file
    const Case cases[] = {
        {"not a gif", {'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
        {"shorter than a header", {'G', 'I', 'F', '8', '9', 'a', 1}, 0},
        {"table past the end", hugeTable, 0},
        {"open sub-block chain", openChain, 0},
        {"sub-block past the end", bigSubBlock, 0},
        {"plain text inside a graphic", MakeGif(Join({kControl, kPlainText, kImage})), 0},
        {"unknown block stops the walk", MakeGif(Join({kImage, {0x21, 0x77, 0}, kImage})), 1},
        {"control extension without an image", MakeGif(kControl), 0},
    };
    // Both the counter and the splitter must agree on each case. With an unknown extension label,
    // the image before it still counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zoutil::CountGifGraphics(c.gif.data(), c.gif.size()), c.graphics);
        EXPECT_EQ(zoutil::SplitGifFrames(c.gif.data(), c.gif.size()).size(), c.graphics);
    }
}

TEST(GifFrames, CutFilesYieldTheirWholeGraphicsOnly)
{
    const Bytes gif = ReadFixture("animated.gif");
    zoutil::GifWalker walker(gif.data(), gif.size());
    zoutil::GifHeader header;
    ASSERT_TRUE(walker.ReadHeader(header));
    std::vector<std::size_t> ends;
    while (walker.SkipNextGraphicBlock()) ends.push_back(walker.Position());
    ASSERT_EQ(ends.size(), 4u);
    // Cutting at every length from 0 to the full size: only the graphics whose blocks end at or
    // before the cut may come out as frames.
    for (std::size_t length = 0; length <= gif.size(); ++length) {
        const std::size_t whole = static_cast<std::size_t>(std::count_if(ends.begin(), ends.end(),
                                                                         [&](std::size_t end) { return end <= length; }));
        ASSERT_EQ(zoutil::SplitGifFrames(gif.data(), length).size(), whole) << "cut at " << length;
    }
}

TEST(GifFrames, FrameCountHasACeiling)
{
    Bytes blocks;
    // kMaxGifFrames + 10 images, none with a control extension.
    for (std::size_t i = 0; i < zoutil::kMaxGifFrames + 10; ++i) blocks.insert(blocks.end(), kImage.begin(), kImage.end());
    const Bytes gif = MakeGif(blocks);
    // Past the ceiling the split stops at kMaxGifFrames frames rather than returning nothing.
    EXPECT_EQ(zoutil::SplitGifFrames(gif.data(), gif.size()).size(), zoutil::kMaxGifFrames);
}

}  // namespace
