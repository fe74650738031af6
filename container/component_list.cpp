// Reading and ordering the component list.
#include "container/component_list.h"

#include <algorithm>
#include <cstdlib>

#include "framework/cp949.h"

namespace {

// Builds store keys by appending the decimal index to the prefix, so ("Component", 3) gives
// "Component3".
std::string Key(const char* prefix, int index) { return prefix + std::to_string(index); }

// "TOP,n" / "BOTTOM,n" (the word ignoring case), or a value without "," for a free position.
bool ReadPosition(const std::string& text, ComponentInfo& info)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        info.positionKind = ComponentInfo::kFree;
        return true;
    }
    // Only the first comma splits the text: "TOP,3,4" reads as kTop with atoi("3,4") = 3, and an
    // absent key is empty, has no comma and so counts as free.
    const std::string_view word(text.data(), comma);
    if (fw::EqualsNoCase(word, "TOP"))
        info.positionKind = ComponentInfo::kTop;
    else if (fw::EqualsNoCase(word, "BOTTOM"))
        info.positionKind = ComponentInfo::kBottom;
    else
        return false;
    info.positionValue = atoi(text.c_str() + comma + 1);
    return true;
}

}  // namespace

bool ReadInstalledComponents(const StoreLookup& installed, std::vector<ComponentInfo>& list)
{
    // Cleared first, and again on any failure below, so a false return always leaves the list
    // empty.
    list.clear();
    std::string value;
    if (!installed("Info", "Component count", value)) return false;
    // A non-numeric count gives 0 from atoi and is rejected just below.
    const int count = atoi(value.c_str());
    // No component at all is a missing or damaged store: there would be no main component.
    if (count <= 0 || count > kMaxComponents) return false;
    for (int i = 0; i < count; ++i) {
        const std::string section = Key("Component", i);
        ComponentInfo info;
        std::string show, position, hide;
        // A lookup returns true for an absent key with an empty value, so ok turns false only when
        // the store itself fails; the && chain stops at the first such failure.
        const bool ok = installed(section, "Version", info.version) && installed(section, "Name", info.name) &&
                        installed(section, "File", info.file) && installed(section, "Desc", info.description) &&
                        installed(section, "Default show", show) && installed(section, "AbsPos", position) &&
                        installed(section, "Enable hide", hide);
        if (!ok || !ReadPosition(position, info)) {
            list.clear();
            return false;
        }
        // Both texts are matched exactly: only "true" shows the component, and only "false" makes
        // it unhideable, which also forces it shown.
        info.shown = show == "true";
        if (hide == "false") {
            info.hideable = false;
            info.shown = true;
        }
        list.push_back(std::move(info));
    }
    return true;
}

void ApplyUserComponentSettings(const StoreLookup& user, std::vector<ComponentInfo>& list)
{
    // "Count" is the installation's number and never grows, while the program writes a setting
    // for every component at shutdown: read them all, up to the first value without ",".
    std::string value;
    // Stops at a failing store, or at an absent key (empty, no comma), so gaps end the scan; h is
    // the saved position and becomes the order.
    for (int h = 0; h < kMaxComponents; ++h) {
        if (!user("Component Info.", Key("Component", h), value)) return;
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos) return;
        const std::string_view file(value.data(), comma);
        for (ComponentInfo& info : list) {
            if (info.file != file) continue;
            info.order = h;
            // Visible only when the text after the comma is exactly "1": "a.dll,1" is shown,
            // "a.dll,10" is not. A file not in the list is skipped, and only its first match is
            // updated.
            info.shown = value.compare(comma + 1, std::string::npos, "1") == 0;
            break;
        }
    }
}

void OrderComponents(std::vector<ComponentInfo>& list)
{
    // Example with list A TOP,0; B free; C BOTTOM,0; D free, none with a user order: A gets 0 and
    // largestTop 0, C gets 4 - 0 - 1 = 3, B and D get 1 and 2, giving A, B, D, C.
    int largestTop = 0;
    for (ComponentInfo& info : list) {
        if (info.positionKind != ComponentInfo::kTop) continue;
        info.order = info.positionValue;
        largestTop = std::max(largestTop, info.order);
    }
    const int count = static_cast<int>(list.size());
    for (ComponentInfo& info : list)
        if (info.positionKind == ComponentInfo::kBottom) info.order = count - info.positionValue - 1;
    int next = largestTop;
    for (ComponentInfo& info : list)
        if (info.order == -1) info.order = ++next;
    // Stable, so components with equal orders keep their read order.
    std::stable_sort(list.begin(), list.end(),
                     [](const ComponentInfo& a, const ComponentInfo& b) { return a.order < b.order; });
}

std::vector<std::pair<std::string, std::string>> ComponentSettings(const std::vector<ComponentInfo>& list)
{
    std::vector<std::pair<std::string, std::string>> settings;
    // Keys are numbered by list position, so once the list is sorted, the saved index is exactly
    // the order ApplyUserComponentSettings reads back.
    for (std::size_t i = 0; i < list.size(); ++i)
        settings.emplace_back(Key("Component", static_cast<int>(i)), list[i].file + (list[i].shown ? ",1" : ",0"));
    return settings;
}

bool ApplyComponentChoices(const std::vector<ComponentChoice>& choices, std::vector<ComponentInfo>& list)
{
    // Index 0 is the main component and is never matched by a choice.
    if (list.empty() || choices.size() + 1 != list.size()) return false;
    for (std::size_t d = 0; d < choices.size(); ++d) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (!fw::EqualsNoCase(list[i].name, choices[d].name)) continue;
            // OrderComponents below overwrites this for TOP and BOTTOM components, so only free
            // ones follow the chosen order; a component named by no choice keeps its previous
            // order.
            list[i].order = static_cast<int>(d) + 1;
            list[i].shown = choices[d].shown;
            break;
        }
    }
    OrderComponents(list);
    return true;
}
