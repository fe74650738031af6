// Applying a script line's attributes to the settings of each kind of draw object.
#include "draw/object_settings.h"

#include <initializer_list>
#include <utility>

namespace draw {

namespace {

// KeywordOf and KindOfKeyword both scan this table and stop at the first match, so each kind and
// each keyword should appear once.
struct KeywordEntry {
    Kind kind;
    const char* keyword;
};
constexpr KeywordEntry kKeywords[] = {
    {Kind::Box, "BOX"},       {Kind::Font, "FONT"},
    {Kind::Image, "IMAGE"},   {Kind::Button, "BUTTON"},
    {Kind::CheckButton, "CHECKBUTTON"}, {Kind::Thumb, "THUMB"},
};

// What an attribute did to the settings.
enum class Outcome { Applied, Unknown, Reject };

using Choices = std::initializer_list<std::pair<const char*, int>>;

// An enumerated value, compared case-insensitively; Reject when it is none of the choices.
Outcome Pick(std::string_view value, Choices choices, int& target)
{
    // Choices are tried in order, and the first case-insensitive match sets target.
    for (const auto& [text, number] : choices) {
        if (EqualNoCase(value, text)) {
            target = number;
            return Outcome::Applied;
        }
    }
    // An unmatched value leaves target unchanged, and Reject makes ParseAttributes's callback
    // return false.
    return Outcome::Reject;
}

Outcome PickSource(std::string_view value, int& source)
{
    // Only FILE and RESOURCE are accepted; anything else rejects.
    return Pick(value, {{"FILE", kSourceFile}, {"RESOURCE", kSourceResource}}, source);
}

template <class Apply>
bool ParseAttributes(std::string_view line, Kind kind, const UnknownAttribute& unknown, Apply apply)
{
    line = TrimLine(line);
    std::string_view keyword;
    // A line whose keyword belongs to another kind fails, so the Box parser refuses a FONT line.
    if (!FindKeyword(line, keyword) || keyword != KeywordOf(kind)) return false;
    // The callback returns false only on Reject; an Unknown name is passed to the unknown callback
    // (when one is given) and still counts as accepted.
    return WalkAttributes(line, [&](std::string_view name, std::string_view value) {
        const Outcome outcome = apply(name, value);
        if (outcome == Outcome::Unknown && unknown) unknown(name, value);
        return outcome != Outcome::Reject;
    });
}

// The attributes of every picture-carrying kind; Unknown when the name is none of them.
Outcome ApplySource(std::string_view name, std::string_view value, PictureSource& source)
{
    // DATA goes through PickSource, so a bad value rejects; RSCTYPE and RSCMODULE take their text
    // as it is.
    if (EqualNoCase(name, "DATA")) return PickSource(value, source.source);
    if (EqualNoCase(name, "RSCTYPE")) source.resourceType = value;
    else if (EqualNoCase(name, "RSCMODULE")) source.module = value;
    else return Outcome::Unknown;
    return Outcome::Applied;
}

// The attributes both kinds of button take, then those of the picture source.
template <class Settings>
Outcome ApplyButtonLook(std::string_view name, std::string_view value, Settings& s)
{
    // Binds the ButtonLook base, so one template serves both button kinds; the same settings
    // object is also passed on to ApplySource as a PictureSource.
    ButtonLook& look = s;
    if (EqualNoCase(name, "ID")) look.id = ReadNumber(value);
    else if (EqualNoCase(name, "PUSHNAME")) look.pushName = value;
    else if (EqualNoCase(name, "DEPTH")) look.depth = ReadNumber(value);
    else if (EqualNoCase(name, "OUTCOLOR")) ReadColour(value, look.outColour);
    else if (EqualNoCase(name, "POS")) ReadRect(value, look.pos);
    else return ApplySource(name, value, s);
    return Outcome::Applied;
}

}  // namespace

// A kind missing from the table gives an empty keyword.
const char* KeywordOf(Kind kind)
{
    for (const KeywordEntry& entry : kKeywords)
        if (entry.kind == kind) return entry.keyword;
    return "";
}

std::optional<Kind> KindOfKeyword(std::string_view keyword)
{
    // The keyword must match exactly, including case, unlike attribute names, which compare
    // case-insensitively.
    for (const KeywordEntry& entry : kKeywords)
        if (keyword == entry.keyword) return entry.kind;
    return std::nullopt;
}

std::string FontTextOf(std::string_view value)
{
    std::string text(value);
    // Each 0x7F byte becomes ')'; every other byte is kept.
    for (char& c : text)
        if (c == '\x7F') c = ')';
    return text;
}

std::string FaceNameOf(std::string_view value)
{
    std::size_t end = 0;
    while (end < value.size()) {
        // A byte of 0x81 or more that has a following byte starts a two-byte pair that is kept
        // whole; such a byte at the very end counts as one byte.
        const bool lead = static_cast<unsigned char>(value[end]) >= 0x81 && end + 1 < value.size();
        const std::size_t width = lead ? 2 : 1;
        // Stops before the unit that would pass kFaceBytes, so a pair is never split: with room
        // for 3 bytes, "ab" followed by a pair keeps only "ab".
        if (end + width > FontSettings::kFaceBytes) break;
        end += width;
    }
    return std::string(value.substr(0, end));
}

bool ParseLine(std::string_view line, BoxSettings& s, const UnknownAttribute& unknown)
{
    return ParseAttributes(line, Kind::Box, unknown, [&](std::string_view name, std::string_view value) {
        // TYPE, FILL and LINE go through Pick, so an unlisted word rejects the line; numbers,
        // colours and POS count as Applied whatever the readers make of them.
        if (EqualNoCase(name, "ID")) s.id = ReadNumber(value);
        else if (EqualNoCase(name, "TYPE"))
            return Pick(value, {{"RECT", BoxSettings::kRect}, {"ROUND", BoxSettings::kRound}, {"3DRECT", BoxSettings::k3dRect}}, s.shape);
        else if (EqualNoCase(name, "FILL"))
            return Pick(value, {{"EMPTY", BoxSettings::kEmpty}, {"FILLED", BoxSettings::kFilled}}, s.fill);
        else if (EqualNoCase(name, "LINE"))
            return Pick(value, {{"SOLID", BoxSettings::kSolid}, {"DOT", BoxSettings::kDot}, {"NULL", BoxSettings::kNull}}, s.line);
        else if (EqualNoCase(name, "LINEWIDTH")) s.lineWidth = ReadNumber(value);
        else if (EqualNoCase(name, "RADIUS")) s.radius = ReadNumber(value);
        else if (EqualNoCase(name, "COLOR1")) ReadColour(value, s.color1);
        else if (EqualNoCase(name, "COLOR2")) ReadColour(value, s.color2);
        else if (EqualNoCase(name, "POS")) ReadRect(value, s.pos);
        else return Outcome::Unknown;
        return Outcome::Applied;
    });
}

bool ParseLine(std::string_view line, FontSettings& s, const UnknownAttribute& unknown)
{
    return ParseAttributes(line, Kind::Font, unknown, [&](std::string_view name, std::string_view value) {
        if (EqualNoCase(name, "ID")) s.id = ReadNumber(value);
        else if (EqualNoCase(name, "TYPE")) {
            s.style = 0;
            for (char letter : value) {
                if (letter == 'B') s.style |= FontSettings::kBold;
                else if (letter == 'U') s.style |= FontSettings::kUnderline;
                else if (letter == 'I') s.style |= FontSettings::kItalic;
            }
        }
        else if (EqualNoCase(name, "FONT")) s.face = FaceNameOf(value);
        else if (EqualNoCase(name, "SIZE")) s.size = ReadNumber(value);
        else if (EqualNoCase(name, "ORIENT")) s.angle = ReadNumber(value);
        else if (EqualNoCase(name, "COLOR")) ReadColour(value, s.colour);
        else if (EqualNoCase(name, "POS")) ReadRect(value, s.pos);
        else if (EqualNoCase(name, "TEXT")) s.text = FontTextOf(value);
        else return Outcome::Unknown;
        return Outcome::Applied;
    });
}

bool ParseLine(std::string_view line, ImageSettings& s, const UnknownAttribute& unknown)
{
    return ParseAttributes(line, Kind::Image, unknown, [&](std::string_view name, std::string_view value) {
        // KEEPSIZE is false only when its value starts with 'F'; an empty value means true.
        if (EqualNoCase(name, "ID")) s.id = ReadNumber(value);
        else if (EqualNoCase(name, "NAME")) s.name = value;
        else if (EqualNoCase(name, "KEEPSIZE")) s.keepSize = value.empty() || value.front() != 'F';
        else if (EqualNoCase(name, "SPLITPOS")) {
            s.splitPoint = ReadPoint(value);
            // Any SPLITPOS turns splitting on, whatever point was read.
            s.split = true;
        }
        else if (EqualNoCase(name, "TRANS")) s.trans = ReadNumber(value);
        else if (EqualNoCase(name, "CROPCOLOR")) {
            Colour colour = 0;
            // CROPCOLOR is stored only when it reads, so a bad value keeps the previous crop
            // colour.
            if (ReadColour(value, colour)) s.cropColour = colour;
        }
        else if (EqualNoCase(name, "POS")) ReadRect(value, s.pos);
        else return ApplySource(name, value, s);
        return Outcome::Applied;
    });
}

bool ParseLine(std::string_view line, ButtonSettings& s, const UnknownAttribute& unknown)
{
    return ParseAttributes(line, Kind::Button, unknown, [&](std::string_view name, std::string_view value) {
        // Only NORMNAME is specific to plain buttons; every other name goes to the shared button
        // attributes and then to the picture source.
        if (EqualNoCase(name, "NORMNAME")) s.normName = value;
        else return ApplyButtonLook(name, value, s);
        return Outcome::Applied;
    });
}

bool ParseLine(std::string_view line, CheckButtonSettings& s, const UnknownAttribute& unknown)
{
    return ParseAttributes(line, Kind::CheckButton, unknown, [&](std::string_view name, std::string_view value) {
        // Check buttons take CHECKNAME and UNCHECKNAME in place of NORMNAME; the rest goes to the
        // shared button attributes.
        if (EqualNoCase(name, "CHECKNAME")) s.checkName = value;
        else if (EqualNoCase(name, "UNCHECKNAME")) s.uncheckName = value;
        else return ApplyButtonLook(name, value, s);
        return Outcome::Applied;
    });
}

bool ParseLine(std::string_view line, ThumbSettings& s, const UnknownAttribute& unknown)
{
    return ParseAttributes(line, Kind::Thumb, unknown, [&](std::string_view name, std::string_view value) {
        // The thumb has its own ID, POS and names rather than ButtonLook; DIR accepts only HORZ or
        // VERT, and MIN and MAX are stored as read, in either order.
        if (EqualNoCase(name, "ID")) s.id = ReadNumber(value);
        else if (EqualNoCase(name, "DIR"))
            return Pick(value, {{"HORZ", ThumbSettings::kHorizontal}, {"VERT", ThumbSettings::kVertical}}, s.direction);
        else if (EqualNoCase(name, "MIN")) s.min = ReadNumber(value);
        else if (EqualNoCase(name, "MAX")) s.max = ReadNumber(value);
        else if (EqualNoCase(name, "NORMNAME")) s.normName = value;
        else if (EqualNoCase(name, "PUSHNAME")) s.pushName = value;
        else if (EqualNoCase(name, "POS")) ReadRect(value, s.pos);
        else return ApplySource(name, value, s);
        return Outcome::Applied;
    });
}

}  // namespace draw
