// Whole draw scripts through the line loop and each kind's attribute parser, as the scriptor
// runs them, plus the value readers on the raw input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/object_settings.h"
#include "draw/script_parse.h"

namespace {

template <class Settings>
bool ParseAs(std::string& line)
{
    Settings settings;
    std::size_t reported = 0;
    const bool accepted = draw::ParseLine(line, settings, [&](std::string_view name, std::string_view value) {
        reported += name.size() + value.size();
    });
    // Every reported name and value lies inside the line.
    if (reported > line.size()) __builtin_trap();
    return accepted;
}

bool Create(draw::Kind kind, std::string& line)
{
    switch (kind) {
    case draw::Kind::Box: return ParseAs<draw::BoxSettings>(line);
    case draw::Kind::Font: {
        draw::FontSettings font;
        const bool accepted = draw::ParseLine(line, font, {});
        if (font.face.size() > draw::FontSettings::kFaceBytes) __builtin_trap();
        return accepted;
    }
    case draw::Kind::Image: return ParseAs<draw::ImageSettings>(line);
    case draw::Kind::Button: return ParseAs<draw::ButtonSettings>(line);
    case draw::Kind::CheckButton: return ParseAs<draw::CheckButtonSettings>(line);
    case draw::Kind::Thumb: return ParseAs<draw::ThumbSettings>(line);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    draw::ParseScript(text, Create);

    draw::Rect rect{1, 2, 3, 4};
    draw::ReadRect(text, rect);
    draw::Colour colour = 0;
    draw::ReadColour(text, colour);
    draw::ReadPoint(text);
    if (size > 1) draw::FindNoCase(text.substr(1), text.substr(0, size % 40));
    return 0;
}
