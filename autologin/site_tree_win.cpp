// CTreeCtrlEx: taking over the tree window, its pictures and messages, and the groups'
// remembered open state.
#include "autologin/site_tree.h"

#include <algorithm>
#include <array>
#include <vector>

#include "autologin/site_tree_images.h"
#include "autologin/site_tree_rules.h"
#include "common/global_info.h"

namespace {

using autologin::TreeImage;

// Subclasses an existing tree-view window. Attach checks the window's class and builds the image
// list, then records the object in a process-wide list before swapping the window procedure for
// TreeProc. TreeProc finds the object by handle and hands each message to OnMessage. OnMessage
// sorts deferred items when needed, takes over painting, keys, clicks and dragging, and passes the
// rest to the original procedure through CallTree. WM_NCDESTROY or the destructor undoes the swap
// through Detach. A group's open state is cached per name and written through theGlobal's private
// settings.
const char kSettingsStore[] = "USER_SETTING_KELVARACOMP_INFO";
// Each group's name is a key in this section, holding 1 for open and 0 for closed.
const char kFolderSection[] = "Folder Status";
// Set as the tree's background when attaching. It is also the background of the hand-made drag
// picture.
constexpr COLORREF kBackground = 0xE4E4E4;
// The mask colour of the bundled bitmaps: pixels of this colour come out transparent.
constexpr COLORREF kTransparent = 0xFF0000;

// The attached controls, looked up for every message of theirs: a window property would cost a
// round trip to the window server on some systems for each one.
std::vector<CTreeCtrlEx*>& Attached()
{
    // There is one entry per attached control. Detach removes it, so a destroyed window's handle
    // can't be found again.
    static std::vector<CTreeCtrlEx*> attached;
    return attached;
}

CTreeCtrlEx* FindAttached(HWND hwnd) noexcept
{
    for (CTreeCtrlEx* tree : Attached())
        if (tree->Hwnd() == hwnd) return tree;
    return nullptr;
}

// This module's bitmaps in the order of TreeImage.
fw::ImageList MakeImages()
{
    namespace ids = autologin::tree_bitmaps;
    // The order must match TreeImage, because ImageIndex uses the enum value directly as the list
    // index.
    constexpr std::array<int, static_cast<std::size_t>(TreeImage::kCount)> bitmaps = {
        ids::kPlaceholder,     ids::kFolderClosed,     ids::kFolderOpen,
        ids::kEntry,           ids::kEntryHttps,       ids::kEntryFtp,
        ids::kEntryHttpLogin,  ids::kEntryHttpsLogin,  ids::kEntryFtpLogin,
    };
    HMODULE module = nullptr;
    // The module is found from this function's address, so the bitmaps load from the module
    // holding this code. The reference count is left unchanged, so nothing has to be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&MakeImages), &module);
    // The pictures are 16 by 17. MakeDragImage's minimum height of 17 follows from this.
    fw::ImageList list = fw::ImageList::Create(16, 17, ILC_COLOR24 | ILC_MASK, static_cast<int>(bitmaps.size()), 0);
    if (!list) return {};
    for (int id : bitmaps) {
        fw::UniqueBitmap bitmap(static_cast<HBITMAP>(
            LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        // If any bitmap is missing, the list comes back empty and Attach fails.
        if (!bitmap || list.AddMasked(bitmap.get(), kTransparent) < 0) return {};
    }
    return list;
}

}  // namespace

CTreeCtrlEx::~CTreeCtrlEx()
{
    Detach();
}

bool CTreeCtrlEx::Attach(HWND tree) noexcept
{
    // Attach refuses when the object is already attached, when the handle is no window, or when
    // another object already holds the window.
    if (m_hwnd || !IsWindow(tree) || FindAttached(tree)) return false;
    char className[32] = {};
    GetClassNameA(tree, className, sizeof className);
    if (lstrcmpiA(className, WC_TREEVIEWA) != 0) return false;
    // Building the list or growing the vector can throw, but Attach is noexcept, so a throw
    // becomes a plain false.
    try {
        m_images = MakeImages();
        if (!m_images) return false;
        // The object is registered before the procedure is swapped, so TreeProc can find it from
        // the very first message.
        Attached().push_back(this);
    } catch (...) {
        return false;
    }
    m_hwnd = tree;
    // The previous procedure is kept for CallTree and restored in Detach.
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
    // The drag is ended before the items are deleted and the procedure is restored.
    if (m_dragging) EndDrag(false);
    DeleteAllItems();
    // The window may already be gone, for example when the destructor runs later, so only a live
    // window gets its list and procedure back.
    if (IsWindow(m_hwnd)) {
        SetImageList(nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_treeProc));
    }
    std::erase(Attached(), this);
    m_hwnd = nullptr;
    m_treeProc = nullptr;
    // The flags are cleared so the same object can attach to another window.
    m_destroying = false;
    m_images = fw::ImageList();
}

LRESULT CALLBACK CTreeCtrlEx::TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    CTreeCtrlEx* self = FindAttached(hwnd);
    // This procedure only gets messages for windows it was installed on, so this path is reached
    // only when no object is registered for the window.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The saved procedure is read before Detach clears it, so the last message still reaches
        // the original handler.
        const WNDPROC previous = self->m_treeProc;
        self->Detach();
        return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    // A throw from a handler must not cross the window procedure, so the message falls back to the
    // control's own handling.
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

namespace {

// Messages that neither show nor tell the order of items: a fill sends only these.
bool LeavesOrderUnseen(UINT message)
{
    // Items are sorted lazily: while only these messages arrive, such as during a fill, m_unsorted
    // keeps growing. Any other message sorts first.
    switch (message) {
    case TVM_INSERTITEMA:
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_SETITEMA:
    case TVM_SETITEMW:
    case TVM_GETITEMA:
    case TVM_GETITEMW:
    case TVM_GETITEMSTATE:
    case TVM_GETCOUNT:
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB:
    case TVM_GETEDITCONTROL:
    case WM_SETREDRAW:
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT CTreeCtrlEx::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For example, 50 insertions followed by WM_PAINT give one SortPending call, just before
    // painting.
    if (!m_unsorted.empty() && !LeavesOrderUnseen(message)) SortPending();
    // Casting to short keeps positions above or left of the window negative while the mouse is
    // captured, which DragScrollTick needs.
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
        // lParam may be null, so the message is only inspected when one is given.
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam); msg && msg->message == WM_KEYDOWN) {
            if (msg->wParam == VK_RETURN || (msg->wParam == VK_ESCAPE && m_dragging)) code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_KEYDOWN:
        if (OnKeyDown(wParam)) return 0;
        break;
    case WM_CHAR:
        // The characters of Enter, and of Escape during a drag, don't reach the control.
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
    case WM_RBUTTONUP:
        return 0;  // the press made the action: no context menu message on top of it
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
        // lParam names the window taking the capture. Losing it to another window cancels the drag
        // without a drop.
        if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hwnd) EndDrag(false);
        break;
    case WM_TIMER:
        // Timers other than the drag timer go on to the control.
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

// Open state of the groups.

int CTreeCtrlEx::SavedFolderState(const std::string& name)
{
    // A name read once is served from the cache. An unknown name reads as 0 (closed) from the
    // store.
    if (const auto known = m_folderStates.find(name); known != m_folderStates.end()) return known->second;
    const int state = theGlobal.GetPrivateInt(kFolderSection, name.c_str(), 0, kSettingsStore);
    m_folderStates[name] = state;
    return state;
}

void CTreeCtrlEx::SaveFolderState(const std::string& name, bool open)
{
    const int state = open ? 1 : 0;
    // The state is written to the store, then the cache is updated to match.
    theGlobal.WritePrivateInt(kFolderSection, name.c_str(), state, kSettingsStore);
    m_folderStates[name] = state;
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
    // The state is read back rather than taken from expand, so the picture and the stored state
    // follow what the control actually did.
    const bool open = IsExpanded(group);
    SetFolderImage(group, open);
    // While m_quietExpand is set, only the picture changes and nothing is stored.
    if (!m_quietExpand) SaveFolderState(name, open);
}

void CTreeCtrlEx::ToggleGroup(HTREEITEM group)
{
    ExpandGroup(group, !IsExpanded(group));
}
