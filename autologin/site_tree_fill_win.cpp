// CTreeCtrlEx: the whole list shown at once, as the panel shows it after every load. Each level
// is put in order here and goes into the control in that order, so the control never sorts and
// no group gets a placeholder only to lose it to its first entry.
#include "autologin/site_tree.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "autologin/site_tree_rules.h"

void CTreeCtrlEx::Fill(std::vector<autologin::TreeFillGroup> groups)
{
    DeleteAllItems();
    if (!m_hwnd) return;
    try {
        FillLevels(groups);
    } catch (...) {
        // The indexes may still name records that went with the unwinding: nothing half made stays.
        m_quietExpand = false;
        DeleteAllItems();
        throw;
    }
}

void CTreeCtrlEx::FillLevels(std::vector<autologin::TreeFillGroup>& groups)
{
    using Held = RecordPtr;
    struct Entry {
        Held record;
        HTREEITEM* slot;  // its place in the index by URL
    };
    struct Level {
        Held group;
        std::vector<Entry> entries;
    };
    // Gathered first in the list's order: a group name seen again adds to the first group, an
    // address seen again is left out, as adding them one at a time does.
    std::vector<Level> levels;
    levels.reserve(groups.size());
    std::unordered_map<std::string_view, std::size_t> levelOf;  // by the record's own name
    levelOf.reserve(groups.size());
    std::size_t entryCount = 0;
    for (const autologin::TreeFillGroup& group : groups) entryCount += group.entries.size();
    // Room for all at once; the slots below stay where they are whatever the index does.
    m_entryItems.reserve(entryCount);
    for (autologin::TreeFillGroup& group : groups) {
        auto found = levelOf.find(group.name);
        if (found == levelOf.end()) {
            Held record = NewRecord();
            record->kind = ItemRecord::kGroup;
            record->group = std::move(group.name);
            Rekey(*record);
            found = levelOf.emplace(record->group, levels.size()).first;
            levels.push_back({std::move(record), {}});
        }
        Level& level = levels[found->second];
        level.entries.reserve(level.entries.size() + group.entries.size());
        for (autologin::TreeFillEntry& entry : group.entries) {
            Held record = NewRecord();
            record->url = std::move(entry.url);
            // Noted now against repeats; the item comes once the level is in order.
            const auto [slot, added] = m_entryItems.try_emplace(record->url, nullptr);
            if (!added) continue;
            record->kind = ItemRecord::kEntry;
            record->group = level.group->group;
            record->description = std::move(entry.description);
            record->login = entry.login;
            Rekey(*record);
            level.entries.push_back({std::move(record), &slot->second});
        }
    }
    groups.clear();

    const auto before = [](const Held& a, const Held& b) { return Compare(*a, *b) < 0; };
    std::stable_sort(levels.begin(), levels.end(),
                     [&before](const Level& a, const Level& b) { return before(a.group, b.group); });
    m_records.reserve(levels.size() + entryCount);
    m_groupItems.reserve(levels.size());
    m_sorted.reserve(levels.size() + 1);
    m_sorted[TVI_ROOT].reserve(levels.size());
    for (Level& level : levels) {
        HeldRecord& groupRecord = *level.group;
        HTREEITEM group = AppendItem(TVI_ROOT, groupRecord.group, ImageIndex(autologin::TreeImage::kFolderClosed),
                                     level.group);
        if (!group) {
            for (const Entry& entry : level.entries) m_entryItems.erase(entry.record->url);
            continue;
        }
        m_groupItems.emplace(groupRecord.group, group);
        std::stable_sort(level.entries.begin(), level.entries.end(),
                         [&before](const Entry& a, const Entry& b) { return before(a.record, b.record); });
        m_sorted[group].reserve(level.entries.size());
        for (Entry& entry : level.entries) {
            const HeldRecord& record = *entry.record;
            const int image = ImageIndex(autologin::EntryImage(record.url, record.login));
            if (HTREEITEM item = AppendItem(group, record.description, image, entry.record))
                *entry.slot = item;
            else
                m_entryItems.erase(record.url);
        }
        EnsurePlaceholder(group);
        if (SavedFolderState(groupRecord.group) == 1) {
            // The state comes from the settings: expanding to it writes nothing back.
            m_quietExpand = true;
            ExpandGroup(group, true);
            m_quietExpand = false;
        }
    }
}
