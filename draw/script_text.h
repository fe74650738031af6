// The pieces of a draw script line: splitting a script into lines, the keyword before "=",
// the attribute list NAME(value),... and the number, rectangle, colour and point values.
// Portable: no Win32 types; colours are COLORREF-shaped (red | green << 8 | blue << 16).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

using Colour = std::uint32_t;

constexpr Colour MakeColour(int red, int green, int blue)
{
    return static_cast<Colour>(red & 0xFF) | static_cast<Colour>(green & 0xFF) << 8 |
           static_cast<Colour>(blue & 0xFF) << 16;
}

// Lines at each CR LF pair; an empty remainder after the last pair adds no line.
std::vector<std::string> SplitScriptLines(std::string_view script);

// The line without leading and trailing white space.
std::string_view TrimLine(std::string_view line);

// The text before the first "="; false when the line has none.
bool FindKeyword(std::string_view line, std::string_view& keyword);

// Case-insensitive substring search (bytes compared after toupper): the index of the first
// match of pattern in text, or -1. An empty pattern matches at 0.
int FindNoCase(std::string_view text, std::string_view pattern);

bool EqualNoCase(std::string_view a, std::string_view b);

// Walks the attributes after the first "=" of line in written order, calling visit(name,
// value) for each. A name runs up to the first "(", its value up to the next ")" (or the end
// of the line); text after ")" up to the next "," is skipped. The walk ends where no "," follows
// or a name has no "(". visit returns false to stop the walk (the line is then rejected).
// Returns false when visit stopped it.
bool WalkAttributes(std::string_view line,
                    const std::function<bool(std::string_view name, std::string_view value)>& visit);

// A number read like atoi (leading white space, optional sign, digits; anything else is 0),
// held to the range of int.
int ReadNumber(std::string_view text);

// "x,y,w,h": left = x, top = y, right = x + w, bottom = y + h; only the edges given change, and
// an empty value changes nothing.
void ReadRect(std::string_view value, Rect& rect);

// "r,g,b", each cut to 8 bits, missing parts 0; false (and colour unchanged) for an empty value.
bool ReadColour(std::string_view value, Colour& colour);

// "x,y": missing parts 0.
Point ReadPoint(std::string_view value);

}  // namespace draw
