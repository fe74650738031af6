// The list of hosted components: reading it from the installation's and the user's stores,
// putting it in order, and the texts the container writes back and answers about it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ComponentInfo {
    enum Position { kFree = 0, kTop = 1, kBottom = 2 };

    int order = -1;  // -1 until placed
    std::string version;
    std::string name;
    std::string file;  // library file name inside the programs' folder
    int width = 0;
    int height = 0;
    std::string description;
    int positionKind = kFree;
    int positionValue = 0;
    bool hideable = true;
    bool shown = false;
    void* window = nullptr;  // the component's window handle, once created
};

// More components than this is a damaged store, not an installation.
constexpr int kMaxComponents = 64;

// Reads one key of a store: false when the store cannot be used (damaged); value is empty
// when the key is absent.
using StoreLookup = std::function<bool(const std::string& section, const std::string& key, std::string& value)>;

// The installed components in store order. False, with the list emptied, when the store cannot
// be read, lists no component, or a position is neither TOP nor BOTTOM.
bool ReadInstalledComponents(const StoreLookup& installed, std::vector<ComponentInfo>& list);
// Applies the user's order and visibility ("Component%d" = "<file>,<1|0>").
void ApplyUserComponentSettings(const StoreLookup& user, std::vector<ComponentInfo>& list);
// Fixed positions first, then the rest in list order; equal orders keep their list order.
void OrderComponents(std::vector<ComponentInfo>& list);

// The user setting of every component in list order: key "Component%d", value "<file>,<1|0>".
std::vector<std::pair<std::string, std::string>> ComponentSettings(const std::vector<ComponentInfo>& list);

// One secondary component as a settings page names it, with its new visibility.
struct ComponentChoice {
    std::string name;
    bool shown = false;
};
// Reorders the secondary components as chosen (choice d gets order d + 1) and orders the list
// again. False, nothing changed, when the choices are not one per secondary component.
bool ApplyComponentChoices(const std::vector<ComponentChoice>& choices, std::vector<ComponentInfo>& list);
