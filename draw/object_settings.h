// What a script line sets on each of the six kinds of draw object, with the defaults a line
// starts from, and the parsers that apply one line's attributes to them. Portable: the Win32
// objects keep one of these and read their drawing state from it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "draw/script_text.h"

namespace draw {

enum class Kind { Box, Font, Image, Button, CheckButton, Thumb };

// The script keyword of a kind ("BOX", "FONT", ...), and the kind of an exact keyword.
const char* KeywordOf(Kind kind);
std::optional<Kind> KindOfKeyword(std::string_view keyword);

// Told of every attribute name a kind does not know (the line goes on).
using UnknownAttribute = std::function<void(std::string_view name, std::string_view value)>;

enum Source { kSourceFile = 1, kSourceResource = 2 };

struct BoxSettings {
    enum Shape { kRect = 1, kRound = 2, k3dRect = 4 };
    enum Fill { kEmpty = 1, kFilled = 2 };
    enum Line { kSolid = 1, kDot = 2, kNull = 4 };
    int id = -1;
    int shape = kRect;
    int fill = kEmpty;
    int line = kSolid;
    int lineWidth = 1;
    int radius = 1;
    Colour color1 = MakeColour(0, 0, 0);
    Colour color2 = MakeColour(0, 0, 255);
    Rect pos;
};

struct FontSettings {
    enum Style { kUnderline = 1, kItalic = 2, kBold = 4 };
    static constexpr std::size_t kFaceBytes = 31;  // the face field holds 32 bytes with its end
    int id = -1;
    int style = 0;
    std::string face = "\xB1\xBC\xB8\xB2";  // Gulim in code page 949
    int size = 10;
    int angle = 0;
    Colour colour = MakeColour(0, 0, 0);
    Rect pos;
    std::string text;
};

// The picture source shared by images, buttons, check buttons and thumbs.
struct PictureSource {
    int source = kSourceFile;
    std::string resourceType;
    std::string module;  // RSCMODULE: the name of an already loaded module; empty: the program
};

struct ImageSettings : PictureSource {
    int id = -1;
    std::string name;
    bool keepSize = true;
    bool split = false;
    Point splitPoint;
    int trans = 0;
    std::optional<Colour> cropColour;
    Rect pos;
};

// What buttons and check buttons share: ID, pushed picture, push depth, strip colour, place.
struct ButtonLook {
    int id = -1;
    std::string pushName;
    int depth = 1;
    Colour outColour = MakeColour(0, 0, 0);
    Rect pos;
};

struct ButtonSettings : PictureSource, ButtonLook {
    ButtonSettings() { source = kSourceResource; }
    std::string normName;
};

struct CheckButtonSettings : PictureSource, ButtonLook {
    std::string checkName;
    std::string uncheckName;
};

struct ThumbSettings : PictureSource {
    enum Direction { kHorizontal = 1, kVertical = 2 };
    int id = -1;
    int direction = kHorizontal;
    int min = 0;
    int max = 1;
    std::string normName;
    std::string pushName;
    Rect pos;
    // From min and max: the smaller, the larger, and whether min was the larger.
    int Lower() const { return min < max ? min : max; }
    int Upper() const { return min < max ? max : min; }
    bool Reversed() const { return min > max; }
};

// Apply one line to the settings. false rejects the line: its keyword (the text before the
// first "=", after trimming the line) is not the kind's own, or an enumerated value is unknown.
// Settings may be partly changed by a rejected line.
bool ParseLine(std::string_view line, BoxSettings& settings, const UnknownAttribute& unknown);
bool ParseLine(std::string_view line, FontSettings& settings, const UnknownAttribute& unknown);
bool ParseLine(std::string_view line, ImageSettings& settings, const UnknownAttribute& unknown);
bool ParseLine(std::string_view line, ButtonSettings& settings, const UnknownAttribute& unknown);
bool ParseLine(std::string_view line, CheckButtonSettings& settings, const UnknownAttribute& unknown);
bool ParseLine(std::string_view line, ThumbSettings& settings, const UnknownAttribute& unknown);

// The text of a FONT TEXT value: byte 0x7F stands for ")".
std::string FontTextOf(std::string_view value);

// A face name held to kFaceBytes, never ending inside a double-byte character.
std::string FaceNameOf(std::string_view value);

}  // namespace draw
