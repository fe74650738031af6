// The demo dialog.
#include "demo_dialog.h"

#include <commctrl.h>

#include "demo_resource.h"
#include "framework/check_box.h"
#include "framework/combo_box.h"
#include "framework/cp949.h"
#include "framework/dc.h"
#include "framework/edit.h"
#include "framework/message_box.h"
#include "framework/static_text.h"
#include "framework/tree_view.h"

namespace demo {

namespace {

// Timer id that DialogProc's WM_TIMER branch looks for; the timer exists only when OnInitDialog
// got a positive m_quitAfterMs.
constexpr UINT_PTR kQuitTimer = 1;
// Magenta fills each glyph's background and is passed to AddMasked as the transparent colour, so
// no fill colour may equal it.
constexpr COLORREF kKey = RGB(255, 0, 255);
// Image indices into m_images; they hold only because OnInitDialog adds the folder, server and
// account glyphs in this order.
enum Icon { kFolder, kServer, kAccount };

// A 16x16 glyph drawn in code, so the demo carries no image files.
fw::UniqueBitmap DrawIcon(COLORREF fill, bool round)
{
    // A screen-compatible bitmap has the screen's colour format, whereas one made compatible with
    // a fresh memory DC would be monochrome.
    fw::WindowDc screen(nullptr);
    fw::UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 16, 16));
    fw::UniqueMemoryDc dc = fw::CreateMemoryDc(screen.get());
    fw::UniqueBrush key(CreateSolidBrush(kKey));
    fw::UniqueBrush brush(CreateSolidBrush(fill));
    fw::UniquePen pen(CreatePen(PS_SOLID, 1, RGB(60, 60, 60)));
    {
        // The selections live in this block so their destructors put the DC's previous objects
        // back, in reverse order, before the bitmap leaves; the image list cannot copy a bitmap
        // still selected into a DC.
        fw::SelectedObject selectBitmap(dc.get(), bitmap.get());
        const RECT all{0, 0, 16, 16};
        // The whole square is painted the key colour first, so everything outside the shape turns
        // transparent in the image list.
        FillRect(dc.get(), &all, key.get());
        // Selected after the fill: Ellipse and RoundRect fill with the selected brush and outline
        // with the selected pen.
        fw::SelectedObject selectBrush(dc.get(), brush.get());
        fw::SelectedObject selectPen(dc.get(), pen.get());
        if (round)
            Ellipse(dc.get(), 2, 2, 14, 14);
        else
            RoundRect(dc.get(), 1, 3, 15, 13, 4, 4);
    }
    // The caller's temporary owns the bitmap and deletes it at the end of its statement, after
    // AddMasked has copied the pixels.
    return bitmap;
}

}  // namespace

DemoDialog::DemoDialog(int quitAfterMs) noexcept : fw::Dialog(IDD_DEMO), m_quitAfterMs(quitAfterMs) {}

bool DemoDialog::OnInitDialog()
{
    fw::Edit name(Hwnd(), IDC_DEMO_NAME);
    // Counted in bytes: with CP949 text, 20 bytes hold up to 10 Hangul syllables.
    name.SetLimit(20);
    name.SetText("홍길동");
    fw::CheckBox(Hwnd(), IDC_DEMO_REMEMBER).SetChecked(true);

    fw::ComboBox servers(Hwnd(), IDC_DEMO_SERVER);
    const char* names[] = {"서울 1번 서버", "부산 2번 서버", "시험 서버"};
    // AddString returns the new item's index, which gets data i + 1 (1, 2, 3); the tree gives the
    // Seoul and Busan servers param 1 and 2.
    for (int i = 0; i < 3; ++i) servers.SetItemData(servers.AddString(names[i]), i + 1);
    servers.SetSelection(0);

    // 24-bit colour plus a mask, room for the three glyphs, growing by one.
    m_images = fw::ImageList::Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 1);
    m_images.AddMasked(DrawIcon(RGB(240, 200, 60), false).get(), kKey);
    m_images.AddMasked(DrawIcon(RGB(70, 130, 220), false).get(), kKey);
    m_images.AddMasked(DrawIcon(RGB(90, 180, 90), true).get(), kKey);
    // The tree is filled only after the images exist, because FillTree attaches the list.
    FillTree();

    m_tips = fw::ToolTip::Create(Hwnd());
    m_tips.AddTool(GetItem(IDC_DEMO_NAME), "로그인할 사용자 이름 (20바이트까지)");
    m_tips.AddTool(GetItem(IDC_DEMO_REMEMBER), "다음 실행 때 자동으로 로그인합니다");
    m_tips.AddTool(GetItem(IDC_DEMO_ADD), "선택한 항목 아래에 새 계정을 추가합니다");

    // Zero or a negative value sets no timer, so the dialog stays open until closed.
    if (m_quitAfterMs > 0) SetTimer(Hwnd(), kQuitTimer, static_cast<UINT>(m_quitAfterMs), nullptr);
    return true;
}

void DemoDialog::FillTree()
{
    fw::TreeView tree(Hwnd(), IDC_DEMO_TREE);
    // The tree only borrows the list; the m_images member keeps it alive for the dialog's
    // lifetime.
    tree.SetImageList(m_images.Get());
    HTREEITEM root = tree.Insert({.text = "내 서버 목록", .image = kFolder});
    HTREEITEM seoul = tree.Insert({.text = "서울 1번 서버", .parent = root, .image = kServer, .param = 1});
    tree.Insert({.text = "관리자 계정", .parent = seoul, .image = kAccount});
    tree.Insert({.text = "일반 사용자", .parent = seoul, .image = kAccount});
    HTREEITEM busan = tree.Insert({.text = "부산 2번 서버", .parent = root, .image = kServer, .param = 2});
    tree.Insert({.text = "백업 계정", .parent = busan, .image = kAccount});
    // Root and Seoul are expanded, so Seoul's two accounts show while Busan's stays collapsed.
    tree.Expand(root);
    tree.Expand(seoul);
    tree.Select(seoul);
}

void DemoDialog::AddItem()
{
    fw::TreeView tree(Hwnd(), IDC_DEMO_TREE);
    HTREEITEM parent = tree.Selection();
    // With nothing selected, the new account goes under the root.
    if (!parent) parent = tree.Root();
    // The counter is pre-incremented, giving "새 계정 1", "새 계정 2" and so on; any selected item may
    // be the parent, including an account.
    HTREEITEM item = tree.Insert({.text = fw::Format("새 계정 %d", ++m_added), .parent = parent, .image = kAccount});
    // The parent is expanded so the new item is visible before it is selected.
    tree.Expand(parent);
    tree.Select(item);
}

bool DemoDialog::OnCommand(int id, int code, HWND)
{
    // Other commands return false, so the base dispatch still routes IDOK and IDCANCEL to OnOK and
    // OnCancel.
    if (id == IDC_DEMO_ADD && code == BN_CLICKED) {
        AddItem();
        return true;
    }
    return false;
}

void DemoDialog::OnOK()
{
    // The controls are read before EndDialog, while they still exist.
    const std::string name = fw::Edit(Hwnd(), IDC_DEMO_NAME).Text();
    const std::string server = fw::ComboBox(Hwnd(), IDC_DEMO_SERVER).Text();
    const bool keep = fw::CheckBox(Hwnd(), IDC_DEMO_REMEMBER).IsChecked();
    fw::ShowMessage(Hwnd(), fw::Format("%s 님, %s에 %s", name.c_str(), server.c_str(),
                                       keep ? "로그인 상태를 유지합니다." : "한 번만 로그인합니다."),
                    "프레임워크 시연", MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

INT_PTR DemoDialog::OnNotify(const NMHDR& header)
{
    // Notifications from any other control count as unhandled.
    if (header.idFrom != IDC_DEMO_TREE) return FALSE;
    fw::TreeView tree(header.hwndFrom);
    // Only the ANSI notification codes are matched; any other code falls through to FALSE.
    if (header.code == TVN_SELCHANGEDA) {
        // TVN_SELCHANGEDA carries an NMTREEVIEWA whose first member is this NMHDR, which makes the
        // cast valid.
        const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
        fw::Static(Hwnd(), IDC_DEMO_STATUS).SetText("선택: " + tree.ItemText(change.itemNew.hItem));
        return TRUE;
    }
    if (header.code == TVN_ENDLABELEDITA) {
        // An empty or cancelled edit leaves the label as it was.
        const auto& edit = reinterpret_cast<const NMTVDISPINFOA&>(header);
        // pszText is null on cancel; Trim strips ASCII white space, so a label of "   " is
        // rejected too.
        const bool accept = edit.item.pszText && !fw::Trim(edit.item.pszText).empty();
        // The accept flag travels through DWLP_MSGRESULT (TRUE keeps the new label, FALSE the old
        // one), while SetResult returns TRUE to mark the message handled.
        return SetResult(accept ? TRUE : FALSE);
    }
    return FALSE;
}

INT_PTR DemoDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_TIMER:
        // Timers with other ids are left unhandled.
        if (wParam == kQuitTimer) {
            // The timer is killed first, because the dialog still receives messages until
            // EndDialog takes effect.
            KillTimer(Hwnd(), kQuitTimer);
            // IDCANCEL, which WinMain turns into exit code 0 just like IDOK.
            EndDialog(IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace demo
