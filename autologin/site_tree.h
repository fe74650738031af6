// CTreeCtrlEx: the component's tree of groups (at the root) and saved sites (under them). It keeps
// a record per item, draws its texts itself, sorts, edits in place, handles the keyboard and drags
// entries, and remembers which groups are open. It never changes the store: every change the user
// asks for goes to the parent as a tree action (tree_action.h), and only an accepted one changes
// the items.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "autologin/tree_action.h"
#include "framework/handle.h"
#include "framework/image_list.h"
#include "framework/tree_view.h"

namespace autologin {

// One group or entry item's record; the placeholder of an empty group has none.
struct TreeItemRecord {
    enum Kind : unsigned char { kGroup = 0, kEntry = 1 };
    Kind kind = kGroup;
    std::string group;
    std::string url;          // entries only
    std::string description;  // entries only: the item's text
    bool login = false;       // a user id is stored for the entry
};

// A whole list for CTreeCtrlEx::Fill: the groups in the store's order, each with its entries.
struct TreeFillEntry {
    std::string url;
    std::string description;
    bool login = false;
};
struct TreeFillGroup {
    std::string name;
    std::vector<TreeFillEntry> entries;
};

}  // namespace autologin

class CTreeCtrlEx : public fw::TreeView {
public:
    // The grey child of an empty group.
    static constexpr const char* kPlaceholderText = "등록된 대상 없음";

    CTreeCtrlEx() noexcept = default;
    CTreeCtrlEx(const CTreeCtrlEx&) = delete;
    CTreeCtrlEx& operator=(const CTreeCtrlEx&) = delete;
    ~CTreeCtrlEx();

    // Takes over an existing tree control (the component dialog's control): its images, colours
    // and message handling. False when the window is not a tree or the images cannot be made.
    bool Attach(HWND tree) noexcept;
    // Empties the tree (its items' records go with them) and gives the window back its own handling.
    void Detach() noexcept;

    // For the parent's WM_NOTIFY: handles the tree's own notifications (drawing, editing, expanding,
    // dragging, clicks); true when it was one of them, with the message's result in result.
    bool ReflectNotify(const NMHDR& header, LRESULT& result) noexcept;

    // The operations of the component window; texts are CP949.
    HTREEITEM AddGroup(const std::string& name, bool useSavedState);
    HTREEITEM AddEntry(const std::string& group, const std::string& url, const std::string& description, bool login);
    bool RenameGroup(const std::string& oldName, const std::string& newName);
    bool UpdateEntry(const std::string& url, const std::string& description, bool login);
    bool MoveEntry(const std::string& url, const std::string& targetGroup);
    bool RemoveGroup(const std::string& name);
    bool RemoveEntry(const std::string& url);
    void DeleteAllItems() noexcept;
    // Empties the tree and shows the whole list, as AddGroup (with the saved open state) and
    // AddEntry would one item at a time: a repeated group name gathers its entries under the first,
    // a repeated address is shown once. Each level is put in order before it goes into the
    // control, so a list of thousands costs little more than the control takes to hold it.
    void Fill(std::vector<autologin::TreeFillGroup> groups);

    HTREEITEM FindGroup(const std::string& name) const;
    HTREEITEM FindEntry(const std::string& url) const;
    bool SelectByUrl(const std::string& url);
    // The first of "새 그룹", "새 그룹 (1)" ... "새 그룹 (1023)" that no group has; false when none.
    bool FirstFreeGroupName(std::string& name) const;
    // Empty when the selection is not an entry (or there is none).
    std::string SelectedEntryUrl() const;
    // The selected group's name, or the group of the selected entry; empty when none.
    std::string SelectedGroupName() const;
    // Starts an in-place edit of the selected item (a group's name or an entry's description).
    bool EditSelected();
    void ExpandGroup(HTREEITEM group, bool expand);

    // The item's record, or null (the placeholder, or no item).
    const autologin::TreeItemRecord* Record(HTREEITEM item) const noexcept;

    // Posted by a right click to the tree itself, lParam the item hit (or null); turned into an action.
    static constexpr UINT kRightClickMessage = 3524;
    // The timer that scrolls the tree while an entry is dragged near or beyond its edges.
    static constexpr UINT_PTR kDragTimer = 1000;
    static constexpr UINT kDragTimerMs = 75;

private:
    using ItemRecord = autologin::TreeItemRecord;
    // A text's sort key under the user's locale: kept in the record when short, as nearly all
    // are, so that a fill of thousands allocates nothing for them.
    class SortKey {
    public:
        void Assign(std::string_view key);
        std::string_view View() const noexcept
        {
            return m_long.empty() ? std::string_view(m_short, m_size) : std::string_view(m_long);
        }

    private:
        char m_short[47] = {};
        unsigned char m_size = 0;
        std::string m_long;
    };
    // A record with its text's sort key, made once for each text.
    struct HeldRecord : ItemRecord {
        SortKey sortKey;
    };
    // The records' memory, kept in blocks and used again: a fill of thousands allocates a few
    // blocks, not a record each, and the next fill finds them ready.
    class RecordPool {
    public:
        // Gives a record back to the pool it came from.
        struct Return {
            RecordPool* pool = nullptr;
            void operator()(HeldRecord* record) const noexcept { pool->Release(record); }
        };
        HeldRecord* Take();
        void Release(HeldRecord* record) noexcept;

    private:
        std::vector<std::unique_ptr<HeldRecord[]>> m_blocks;
        std::vector<HeldRecord*> m_free;  // room for every record of the blocks
    };
    using RecordPtr = std::unique_ptr<HeldRecord, RecordPool::Return>;
    RecordPtr NewRecord() { return RecordPtr(m_pool.Take(), RecordPool::Return{&m_pool}); }

    static LRESULT CALLBACK TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    static int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM tree) noexcept;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallTree(UINT message, WPARAM wParam, LPARAM lParam) const noexcept;

    // Items and records (site_tree_win.cpp).
    HeldRecord* MutableRecord(HTREEITEM item) const noexcept;
    bool IsPlaceholder(HTREEITEM item) const noexcept { return m_placeholders.count(item) != 0; }
    HTREEITEM InsertItem(HTREEITEM parent, const std::string& text, int image, RecordPtr record);
    // Fill's work once the tree is empty.
    void FillLevels(std::vector<autologin::TreeFillGroup>& groups);
    // Appends an item to a level that is being filled in order; the record is taken only when the
    // item was made.
    HTREEITEM AppendItem(HTREEITEM parent, const std::string& text, int image, RecordPtr& record);
    void EnsurePlaceholder(HTREEITEM group);
    void RemovePlaceholder(HTREEITEM group);
    // Deletes the item with its children and forgets their records.
    void DeleteItemTree(HTREEITEM item);
    void ForgetItem(HTREEITEM item) noexcept;
    // Sorts a parent's children in the control after a text changed.
    void SortChildren(HTREEITEM parent);
    // Puts the levels appended to out of order into order in the control.
    void SortPending() noexcept;
    static int Compare(const HeldRecord& a, const HeldRecord& b);
    static void Rekey(HeldRecord& record);
    static void MakeSortKey(const std::string& text, SortKey& out);
    void SetFolderImage(HTREEITEM group, bool open) const noexcept;
    void ToggleGroup(HTREEITEM group);
    int SavedFolderState(const std::string& name);
    void SaveFolderState(const std::string& name, bool open);
    // The group an item stands for: a group, an entry's group, a placeholder's group.
    HTREEITEM GroupOf(HTREEITEM item) const noexcept;
    autologin::TreeActionBlock BlockFor(const ItemRecord& record) const;
    bool SendAction(autologin::TreeAction action, autologin::TreeActionBlock& block) const;

    // Input (site_tree_input_win.cpp).
    bool OnKeyDown(WPARAM key);
    bool OnLeftButtonDown(POINT point);
    void OnDoubleClick(POINT point);
    void OnRightButtonDown(POINT point);
    void OnRightClickPosted(HTREEITEM item);
    void DeleteSelected();
    void EnterOnSelected();
    bool OnBeginLabelEdit(HTREEITEM item);
    void OnEndLabelEdit(HTREEITEM item, bool hasText);
    void BeginDrag(HTREEITEM item, POINT point);
    void OnDragMove(POINT point);
    void OnDragTimer();
    void SetDropTarget(HTREEITEM item) noexcept;
    void EndDrag(bool drop);

    // Painting (site_tree_paint_win.cpp).
    void Paint();
    void DrawItemTexts(HDC dc, const RECT& client) const;
    // The picture that follows the cursor while the item is dragged: its image and text.
    fw::UniqueImageList MakeDragImage(HTREEITEM item) const;

    WNDPROC m_treeProc = nullptr;
    fw::ImageList m_images;
    RecordPool m_pool;  // before the records, which go back to it
    std::unordered_map<HTREEITEM, RecordPtr> m_records;
    std::unordered_set<HTREEITEM> m_placeholders;
    std::unordered_map<HTREEITEM, HTREEITEM> m_placeholderOf;  // group -> its placeholder
    // By the record's own name or URL (the record outlives its key here): a fill of thousands
    // makes no second copy of each address.
    std::unordered_map<std::string_view, HTREEITEM> m_groupItems;
    std::unordered_map<std::string_view, HTREEITEM> m_entryItems;
    // Each parent's children that have records, in sorted order (the root as TVI_ROOT): where a
    // new item belongs is found here, without asking the control.
    std::unordered_map<HTREEITEM, std::vector<HTREEITEM>> m_sorted;
    // Parents whose items in the control are not yet in that order: a new item that belongs
    // before others is appended and the level sorted once, before anything next looks at the
    // control (a fill of thousands of items sorts each level once).
    std::unordered_set<HTREEITEM> m_unsorted;
    bool m_quietExpand = false;  // expanding to a saved state: nothing to write
    // "Folder Status" as read or written: the tree keeps these settings, and reading each group's
    // from the store on every rebuild costs a file read apiece.
    std::unordered_map<std::string, int> m_folderStates;
    bool m_destroying = false;   // the window is going: its items go with it, unasked

    // In-place editing: allowed once by F2 or the window; the text to restore.
    bool m_editAllowed = false;
    HTREEITEM m_editItem = nullptr;
    std::string m_editSaved;
    HWND m_edit = nullptr;
    WNDPROC m_editProc = nullptr;

    // Dragging an entry.
    bool m_dragging = false;
    HTREEITEM m_dragItem = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    fw::UniqueImageList m_dragImage;
    unsigned m_scrollTicks = 0;
};
