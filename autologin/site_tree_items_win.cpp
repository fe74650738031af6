// CTreeCtrlEx: the items with their records, where each goes in its level's order, and the
// operations the component window changes and asks the tree with.
#include "autologin/site_tree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "autologin/site_tree_rules.h"

namespace {

using autologin::TreeImage;
using autologin::TreeItemRecord;

// Makes sure one more element goes in without allocating, so that the control's item and our
// record of it are added together or not at all; grows geometrically.
template <class Container>
void RoomForOne(Container& container)
{
    // Vectors are checked against their capacity, hashed containers against bucket_count times
    // max_load_factor. For example, a vector of size 10 and capacity 10 reserves 24. A map of 7 in
    // 8 buckets at load factor 1 needs nothing, since 8 is not above 8, while a map of 8 reserves
    // 20.
    const std::size_t size = container.size();
    if constexpr (requires { container.capacity(); }) {
        if (size == container.capacity()) container.reserve(2 * size + 4);
    } else {
        if (size + 1 > container.bucket_count() * container.max_load_factor()) container.reserve(2 * size + 4);
    }
}

const std::string& SortText(const TreeItemRecord& record)
{
    // Groups sort by their name and entries by their description.
    return record.kind == TreeItemRecord::kGroup ? record.group : record.description;
}

}  // namespace

void CTreeCtrlEx::SortKey::Assign(std::string_view key)
{
    // Keys that fit the inline buffer are copied there with their length, and m_long is emptied.
    // Longer keys go into m_long.
    if (key.size() <= sizeof m_short) {
        std::copy(key.begin(), key.end(), m_short);
        m_size = static_cast<unsigned char>(key.size());
        m_long.clear();
    } else {
        m_long.assign(key);
    }
}

// The text's sort key for the user's locale: keys compare as the locale compares the texts, and
// making one per text is far cheaper than comparing texts again on every insertion.
void CTreeCtrlEx::MakeSortKey(const std::string& text, SortKey& out)
{
    const int length = static_cast<int>(text.size());
    // Most keys fit here, which spares asking for the size first: a fill makes thousands.
    char buffer[512];
    const auto trimmed = [](const char* key, int size) {
        std::size_t used = static_cast<std::size_t>(size);
        while (used > 0 && key[used - 1] == '\0') --used;
        return std::string_view(key, used);
    };
    if (const int made = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), length, buffer, sizeof buffer);
        made > 0) {
        out.Assign(trimmed(buffer, made));
        return;
    }
    // When a key does not fit in 512 bytes, the first call fails. The size is then asked for, and
    // the key is made in a string of exactly that size.
    const int size = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), length, nullptr, 0);
    std::string key(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size <= 0 || LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, text.data(), length, key.data(), size) <= 0) {
        // If no key can be made, the text's own bytes serve as its key, and that text then orders
        // bytewise against the others.
        out.Assign(text);
        return;
    }
    out.Assign(trimmed(key.data(), size));
}

CTreeCtrlEx::HeldRecord* CTreeCtrlEx::RecordPool::Take()
{
    // Records come in blocks of 256 that live as long as the pool. m_free is reserved for every
    // record ever made, which is what lets Release push without allocating.
    if (m_free.empty()) {
        constexpr std::size_t kBlock = 256;
        m_free.reserve((m_blocks.size() + 1) * kBlock);
        m_blocks.push_back(std::make_unique<HeldRecord[]>(kBlock));
        HeldRecord* block = m_blocks.back().get();
        // Pushed in reverse, so that Take hands out each block from its first record upward.
        for (std::size_t i = kBlock; i > 0; --i) m_free.push_back(block + i - 1);
    }
    HeldRecord* record = m_free.back();
    m_free.pop_back();
    return record;
}

void CTreeCtrlEx::RecordPool::Release(HeldRecord* record) noexcept
{
    if (!record) return;
    *record = HeldRecord{};
    m_free.push_back(record);  // never grows: there is room for every record
}

// Items and records.

const autologin::TreeItemRecord* CTreeCtrlEx::Record(HTREEITEM item) const noexcept
{
    // Null for placeholders, null handles and any item that has no record here.
    return MutableRecord(item);
}

CTreeCtrlEx::HeldRecord* CTreeCtrlEx::MutableRecord(HTREEITEM item) const noexcept
{
    const auto it = m_records.find(item);
    return it == m_records.end() ? nullptr : it->second.get();
}

HTREEITEM CTreeCtrlEx::InsertItem(HTREEITEM parent, const std::string& text, int image,
                                  RecordPtr record)
{
    // Room first, so that the control's item and our note of it are made together.
    RoomForOne(m_records);
    RoomForOne(m_placeholders);
    RoomForOne(m_placeholderOf);
    RoomForOne(m_unsorted);
    // Only items with records take part in sibling order. Placeholders do not.
    std::vector<HTREEITEM>* siblings = record ? &m_sorted[parent] : nullptr;
    if (siblings) RoomForOne(*siblings);
    // Appended; a level left out of order is sorted before anything next looks at the control.
    HTREEITEM item = Insert({.text = text, .parent = parent, .after = TVI_LAST, .image = image,
                             .param = reinterpret_cast<LPARAM>(record.get())});
    if (!item) return nullptr;
    // A handle may come back for a new item after a deletion the tree did not report.
    ForgetItem(item);
    if (!record) {
        // A placeholder is alone in its group.
        m_placeholders.insert(item);
        m_placeholderOf[parent] = item;
        return item;
    }
    // After the last sibling that does not sort after it.
    const auto place = std::upper_bound(siblings->begin(), siblings->end(), *record,
                                        [this](const HeldRecord& added, HTREEITEM sibling) {
                                            const HeldRecord* other = MutableRecord(sibling);
                                            return other && Compare(added, *other) < 0;
                                        });
    // The control appended the item last, so a level whose new item belongs elsewhere is noted for
    // SortPending.
    if (place != siblings->end()) m_unsorted.insert(parent);
    siblings->insert(place, item);
    m_records.emplace(item, std::move(record));
    return item;
}

// Used only where each level is added already in order, so the item is noted last and nothing is
// marked unsorted. The record is moved from only when the item is made, so on failure the caller
// still holds it.
HTREEITEM CTreeCtrlEx::AppendItem(HTREEITEM parent, const std::string& text, int image,
                                  RecordPtr& record)
{
    RoomForOne(m_records);
    std::vector<HTREEITEM>& siblings = m_sorted[parent];
    RoomForOne(siblings);
    HTREEITEM item = Insert({.text = text, .parent = parent, .after = TVI_LAST, .image = image,
                             .param = reinterpret_cast<LPARAM>(record.get())});
    if (!item) return nullptr;
    siblings.push_back(item);
    m_records.emplace(item, std::move(record));
    return item;
}

void CTreeCtrlEx::EnsurePlaceholder(HTREEITEM group)
{
    // A group gets a placeholder only while it has neither a placeholder nor any entries.
    if (!group || m_placeholderOf.count(group)) return;
    if (const auto entries = m_sorted.find(group); entries != m_sorted.end() && !entries->second.empty()) return;
    InsertItem(group, kPlaceholderText, ImageIndex(TreeImage::kPlaceholder), nullptr);
}

void CTreeCtrlEx::RemovePlaceholder(HTREEITEM group)
{
    if (const auto it = m_placeholderOf.find(group); it != m_placeholderOf.end()) DeleteItemTree(it->second);
}

void CTreeCtrlEx::DeleteItemTree(HTREEITEM item)
{
    // Only groups have children: their entries and placeholder, as noted here.
    std::vector<HTREEITEM> items{item};
    if (const auto entries = m_sorted.find(item); entries != m_sorted.end())
        items.insert(items.end(), entries->second.begin(), entries->second.end());
    if (const auto placeholder = m_placeholderOf.find(item); placeholder != m_placeholderOf.end())
        items.push_back(placeholder->second);
    Delete(item);
    for (HTREEITEM gone : items) ForgetItem(gone);
}

void CTreeCtrlEx::ForgetItem(HTREEITEM item) noexcept
{
    // Removes every note of one handle: its index entry, its place among its siblings and, for a
    // group, its child list, its unsorted mark and its placeholder. The index entry goes only if
    // it still names this handle, so a newer item under the same key keeps its entry.
    if (const auto it = m_records.find(item); it != m_records.end()) {
        const ItemRecord& record = *it->second;
        const bool group = record.kind == ItemRecord::kGroup;
        auto& index = group ? m_groupItems : m_entryItems;
        const std::string& key = group ? record.group : record.url;
        if (const auto found = index.find(key); found != index.end() && found->second == item) index.erase(found);
        // An entry's siblings are reached through its group's current handle, looked up by name.
        const auto level = m_sorted.find(group ? TVI_ROOT : FindGroup(record.group));
        if (level != m_sorted.end()) std::erase(level->second, item);
        if (group) {
            m_sorted.erase(item);
            m_unsorted.erase(item);
            if (const auto placeholder = m_placeholderOf.find(item); placeholder != m_placeholderOf.end()) {
                m_placeholders.erase(placeholder->second);
                m_placeholderOf.erase(placeholder);
            }
        }
        m_records.erase(it);
    }
    // The handle may be a placeholder, in which case its group's note of it goes as well.
    if (m_placeholders.erase(item))
        std::erase_if(m_placeholderOf, [item](const auto& pair) { return pair.second == item; });
    // Pending edit, drag and drop-target handles are cleared, so they never name a deleted item.
    if (m_editItem == item) m_editItem = nullptr;
    if (m_dragItem == item) m_dragItem = nullptr;
    if (m_dropTarget == item) m_dropTarget = nullptr;
}

int CALLBACK CTreeCtrlEx::CompareItems(LPARAM first, LPARAM second, LPARAM) noexcept
{
    const auto* a = reinterpret_cast<const HeldRecord*>(first);
    const auto* b = reinterpret_cast<const HeldRecord*>(second);
    // Null parameters are placeholders, and a record sorts before a null. For example, a record
    // against a null gives -1, and two nulls give 0.
    if (!a || !b) return a ? -1 : (b ? 1 : 0);  // a placeholder never shares its group, but stays last
    try {
        return Compare(*a, *b);
    } catch (...) {
        return 0;
    }
}

int CTreeCtrlEx::Compare(const HeldRecord& a, const HeldRecord& b)
{
    // CompareItemTexts gets both texts and a comparer that orders by the stored sort keys instead
    // of the texts it is handed.
    return autologin::CompareItemTexts(SortText(a), SortText(b),
                                       [&a, &b](std::string_view, std::string_view) {
                                           return a.sortKey.View().compare(b.sortKey.View());
                                       });
}

void CTreeCtrlEx::Rekey(HeldRecord& record)
{
    // Needed after any change to a group's name or an entry's description. RenameGroup and
    // UpdateEntry build the key themselves first.
    MakeSortKey(SortText(record), record.sortKey);
}

void CTreeCtrlEx::SortChildren(HTREEITEM parent)
{
    TVSORTCB sort{};
    sort.hParent = parent;
    sort.lpfnCompare = &CTreeCtrlEx::CompareItems;
    // The control is sorted first. The sibling list is then rebuilt in the control's new order,
    // leaving placeholders out.
    Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    m_unsorted.erase(parent);
    std::vector<HTREEITEM>& siblings = m_sorted[parent];
    siblings.clear();
    for (HTREEITEM child = parent == TVI_ROOT ? Root() : Child(parent); child; child = NextSibling(child))
        if (Record(child)) siblings.push_back(child);
}

void CTreeCtrlEx::SortPending() noexcept
{
    // Sorts every marked level through CallTree. m_sorted is left as it is, because InsertItem
    // already put each handle in order there.
    for (HTREEITEM parent : m_unsorted) {
        TVSORTCB sort{};
        sort.hParent = parent;
        sort.lpfnCompare = &CTreeCtrlEx::CompareItems;
        CallTree(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    }
    m_unsorted.clear();
}

HTREEITEM CTreeCtrlEx::GroupOf(HTREEITEM item) const noexcept
{
    // A placeholder belongs to its parent group, as an entry does. A group is its own group, and
    // an unknown item has none.
    if (IsPlaceholder(item)) return Parent(item);
    const ItemRecord* record = Record(item);
    if (!record) return nullptr;
    return record->kind == ItemRecord::kGroup ? item : Parent(item);
}

autologin::TreeActionBlock CTreeCtrlEx::BlockFor(const ItemRecord& record) const
{
    // A group carries only its name. An entry also carries its URL and description.
    autologin::TreeActionBlock block;
    block.group = record.group;
    if (record.kind == ItemRecord::kEntry) {
        block.url = record.url;
        block.description = record.description;
    }
    return block;
}

bool CTreeCtrlEx::SendAction(autologin::TreeAction action, autologin::TreeActionBlock& block) const
{
    // The block goes by address in a sent message, so the parent reads and may change it before
    // this returns. Any nonzero reply counts as consent.
    return SendMessageA(GetParent(m_hwnd), autologin::kTreeActionMessage, static_cast<WPARAM>(action),
                        reinterpret_cast<LPARAM>(&block)) != 0;
}

// The operations of the component window.

HTREEITEM CTreeCtrlEx::AddGroup(const std::string& name, bool useSavedState)
{
    if (!m_hwnd) return nullptr;
    // Asking for a name that is already in the tree returns the existing group.
    if (HTREEITEM existing = FindGroup(name)) return existing;
    RecordPtr record = NewRecord();
    record->kind = ItemRecord::kGroup;
    record->group = name;
    Rekey(*record);
    // Room in the index is made before the insertion, so noting the key afterwards does not
    // allocate.
    RoomForOne(m_groupItems);
    // The string lives in the record, so the reference stays good after the pointer is moved into
    // InsertItem.
    const std::string& key = record->group;
    HTREEITEM group = InsertItem(TVI_ROOT, name, ImageIndex(TreeImage::kFolderClosed), std::move(record));
    if (!group) return nullptr;
    m_groupItems[key] = group;
    EnsurePlaceholder(group);
    if (useSavedState && SavedFolderState(name) == 1) {
        // The state comes from the settings: expanding to it writes nothing back.
        m_quietExpand = true;
        ExpandGroup(group, true);
        m_quietExpand = false;
    }
    return group;
}

HTREEITEM CTreeCtrlEx::AddEntry(const std::string& group, const std::string& url, const std::string& description,
                                bool login)
{
    if (!m_hwnd) return nullptr;
    // A URL already in the tree returns its existing item, whatever group it is in.
    if (HTREEITEM existing = FindEntry(url)) return existing;
    HTREEITEM parent = FindGroup(group);
    if (!parent) return nullptr;
    RecordPtr record = NewRecord();
    record->kind = ItemRecord::kEntry;
    record->group = group;
    record->url = url;
    record->description = description;
    record->login = login;
    Rekey(*record);
    RoomForOne(m_entryItems);
    // The placeholder goes before the insertion and is put back if the insertion fails.
    RemovePlaceholder(parent);
    const std::string& key = record->url;
    HTREEITEM entry = InsertItem(parent, description, ImageIndex(autologin::EntryImage(url, login)), std::move(record));
    if (!entry) {
        EnsurePlaceholder(parent);
        return nullptr;
    }
    m_entryItems[key] = entry;
    return entry;
}

bool CTreeCtrlEx::RenameGroup(const std::string& oldName, const std::string& newName)
{
    HTREEITEM group = FindGroup(oldName);
    if (!group) return false;
    if (oldName == newName) return true;
    if (FindGroup(newName)) return false;  // names stay unique, as in the store
    HeldRecord* record = MutableRecord(group);
    // Everything that allocates is made before the control's text changes, so a failure up to that
    // point leaves the item and the record as they were.
    std::string name = newName;
    SortKey key;
    MakeSortKey(newName, key);
    RoomForOne(m_groupItems);
    if (!SetItemText(group, newName)) return false;
    // Out of the index before its key, the record's name, changes.
    m_groupItems.erase(oldName);
    record->group = std::move(name);
    record->sortKey = std::move(key);
    m_groupItems[record->group] = group;
    for (HTREEITEM child = Child(group); child; child = NextSibling(child))
        if (ItemRecord* entry = MutableRecord(child)) entry->group = newName;
    // The open state follows the group to its new name.
    if (IsExpanded(group)) SaveFolderState(newName, true);
    // The whole root level is sorted again under the new name.
    SortChildren(TVI_ROOT);
    return true;
}

bool CTreeCtrlEx::UpdateEntry(const std::string& url, const std::string& description, bool login)
{
    HTREEITEM entry = FindEntry(url);
    if (!entry || !SetItemText(entry, description)) return false;
    HeldRecord* record = MutableRecord(entry);
    SortKey key;
    MakeSortKey(description, key);
    record->description = description;
    record->sortKey = std::move(key);
    record->login = login;
    SetItemImage(entry, ImageIndex(autologin::EntryImage(url, login)));
    // Only the entry's own level is sorted again for the new description.
    SortChildren(Parent(entry));
    return true;
}

bool CTreeCtrlEx::MoveEntry(const std::string& url, const std::string& targetGroup)
{
    HTREEITEM entry = FindEntry(url);
    HTREEITEM target = FindGroup(targetGroup);
    if (!entry) return false;
    if (!target) return false;  // it stays where it is
    HTREEITEM from = Parent(entry);
    // An entry already in the target group counts as moved.
    if (from == target) return true;
    // Copied, because DeleteItemTree releases the record.
    const ItemRecord moving = *Record(entry);
    const bool wasSelected = Selection() == entry;
    DeleteItemTree(entry);
    // The old group gets a placeholder if it is now empty. AddEntry removes the target group's
    // placeholder.
    EnsurePlaceholder(from);
    HTREEITEM moved = AddEntry(targetGroup, moving.url, moving.description, moving.login);
    if (moved && wasSelected) Select(moved);
    return moved != nullptr;
}

bool CTreeCtrlEx::RemoveGroup(const std::string& name)
{
    HTREEITEM group = FindGroup(name);
    if (!group) return false;
    // The group goes together with its entries and its placeholder.
    DeleteItemTree(group);
    return true;
}

bool CTreeCtrlEx::RemoveEntry(const std::string& url)
{
    HTREEITEM entry = FindEntry(url);
    if (!entry) return false;
    HTREEITEM group = Parent(entry);
    DeleteItemTree(entry);
    // Removing the last entry of a group puts its placeholder back.
    EnsurePlaceholder(group);
    return true;
}

void CTreeCtrlEx::DeleteAllItems() noexcept
{
    // A running drag is cancelled first, so it does not keep handles that are about to go.
    if (m_dragging) EndDrag(false);
    m_editItem = nullptr;
    // Forgotten first: the deletion's notices then find nothing to forget item by item. The
    // records go once the control is done with the items.
    auto records = std::move(m_records);
    // A moved-from map is valid but unspecified, so it is cleared to be sure it is empty.
    m_records.clear();
    m_placeholders.clear();
    m_placeholderOf.clear();
    m_groupItems.clear();
    m_entryItems.clear();
    m_sorted.clear();
    m_unsorted.clear();
    // The control is touched only while its window lives and is not being destroyed. The notes
    // above are cleared in every case.
    if (m_hwnd && !m_destroying && IsWindow(m_hwnd)) {
        // An open edit is ended as cancelled before its item goes.
        if (Send(TVM_GETEDITCONTROL)) EndEditLabel(true);
        DeleteAll();
    }
}

HTREEITEM CTreeCtrlEx::FindGroup(const std::string& name) const
{
    const auto it = m_groupItems.find(name);
    return it == m_groupItems.end() ? nullptr : it->second;
}

HTREEITEM CTreeCtrlEx::FindEntry(const std::string& url) const
{
    const auto it = m_entryItems.find(url);
    return it == m_entryItems.end() ? nullptr : it->second;
}

bool CTreeCtrlEx::SelectByUrl(const std::string& url)
{
    HTREEITEM entry = FindEntry(url);
    if (!entry) return false;
    EnsureVisible(entry);
    return Select(entry);
}

bool CTreeCtrlEx::FirstFreeGroupName(std::string& name) const
{
    // The helper is given only a test of whether a candidate name is already taken.
    auto free = autologin::FirstFreeGroupName([this](const std::string& candidate) { return FindGroup(candidate) != nullptr; });
    if (!free) return false;
    name = std::move(*free);
    return true;
}

std::string CTreeCtrlEx::SelectedEntryUrl() const
{
    const ItemRecord* record = Record(Selection());
    // Empty for a group, a placeholder or no selection.
    return record && record->kind == ItemRecord::kEntry ? record->url : std::string();
}

std::string CTreeCtrlEx::SelectedGroupName() const
{
    // For an entry or a placeholder, this is the name of its group.
    const ItemRecord* group = Record(GroupOf(Selection()));
    return group ? group->group : std::string();
}

bool CTreeCtrlEx::EditSelected()
{
    HTREEITEM item = Selection();
    if (!Record(item)) return false;  // nothing selected, or the placeholder
    SetFocus(m_hwnd);
    // The flag lets OnBeginLabelEdit accept exactly this edit. It is cleared whether or not the
    // edit started.
    m_editAllowed = true;
    const bool started = EditLabel(item) != nullptr;
    m_editAllowed = false;
    return started;
}
