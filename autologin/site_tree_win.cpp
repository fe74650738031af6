// CTreeCtrlEx: taking over the tree window, its pictures, the items with their records, sorting
// and the groups' remembered open state.
#include "autologin/site_tree.h"

#include <array>
#include <utility>
#include <vector>

#include "autologin/site_tree_images.h"
#include "autologin/site_tree_rules.h"
#include "common/global_info.h"

namespace {

using autologin::TreeImage;
using autologin::TreeItemRecord;

const char kInstanceProperty[] = "Kelvara.SiteTree";
const char kSettingsStore[] = "USER_SETTING_KELVARACOMP_INFO";
const char kFolderSection[] = "Folder Status";
constexpr COLORREF kBackground = 0xE4E4E4;
constexpr COLORREF kTransparent = 0xFF0000;

int ImageIndex(TreeImage image)
{
    return static_cast<int>(image);
}

// This module's bitmaps in the order of TreeImage.
fw::ImageList MakeImages()
{
    namespace ids = autologin::tree_bitmaps;
    constexpr std::array<int, static_cast<std::size_t>(TreeImage::kCount)> bitmaps = {
        ids::kPlaceholder,     ids::kFolderClosed,     ids::kFolderOpen,
        ids::kEntry,           ids::kEntryHttps,       ids::kEntryFtp,
        ids::kEntryHttpLogin,  ids::kEntryHttpsLogin,  ids::kEntryFtpLogin,
    };
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&MakeImages), &module);
    fw::ImageList list = fw::ImageList::Create(16, 17, ILC_COLOR24 | ILC_MASK, static_cast<int>(bitmaps.size()), 0);
    if (!list) return {};
    for (int id : bitmaps) {
        fw::UniqueBitmap bitmap(static_cast<HBITMAP>(
            LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        if (!bitmap || list.AddMasked(bitmap.get(), kTransparent) < 0) return {};
    }
    return list;
}

int LocaleCompare(std::string_view a, std::string_view b)
{
    const int result = CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(),
                                      static_cast<int>(b.size()));
    return result == 0 ? a.compare(b) : result - CSTR_EQUAL;
}

const std::string& SortText(const TreeItemRecord& record)
{
    return record.kind == TreeItemRecord::kGroup ? record.group : record.description;
}

}  // namespace

CTreeCtrlEx::~CTreeCtrlEx()
{
    Detach();
}

bool CTreeCtrlEx::Attach(HWND tree) noexcept
{
    if (m_hwnd || !IsWindow(tree) || GetPropA(tree, kInstanceProperty)) return false;
    char className[32] = {};
    GetClassNameA(tree, className, sizeof className);
    if (lstrcmpiA(className, WC_TREEVIEWA) != 0) return false;
    try {
        m_images = MakeImages();
    } catch (...) {
        return false;
    }
    if (!m_images || !SetPropA(tree, kInstanceProperty, this)) return false;
    m_hwnd = tree;
    m_treeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTreeCtrlEx::TreeProc)));
    SetImageList(m_images.Get());
    Send(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(kBackground));
    EnableLabelEdit(true);
    return true;
}

void CTreeCtrlEx::Detach() noexcept
{
    if (!m_hwnd) return;
    if (m_dragging) EndDrag(false);
    DeleteAllItems();
    if (IsWindow(m_hwnd)) {
        SetImageList(nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_treeProc));
        RemovePropA(m_hwnd, kInstanceProperty);
    }
    m_hwnd = nullptr;
    m_treeProc = nullptr;
    m_destroying = false;
    m_images = fw::ImageList();
}

LRESULT CALLBACK CTreeCtrlEx::TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = static_cast<CTreeCtrlEx*>(GetPropA(hwnd, kInstanceProperty));
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        const WNDPROC previous = self->m_treeProc;
        self->Detach();
        return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    try {
        return self->OnMessage(message, wParam, lParam);
    } catch (...) {
        return self->CallTree(message, wParam, lParam);
    }
}

LRESULT CTreeCtrlEx::CallTree(UINT message, WPARAM wParam, LPARAM lParam) const noexcept
{
    return CallWindowProcA(m_treeProc, m_hwnd, message, wParam, lParam);
}

LRESULT CTreeCtrlEx::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DESTROY:
        if (m_dragging) EndDrag(false);
        m_destroying = true;
        break;
    case WM_ERASEBKGND:
        return 1;  // the whole client area is painted from the memory bitmap
    case WM_GETDLGCODE: {
        // In a dialog, Enter (and Escape during a drag) would otherwise press its buttons.
        LRESULT code = CallTree(message, wParam, lParam);
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam); msg && msg->message == WM_KEYDOWN) {
            if (msg->wParam == VK_RETURN || (msg->wParam == VK_ESCAPE && m_dragging)) code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_KEYDOWN:
        if (OnKeyDown(wParam)) return 0;
        break;
    case WM_CHAR:
        if (wParam == '\r' || (wParam == 0x1B && m_dragging)) return 0;
        break;
    case WM_LBUTTONDOWN: {
        if (OnLeftButtonDown(point)) return 0;
        const LRESULT result = CallTree(message, wParam, lParam);
        // Some controls mark the pressed item as a drop target once a drag begins, ours or not:
        // only the drag's own target is shown.
        if (Send(TVM_GETNEXTITEM, TVGN_DROPHILITE) != reinterpret_cast<LRESULT>(m_dropTarget))
            Send(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(m_dropTarget));
        return result;
    }
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightButtonDown(point);
        return 0;
    case kRightClickMessage:
        OnRightClickPosted(reinterpret_cast<HTREEITEM>(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            OnDragMove(point);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_dragging) {
            EndDrag(true);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hwnd) EndDrag(false);
        break;
    case WM_TIMER:
        if (wParam == kDragTimer) {
            OnDragTimer();
            return 0;
        }
        break;
    default:
        break;
    }
    return CallTree(message, wParam, lParam);
}

// Items and records.

const autologin::TreeItemRecord* CTreeCtrlEx::Record(HTREEITEM item) const noexcept
{
    return MutableRecord(item);
}

autologin::TreeItemRecord* CTreeCtrlEx::MutableRecord(HTREEITEM item) const noexcept
{
    const auto it = m_records.find(item);
    return it == m_records.end() ? nullptr : it->second.get();
}

HTREEITEM CTreeCtrlEx::InsertItem(HTREEITEM parent, const std::string& text, int image,
                                  std::unique_ptr<ItemRecord> record)
{
    m_records.reserve(m_records.size() + 1);
    m_placeholders.reserve(m_placeholders.size() + 1);
    HTREEITEM item = Insert({.text = text, .parent = parent, .image = image,
                             .param = reinterpret_cast<LPARAM>(record.get())});
    if (!item) return nullptr;
    // A handle may come back for a new item after a deletion the tree did not report.
    ForgetItem(item);
    if (record)
        m_records.emplace(item, std::move(record));
    else
        m_placeholders.insert(item);
    return item;
}

void CTreeCtrlEx::EnsurePlaceholder(HTREEITEM group)
{
    if (group && !Child(group)) InsertItem(group, kPlaceholderText, ImageIndex(TreeImage::kPlaceholder), nullptr);
}

void CTreeCtrlEx::RemovePlaceholders(HTREEITEM group)
{
    for (HTREEITEM child = Child(group); child;) {
        HTREEITEM next = NextSibling(child);
        if (IsPlaceholder(child)) DeleteItemTree(child);
        child = next;
    }
}

void CTreeCtrlEx::DeleteItemTree(HTREEITEM item)
{
    std::vector<HTREEITEM> items{item};
    for (std::size_t i = 0; i < items.size(); ++i)
        for (HTREEITEM child = Child(items[i]); child; child = NextSibling(child)) items.push_back(child);
    Delete(item);
    for (HTREEITEM gone : items) ForgetItem(gone);
}

void CTreeCtrlEx::ForgetItem(HTREEITEM item) noexcept
{
    if (const auto it = m_records.find(item); it != m_records.end()) {
        const ItemRecord& record = *it->second;
        auto& index = record.kind == ItemRecord::kGroup ? m_groupItems : m_entryItems;
        const std::string& key = record.kind == ItemRecord::kGroup ? record.group : record.url;
        if (const auto found = index.find(key); found != index.end() && found->second == item) index.erase(found);
        m_records.erase(it);
    }
    m_placeholders.erase(item);
    if (m_editItem == item) m_editItem = nullptr;
    if (m_dragItem == item) m_dragItem = nullptr;
    if (m_dropTarget == item) m_dropTarget = nullptr;
}

int CALLBACK CTreeCtrlEx::CompareItems(LPARAM first, LPARAM second, LPARAM) noexcept
{
    const auto* a = reinterpret_cast<const ItemRecord*>(first);
    const auto* b = reinterpret_cast<const ItemRecord*>(second);
    if (!a || !b) return a ? -1 : (b ? 1 : 0);  // a placeholder never shares its group, but stays last
    try {
        return autologin::CompareItemTexts(SortText(*a), SortText(*b), LocaleCompare);
    } catch (...) {
        return 0;
    }
}

void CTreeCtrlEx::SortChildren(HTREEITEM parent) const noexcept
{
    TVSORTCB sort{};
    sort.hParent = parent;
    sort.lpfnCompare = &CTreeCtrlEx::CompareItems;
    Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

HTREEITEM CTreeCtrlEx::GroupOf(HTREEITEM item) const noexcept
{
    if (IsPlaceholder(item)) return Parent(item);
    const ItemRecord* record = Record(item);
    if (!record) return nullptr;
    return record->kind == ItemRecord::kGroup ? item : Parent(item);
}

autologin::TreeActionBlock CTreeCtrlEx::BlockFor(const ItemRecord& record) const
{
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
    return SendMessageA(GetParent(m_hwnd), autologin::kTreeActionMessage, static_cast<WPARAM>(action),
                        reinterpret_cast<LPARAM>(&block)) != 0;
}

// Open state of the groups.

int CTreeCtrlEx::SavedFolderState(const std::string& name) const
{
    return theGlobal.GetPrivateInt(kFolderSection, name.c_str(), 0, kSettingsStore);
}

void CTreeCtrlEx::SaveFolderState(const std::string& name, bool open) const
{
    theGlobal.WritePrivateInt(kFolderSection, name.c_str(), open ? 1 : 0, kSettingsStore);
}

void CTreeCtrlEx::SetFolderImage(HTREEITEM group, bool open) const noexcept
{
    SetItemImage(group, ImageIndex(open ? TreeImage::kFolderOpen : TreeImage::kFolderClosed));
}

void CTreeCtrlEx::ExpandGroup(HTREEITEM group, bool expand)
{
    const ItemRecord* record = Record(group);
    if (!record || record->kind != ItemRecord::kGroup) return;
    const std::string name = record->group;
    Expand(group, expand);
    const bool open = IsExpanded(group);
    SetFolderImage(group, open);
    if (!m_quietExpand) SaveFolderState(name, open);
}

void CTreeCtrlEx::ToggleGroup(HTREEITEM group)
{
    ExpandGroup(group, !IsExpanded(group));
}

// The operations of the component window.

HTREEITEM CTreeCtrlEx::AddGroup(const std::string& name, bool useSavedState)
{
    if (!m_hwnd) return nullptr;
    if (HTREEITEM existing = FindGroup(name)) return existing;
    auto record = std::make_unique<ItemRecord>();
    record->kind = ItemRecord::kGroup;
    record->group = name;
    m_groupItems.reserve(m_groupItems.size() + 1);
    HTREEITEM group = InsertItem(TVI_ROOT, name, ImageIndex(TreeImage::kFolderClosed), std::move(record));
    if (!group) return nullptr;
    m_groupItems[name] = group;
    EnsurePlaceholder(group);
    if (useSavedState && SavedFolderState(name) == 1) {
        // The state comes from the settings: expanding to it writes nothing back.
        m_quietExpand = true;
        ExpandGroup(group, true);
        m_quietExpand = false;
    }
    SortChildren(TVI_ROOT);
    return group;
}

HTREEITEM CTreeCtrlEx::AddEntry(const std::string& group, const std::string& url, const std::string& description,
                                bool login)
{
    if (!m_hwnd) return nullptr;
    if (HTREEITEM existing = FindEntry(url)) return existing;
    HTREEITEM parent = FindGroup(group);
    if (!parent) return nullptr;
    auto record = std::make_unique<ItemRecord>();
    record->kind = ItemRecord::kEntry;
    record->group = group;
    record->url = url;
    record->description = description;
    record->login = login;
    m_entryItems.reserve(m_entryItems.size() + 1);
    RemovePlaceholders(parent);
    HTREEITEM entry = InsertItem(parent, description, ImageIndex(autologin::EntryImage(url, login)), std::move(record));
    if (!entry) {
        EnsurePlaceholder(parent);
        return nullptr;
    }
    m_entryItems[url] = entry;
    SortChildren(parent);
    return entry;
}

bool CTreeCtrlEx::RenameGroup(const std::string& oldName, const std::string& newName)
{
    HTREEITEM group = FindGroup(oldName);
    if (!group) return false;
    if (oldName == newName) return true;
    if (FindGroup(newName)) return false;  // names stay unique, as in the store
    ItemRecord* record = MutableRecord(group);
    m_groupItems.reserve(m_groupItems.size() + 1);
    if (!SetItemText(group, newName)) return false;
    record->group = newName;
    m_groupItems.erase(oldName);
    m_groupItems[newName] = group;
    for (HTREEITEM child = Child(group); child; child = NextSibling(child))
        if (ItemRecord* entry = MutableRecord(child)) entry->group = newName;
    // The open state follows the group to its new name.
    if (IsExpanded(group)) SaveFolderState(newName, true);
    SortChildren(TVI_ROOT);
    return true;
}

bool CTreeCtrlEx::UpdateEntry(const std::string& url, const std::string& description, bool login)
{
    HTREEITEM entry = FindEntry(url);
    if (!entry || !SetItemText(entry, description)) return false;
    ItemRecord* record = MutableRecord(entry);
    record->description = description;
    record->login = login;
    SetItemImage(entry, ImageIndex(autologin::EntryImage(url, login)));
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
    if (from == target) return true;
    const ItemRecord moving = *Record(entry);
    const bool wasSelected = Selection() == entry;
    DeleteItemTree(entry);
    EnsurePlaceholder(from);
    HTREEITEM moved = AddEntry(targetGroup, moving.url, moving.description, moving.login);
    if (moved && wasSelected) Select(moved);
    return moved != nullptr;
}

bool CTreeCtrlEx::RemoveGroup(const std::string& name)
{
    HTREEITEM group = FindGroup(name);
    if (!group) return false;
    DeleteItemTree(group);
    return true;
}

bool CTreeCtrlEx::RemoveEntry(const std::string& url)
{
    HTREEITEM entry = FindEntry(url);
    if (!entry) return false;
    HTREEITEM group = Parent(entry);
    DeleteItemTree(entry);
    EnsurePlaceholder(group);
    return true;
}

void CTreeCtrlEx::DeleteAllItems() noexcept
{
    if (m_dragging) EndDrag(false);
    m_editItem = nullptr;
    if (m_hwnd && !m_destroying && IsWindow(m_hwnd)) {
        if (Send(TVM_GETEDITCONTROL)) EndEditLabel(true);
        DeleteAll();
    }
    m_records.clear();
    m_placeholders.clear();
    m_groupItems.clear();
    m_entryItems.clear();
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
    auto free = autologin::FirstFreeGroupName([this](const std::string& candidate) { return FindGroup(candidate) != nullptr; });
    if (!free) return false;
    name = std::move(*free);
    return true;
}

std::string CTreeCtrlEx::SelectedEntryUrl() const
{
    const ItemRecord* record = Record(Selection());
    return record && record->kind == ItemRecord::kEntry ? record->url : std::string();
}

std::string CTreeCtrlEx::SelectedGroupName() const
{
    const ItemRecord* group = Record(GroupOf(Selection()));
    return group ? group->group : std::string();
}

bool CTreeCtrlEx::EditSelected()
{
    HTREEITEM item = Selection();
    if (!Record(item)) return false;  // nothing selected, or the placeholder
    SetFocus(m_hwnd);
    m_editAllowed = true;
    const bool started = EditLabel(item) != nullptr;
    m_editAllowed = false;
    return started;
}
