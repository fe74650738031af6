// CTreeCtrlEx: what the user does to the tree (keys, clicks, in-place edits, dragging entries) and
// the actions it asks of the parent window for it.
#include "autologin/site_tree.h"

#include <optional>
#include <utility>

#include "autologin/site_tree_rules.h"

namespace {

using autologin::TreeItemRecord;

const char kEditProperty[] = "Kelvara.SiteTreeEdit";
constexpr UINT kOnItem = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;

}  // namespace

// Takes only notifications from this tree's own window, fills result and returns true when it
// handled one. It is noexcept, so any exception from a handler ends in the catch below and the
// notification still counts as handled, with result 0.
bool CTreeCtrlEx::ReflectNotify(const NMHDR& header, LRESULT& result) noexcept
{
    if (!m_hwnd || header.hwndFrom != m_hwnd) return false;
    // The A and W forms of these notifications keep the item handle and the point in one place.
    const auto& tree = reinterpret_cast<const NMTREEVIEWA&>(header);
    // The begin and end label-edit notifications carry an NMTVDISPINFO, while the others carry an
    // NMTREEVIEW. Both views are made of the same header, and each case reads only the one its
    // code uses.
    const auto& display = reinterpret_cast<const NMTVDISPINFOA&>(header);
    try {
        switch (header.code) {
        case TVN_DELETEITEMA:
        case TVN_DELETEITEMW:
            ForgetItem(tree.itemOld.hItem);
            result = 0;
            return true;
        case TVN_BEGINLABELEDITA:
        case TVN_BEGINLABELEDITW:
            // For TVN_BEGINLABELEDIT a return of TRUE cancels the edit, so a refused edit maps to
            // TRUE here.
            result = OnBeginLabelEdit(display.item.hItem) ? FALSE : TRUE;
            return true;
        case TVN_ENDLABELEDITA:
        case TVN_ENDLABELEDITW:
            // A null pszText means the control ended the edit as cancelled. In that case
            // OnEndLabelEdit makes no new text and puts the saved text back.
            OnEndLabelEdit(display.item.hItem, display.item.pszText != nullptr);
            result = FALSE;  // the items were changed here already, or stay as they were
            return true;
        case TVN_ITEMEXPANDEDA:
        case TVN_ITEMEXPANDEDW:
            // Only groups have an open and closed picture and a saved state. Entries, placeholders
            // and unknown items are passed over.
            if (const TreeItemRecord* record = Record(tree.itemNew.hItem); record && record->kind == TreeItemRecord::kGroup) {
                const bool open = IsExpanded(tree.itemNew.hItem);
                SetFolderImage(tree.itemNew.hItem, open);
                // m_quietExpand is set only while a group is opened to its saved state, so that
                // restoring it does not write the same state back.
                if (!m_quietExpand) SaveFolderState(record->group, open);
            }
            result = 0;
            return true;
        case TVN_BEGINDRAGA:
        case TVN_BEGINDRAGW:
            BeginDrag(tree.itemNew.hItem, tree.ptDrag);
            result = 0;
            return true;
        default:
            return false;
        }
    } catch (...) {
        result = 0;
        return true;
    }
}

// Keys and clicks.

bool CTreeCtrlEx::OnKeyDown(WPARAM key)
{
    // While dragging, every key is taken. Escape cancels the drag without dropping, and the others
    // are swallowed so that F2, Delete and Enter cannot act on the tree in the middle of a drag.
    if (m_dragging) {
        if (key == VK_ESCAPE) EndDrag(false);
        return true;
    }
    switch (key) {
    case VK_F2:
        EditSelected();
        return true;
    case VK_DELETE:
        DeleteSelected();
        return true;
    case VK_RETURN:
        EnterOnSelected();
        return true;
    default:
        // Returning false leaves every other key, arrows included, to the control's own handling.
        return false;
    }
}

// The parent is asked first, and the item leaves the tree only on a nonzero reply. Afterwards it
// is found again by the name or URL in the block, not by the record.
void CTreeCtrlEx::DeleteSelected()
{
    const ItemRecord* record = Record(Selection());
    if (!record) return;
    // The record's strings are copied into the block, and only the block is used once the message
    // has been sent.
    autologin::TreeActionBlock block = BlockFor(*record);
    if (record->kind == ItemRecord::kGroup) {
        if (SendAction(autologin::kActionDeleteGroup, block)) RemoveGroup(block.group);
    } else {
        if (SendAction(autologin::kActionDeleteEntry, block)) RemoveEntry(block.url);
    }
}

void CTreeCtrlEx::EnterOnSelected()
{
    HTREEITEM item = Selection();
    const ItemRecord* record = Record(item);
    if (!record) return;
    // Enter on a group only opens or closes it locally and sends the parent nothing. Enter on an
    // entry goes to the parent.
    if (record->kind == ItemRecord::kGroup) {
        ToggleGroup(item);
        return;
    }
    autologin::TreeActionBlock block = BlockFor(*record);
    SendAction(autologin::kActionEnterOnEntry, block);
}

bool CTreeCtrlEx::OnLeftButtonDown(POINT point)
{
    const fw::TreeHit hit = HitTest(point);
    const ItemRecord* record = Record(hit.item);
    // Only a press on a group's icon or label is handled here: the group is selected and toggled
    // at once. Entries, placeholders and presses beside an item return false to the caller.
    if (!record || record->kind != ItemRecord::kGroup || !(hit.flags & kOnItem)) return false;
    SetFocus(m_hwnd);
    Select(hit.item);
    ToggleGroup(hit.item);
    return true;
}

void CTreeCtrlEx::OnDoubleClick(POINT point)
{
    const fw::TreeHit hit = HitTest(point);
    // Placeholders have no record, so a double click on one is treated like a double click on
    // empty space.
    const ItemRecord* record = (hit.flags & kOnItem) ? Record(hit.item) : nullptr;
    if (record && record->kind == ItemRecord::kEntry) {
        autologin::TreeActionBlock block = BlockFor(*record);
        SendAction(autologin::kActionOpenEntry, block);
        return;
    }
    // The second press of a double click on a group is a click like the first.
    if (record) ToggleGroup(hit.item);
    autologin::TreeActionBlock empty;
    // Sent with an empty block after every double click that is not on an entry, including one on
    // a group after its toggle.
    SendAction(autologin::kActionDoubleClickElsewhere, empty);
}

void CTreeCtrlEx::OnRightButtonDown(POINT point)
{
    const fw::TreeHit hit = HitTest(point);
    // Off an item the caret selection is cleared, since TVGN_CARET with a null item selects
    // nothing, so the menu then acts on no item.
    HTREEITEM item = (hit.flags & kOnItem) ? hit.item : nullptr;
    SetFocus(m_hwnd);
    if (item)
        Select(item);
    else
        Send(TVM_SELECTITEM, TVGN_CARET, 0);
    // The menu is asked for through a posted message that carries the item handle, so the press
    // itself returns first. OnRightClickPosted takes it up later.
    PostMessageA(m_hwnd, kRightClickMessage, 0, reinterpret_cast<LPARAM>(item));
}

void CTreeCtrlEx::OnRightClickPosted(HTREEITEM item)
{
    // The item may have gone while the message waited: then it counts as no item.
    const ItemRecord* record = Record(item);
    // Stays empty when the main menu is asked for.
    autologin::TreeActionBlock block;
    if (!record) {
        SendAction(autologin::kActionMainMenu, block);
        return;
    }
    block = BlockFor(*record);
    SendAction(record->kind == ItemRecord::kGroup ? autologin::kActionGroupMenu : autologin::kActionEntryMenu, block);
}

// In-place editing.

bool CTreeCtrlEx::OnBeginLabelEdit(HTREEITEM item)
{
    // Edits start only through EditSelected, which sets m_editAllowed around EditLabel. The flag
    // is cleared at once, so an edit the control starts by itself is refused, and so is an edit on
    // a placeholder, which has no record.
    const bool allowed = m_editAllowed && Record(item);
    m_editAllowed = false;
    if (!allowed) return false;
    m_editItem = item;
    // The text before editing. It is put back when the edit is cancelled, left unchanged or
    // refused by the parent.
    m_editSaved = ItemText(item);
    m_edit = reinterpret_cast<HWND>(Send(TVM_GETEDITCONTROL));
    // The control's edit box is subclassed so that Escape and Enter end the edit through the tree.
    // If the property cannot be set, the box is left as it is and m_edit stays null, and the end
    // of the edit then reads the item's text instead.
    if (m_edit && SetPropA(m_edit, kEditProperty, this)) {
        m_editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CTreeCtrlEx::EditProc)));
    } else {
        m_edit = nullptr;
    }
    return true;
}

LRESULT CALLBACK CTreeCtrlEx::EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = static_cast<CTreeCtrlEx*>(GetPropA(hwnd, kEditProperty));
    // Once WM_NCDESTROY has removed the property, later messages get default handling.
    if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
    const WNDPROC previous = self->m_editProc;
    switch (message) {
    case WM_GETDLGCODE:
        // Asking for all keys keeps Enter and Escape in the box, so dialog handling does not turn
        // them into default-button or cancel presses.
        return CallWindowProcA(previous, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            // The marker in the box tells the end of the edit to keep the old text.
            SetWindowTextA(hwnd, std::string(autologin::kEditCanceledMarker).c_str());
            // The edit is ended with fCancel FALSE, so the end notification reports text.
            // OnEndLabelEdit then reads the box, where the marker now stands.
            SendMessageA(self->m_hwnd, TVM_ENDEDITLABELNOW, FALSE, 0);
            return 0;
        }
        if (wParam == VK_RETURN) {
            SendMessageA(self->m_hwnd, TVM_ENDEDITLABELNOW, FALSE, 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // The WM_CHAR that follows an Enter or Escape keypress, already handled above, is dropped
        // so that it never reaches the box.
        if (wParam == '\r' || wParam == 0x1B) return 0;
        break;
    case WM_NCDESTROY:
        // The previous procedure is restored and the property removed before the box goes. m_edit
        // is cleared only if it still names this box, so the box of a later edit is not forgotten.
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(hwnd, kEditProperty);
        if (self->m_edit == hwnd) {
            self->m_edit = nullptr;
            self->m_editProc = nullptr;
        }
        break;
    default:
        break;
    }
    // Every message, the handled WM_NCDESTROY included, goes on to the previous procedure.
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
}

void CTreeCtrlEx::OnEndLabelEdit(HTREEITEM item, bool hasText)
{
    // One edit ends once; the control may report the end of an edit a second time.
    if (!item || item != m_editItem) return;
    m_editItem = nullptr;
    // Moved out so the saved text belongs to this one ending. The second report of the same edit
    // is already stopped by m_editItem being null.
    const std::string saved = std::move(m_editSaved);
    const ItemRecord* record = Record(item);
    if (!record) return;
    // The box holds the whole text, however long; the notification's copy may be cut.
    std::optional<std::string> text;
    if (hasText) text = autologin::EditedText(m_edit ? fw::GetWindowString(m_edit) : ItemText(item));

    autologin::TreeActionBlock block = BlockFor(*record);
    const bool group = record->kind == ItemRecord::kGroup;
    // Compared with the record's own name or description, not with the displayed text.
    const std::string& old = group ? record->group : record->description;
    if (!text || *text == old) {
        SetItemText(item, saved);
        return;
    }
    // The parent may show a message and the tree may be rebuilt meanwhile: find the item again
    // by its key afterwards.
    if (group) {
        block.target = *text;
        // When the rename succeeds, RenameGroup has already set the item. If the parent refuses,
        // or the new name is taken, the saved text goes back on the group found again by its old
        // name.
        if (SendAction(autologin::kActionRenameGroup, block) && RenameGroup(block.group, block.target)) return;
        if (HTREEITEM again = FindGroup(block.group)) SetItemText(again, saved);
    } else {
        block.description = *text;
        // Read before the message, because the record is not used after it.
        const bool login = record->login;
        if (SendAction(autologin::kActionDescribeEntry, block) && UpdateEntry(block.url, block.description, login)) return;
        if (HTREEITEM again = FindEntry(block.url)) SetItemText(again, saved);
    }
}

// Dragging an entry onto another group.

void CTreeCtrlEx::BeginDrag(HTREEITEM item, POINT point)
{
    const ItemRecord* record = Record(item);
    // Only entries can be dragged, and a second begin during a drag is ignored.
    if (m_dragging || !record || record->kind != ItemRecord::kEntry) return;
    m_dragging = true;
    m_dragItem = item;
    m_dropTarget = nullptr;
    m_scrollTicks = 0;
    Select(item);
    SetFocus(m_hwnd);
    UpdateWindow(m_hwnd);
    m_dragImage = MakeDragImage(item);
    // If ImageList_BeginDrag fails, the drag goes on without an image. Every image call after this
    // checks m_dragImage first.
    if (m_dragImage && !ImageList_BeginDrag(m_dragImage.get(), 0, 0, 0)) m_dragImage.reset();
    if (m_dragImage) ImageList_DragEnter(m_hwnd, point.x, point.y);
    // The capture keeps mouse moves and the release coming to the tree even outside it. The timer
    // drives scrolling near the edges.
    SetCapture(m_hwnd);
    SetTimer(m_hwnd, kDragTimer, kDragTimerMs, nullptr);
}

void CTreeCtrlEx::SetDropTarget(HTREEITEM item) noexcept
{
    if (item == m_dropTarget) return;
    if (m_dragImage) ImageList_DragShowNolock(FALSE);
    m_dropTarget = item;
    // TVGN_DROPHILITE with a null item clears the highlight, which is how EndDrag removes it.
    Send(TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    // Painted now, while the drag image is hidden: a later paint would draw over the image.
    if (m_dragging) UpdateWindow(m_hwnd);
    if (m_dragImage) ImageList_DragShowNolock(TRUE);
}

void CTreeCtrlEx::OnDragMove(POINT point)
{
    if (m_dragImage) ImageList_DragMove(point.x, point.y);
    // Any item under the point becomes the target, placeholders and the dragged item included.
    // EndDrag decides what a drop on each one means.
    SetDropTarget(HitTest(point).item);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void CTreeCtrlEx::OnDragTimer()
{
    if (!m_dragging) {
        KillTimer(m_hwnd, kDragTimer);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(m_hwnd, &cursor);
    RECT client{};
    GetClientRect(m_hwnd, &client);
    // m_scrollTicks counts the ticks since the drag began. From that count and the cursor's height
    // against the client edges, DragScrollTick decides whether this tick scrolls and in which
    // direction.
    const auto step = autologin::DragScrollTick(cursor.y, client.top, client.bottom, ++m_scrollTicks);
    if (!step.scrollNow) return;
    if (m_dragImage) ImageList_DragShowNolock(FALSE);
    const bool up = step.direction == autologin::DragScroll::kUp;
    Send(WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN);
    UpdateWindow(m_hwnd);
    // After scrolling up, the first visible item becomes the target. After scrolling down, the
    // last visible item does.
    HTREEITEM target = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE));
    if (!up) {
        // The last item in view: from the first, as many as fit.
        const int fit = static_cast<int>(Send(TVM_GETVISIBLECOUNT));
        // With room for 12 items, this takes 11 steps from the first visible one. It stops early
        // where the tree ends.
        for (int i = 1; i < fit && target; ++i) {
            HTREEITEM next = reinterpret_cast<HTREEITEM>(
                Send(TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(target)));
            if (!next) break;
            target = next;
        }
    }
    if (m_dragImage) ImageList_DragShowNolock(TRUE);
    SetDropTarget(target);
}

void CTreeCtrlEx::EndDrag(bool drop)
{
    if (!m_dragging) return;
    m_dragging = false;
    if (m_dragImage) {
        ImageList_DragLeave(m_hwnd);
        ImageList_EndDrag();
        m_dragImage.reset();
    }
    KillTimer(m_hwnd, kDragTimer);
    if (GetCapture() == m_hwnd) ReleaseCapture();
    // Taken before SetDropTarget(nullptr), which clears m_dropTarget.
    HTREEITEM dragged = std::exchange(m_dragItem, nullptr);
    HTREEITEM target = m_dropTarget;
    SetDropTarget(nullptr);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Nothing is moved on a cancel, with no target, or on a drop onto the dragged item itself.
    if (!drop || !target || target == dragged) return;
    // A target anywhere below the dragged item is refused.
    for (HTREEITEM above = Parent(target); above; above = Parent(above))
        if (above == dragged) return;
    // A placeholder has no record of its own: dropping on it means its group.
    const ItemRecord* entry = Record(dragged);
    // A drop on an entry means that entry's group.
    const ItemRecord* group = Record(GroupOf(target));
    if (!entry || entry->kind != ItemRecord::kEntry || !group) return;
    autologin::TreeActionBlock block = BlockFor(*entry);
    block.target = group->group;
    // The entry moves only after the parent agrees. It is then selected again by URL, because
    // MoveEntry gives it a new item.
    if (SendAction(autologin::kActionMoveEntry, block) && MoveEntry(block.url, block.target)) SelectByUrl(block.url);
}
