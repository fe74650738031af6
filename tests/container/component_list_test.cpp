// The component list: which store contents are read, the order the components end up in, the
// user's settings over the installation's, the settings page's changes, and the texts written back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "container/component_list.h"

namespace {

using Store = std::map<std::pair<std::string, std::string>, std::string>;

// Adapts a Store map to the StoreLookup callback. A missing key yields an empty value, and the
// return value reports success unless damaged is set, so the same contents can also stand for a
// store that failed to read.
StoreLookup Lookup(const Store& store, bool damaged = false)
{
    // The store is captured by reference, so the returned lookup must not outlive the map it was
    // built from; each caller here uses it within the same statement or block.
    return [&store, damaged](const std::string& section, const std::string& key, std::string& value) {
        const auto it = store.find({section, key});
        value = it == store.end() ? "" : it->second;
        return !damaged;
    };
}

// An installed-components store of files named by letter, each with its "AbsPos".
Store Installed(const std::vector<std::pair<std::string, std::string>>& components)
{
    // Sections are numbered from 0 to match the count, so two components give "Component count"=2
    // with sections Component0 and Component1. Every component is shown by default until a test
    // overwrites it.
    Store store{{{"Info", "Component count"}, std::to_string(components.size())}};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string section = "Component" + std::to_string(i);
        store[{section, "Name"}] = components[i].first;
        store[{section, "File"}] = components[i].first + ".dll";
        store[{section, "Default show"}] = "true";
        store[{section, "AbsPos"}] = components[i].second;
    }
    return store;
}

// The list as the container has it after the sign-in: read, the user's settings, ordered.
std::vector<ComponentInfo> Started(const Store& installed, const Store& user = {})
{
    // A failed read is reported through EXPECT_TRUE, but the list is still returned, so the test
    // continues. User settings are applied before ordering, matching the steps the container takes
    // after sign-in.
    std::vector<ComponentInfo> list;
    EXPECT_TRUE(ReadInstalledComponents(Lookup(installed), list));
    ApplyUserComponentSettings(Lookup(user), list);
    OrderComponents(list);
    return list;
}

// Concatenates the names in list order, so single-letter names give a compact order string such as
// "CBA".
std::string Names(const std::vector<ComponentInfo>& list)
{
    std::string names;
    for (const ComponentInfo& info : list) names += info.name;
    return names;
}

// Each case pairs (name, AbsPos) entries with the expected order. The third case, "bottom,0" and
// "Top,0", yields "CBA", so the position keyword is matched regardless of case.
TEST(ComponentList, OrdersFixedPositionsThenTheRestStably)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> components;
        const char* order;
    } cases[] = {
        {{{"A", ""}, {"B", "TOP,0"}}, "BA"},                 // a fixed first place makes the main component
        {{{"A", ""}, {"B", ""}, {"C", ""}}, "ABC"},          // free ones keep their list order
        {{{"A", "bottom,0"}, {"B", ""}, {"C", "Top,0"}}, "CBA"},
        {{{"A", "BOTTOM,1"}, {"B", "TOP,0"}, {"C", ""}}, "BAC"},  // C follows with order 1, after A's equal 1
        {{{"A", "TOP"}, {"B", "TOP,0"}}, "BA"},              // no "," is a free position
    };
    for (const Case& c : cases) {
        const Store store = Installed(c.components);
        std::vector<ComponentInfo> list;
        // Only reading and ordering run here, with no user settings, so the order comes from
        // AbsPos alone.
        ASSERT_TRUE(ReadInstalledComponents(Lookup(store), list));
        OrderComponents(list);
        EXPECT_EQ(Names(list), c.order) << c.order;
    }
}

// Every store here must make ReadInstalledComponents return false and leave the list empty.
TEST(ComponentList, RejectsStoresWithoutAUsableList)
{
    // "LEFT,1" uses a keyword other than TOP or BOTTOM. The other stores have a count of zero, a
    // negative count, a count far above the one section present, and no count at all.
    Store badPosition = Installed({{"A", "TOP,0"}, {"B", "LEFT,1"}});
    Store none = Installed({});
    Store negative = Installed({{"A", ""}});
    negative[{"Info", "Component count"}] = "-2";
    Store huge = Installed({{"A", ""}});
    huge[{"Info", "Component count"}] = "100000";
    Store empty;
    for (const Store* store : {&badPosition, &none, &negative, &huge, &empty}) {
        // The list starts with one element so that the emptiness check proves the failed read
        // cleared it.
        std::vector<ComponentInfo> list(1);
        EXPECT_FALSE(ReadInstalledComponents(Lookup(*store), list));
        EXPECT_TRUE(list.empty());
    }
    const Store good = Installed({{"A", ""}});
    std::vector<ComponentInfo> list;
    // The contents are valid; only the lookup's false return makes the read fail.
    EXPECT_FALSE(ReadInstalledComponents(Lookup(good, true), list)) << "a damaged store";
}

// Per these expectations, "TRUE" does not count as shown, "Enable hide"=false keeps a component
// shown even with "Default show"=false, and "Enable hide"=no still leaves it hideable.
TEST(ComponentList, ReadsShownAndHideable)
{
    Store store = Installed({{"A", ""}, {"B", ""}, {"C", ""}});
    store[{"Component0", "Default show"}] = "TRUE";  // only the exact word shows
    store[{"Component1", "Default show"}] = "false";
    store[{"Component1", "Enable hide"}] = "false";  // never hidden, whatever the default
    store[{"Component2", "Enable hide"}] = "no";
    std::vector<ComponentInfo> list;
    ASSERT_TRUE(ReadInstalledComponents(Lookup(store), list));
    EXPECT_FALSE(list[0].shown);
    EXPECT_TRUE(list[1].shown);
    EXPECT_FALSE(list[1].hideable);
    EXPECT_TRUE(list[2].shown);
    EXPECT_TRUE(list[2].hideable);
}

TEST(ComponentList, UserSettingsOrderAndHideComponents)
{
    const Store installed = Installed({{"A", ""}, {"B", ""}, {"C", ""}});
    const Store user{{{"Component Info.", "Count"}, "1"},
                     {{"Component Info.", "Component0"}, "C.dll,1"},
                     {{"Component Info.", "Component1"}, "A.dll,0"},
                     {{"Component Info.", "Component2"}, "B.dll,0"}};  // beyond the installation's Count
    std::vector<ComponentInfo> list = Started(installed, user);
    EXPECT_EQ(Names(list), "CAB");
    EXPECT_TRUE(list[0].shown);
    EXPECT_FALSE(list[1].shown);
    EXPECT_FALSE(list[2].shown) << "settings past the installation's Count are the program's own";

    // Settings stop at the first value without ",".
    const Store broken{{{"Component Info.", "Count"}, "2"},
                       {{"Component Info.", "Component0"}, "B.dll"},
                       {{"Component Info.", "Component1"}, "A.dll,0"}};
    // Re-reading the installation resets the list before the broken settings are applied.
    // Component0's value "B.dll" has no comma, so nothing is applied and A stays shown.
    ASSERT_TRUE(ReadInstalledComponents(Lookup(installed), list));
    ApplyUserComponentSettings(Lookup(broken), list);
    EXPECT_TRUE(list[0].shown);
}

// A is fixed at "TOP,0", so it stays first. The choice "c" matches component C despite the case
// and moves it ahead of B, which is hidden; the list becomes "ACB".
TEST(ComponentList, SettingsRoundTripThroughTheUserStore)
{
    const Store installed = Installed({{"A", "TOP,0"}, {"B", ""}, {"C", ""}});
    std::vector<ComponentInfo> list = Started(installed);
    ASSERT_TRUE(ApplyComponentChoices({{"c", true}, {"B", false}}, list));
    EXPECT_EQ(Names(list), "ACB");
    EXPECT_FALSE(list[2].shown);

    Store user{{{"Component Info.", "Count"}, "1"}};
    // ComponentSettings yields key/value pairs that are written into the user store's "Component
    // Info." section. The hidden B comes out as "B.dll,0" under Component2.
    for (const auto& [key, value] : ComponentSettings(list)) user[{"Component Info.", key}] = value;
    EXPECT_EQ((user[{"Component Info.", "Component2"}]), "B.dll,0");
    // Starting again from the written store must reproduce both the order and B's hidden state.
    const std::vector<ComponentInfo> again = Started(installed, user);
    EXPECT_EQ(Names(again), "ACB");
    EXPECT_FALSE(again[2].shown);
}

// In the round-trip test, three components took two choices. Here both one choice and three
// choices are refused, and the list keeps its order and shown flags.
TEST(ComponentList, ChoicesForAnotherNumberOfComponentsChangeNothing)
{
    std::vector<ComponentInfo> list = Started(Installed({{"A", ""}, {"B", ""}, {"C", ""}}));
    EXPECT_FALSE(ApplyComponentChoices({{"C", false}}, list));
    EXPECT_FALSE(ApplyComponentChoices({{"C", false}, {"B", false}, {"A", false}}, list));
    EXPECT_EQ(Names(list), "ABC");
    EXPECT_TRUE(list[2].shown);
    std::vector<ComponentInfo> none;
    // An empty list with no choices is refused too.
    EXPECT_FALSE(ApplyComponentChoices({}, none));
}

}  // namespace
