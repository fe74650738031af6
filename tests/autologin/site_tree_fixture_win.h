// A host window with a real tree control taken over by CTreeCtrlEx, for the site tree's tests: it
// passes the tree's notifications back to it, answers its actions from a table and records them,
// and keeps the settings the tree writes in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "autologin/site_tree.h"
#include "framework/handle.h"
#include "framework/window.h"

class SiteTreeHost : public fw::Window {
public:
    struct Action {
        int code = 0;
        autologin::TreeActionBlock block;
    };

    // Accepted action codes; every other action is refused.
    std::map<int, bool> answers;
    std::vector<Action> actions;
    // Runs while an action is being answered (the parent may change the tree meanwhile).
    std::function<void(const Action&)> during;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

public:
    CTreeCtrlEx* tree = nullptr;
};

class SiteTreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A group with entries, as the component window fills the tree.
    HTREEITEM Group(const std::string& name, bool savedState = false);
    HTREEITEM Entry(const std::string& group, const std::string& url, const std::string& description, bool login = false);

    // A point in the middle of the item's text, in the tree's client coordinates (the item is made
    // visible).
    POINT TextCentre(HTREEITEM item);
    void Key(WPARAM key);
    void DoubleClick(HTREEITEM item);
    void DoubleClickAt(POINT point);
    // A right click and the action it turns into once its posted message arrives.
    void RightClickAt(POINT point);
    // Drags an item as the mouse does it, onto the target (moving there, then releasing unless
    // escape is pressed first).
    void Drag(HTREEITEM item, HTREEITEM target, bool escape = false);
    // Starts an in-place edit with F2 on the selection, types the text and ends it with Enter (or
    // Escape); false when no edit started.
    bool EditSelectedWith(const std::string& text, bool escape = false);

    std::vector<std::string> Texts(HTREEITEM parent) const;
    int Image(HTREEITEM item) const;
    std::vector<int> Codes() const;
    int FolderStatus(const std::string& group) const;

    SiteTreeHost host;
    CTreeCtrlEx tree;
    HWND treeWindow = nullptr;
    fw::UniqueFont font;
    std::string userFolder;
};
