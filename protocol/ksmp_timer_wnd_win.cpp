// Delayed delivery on the bus through system timers on a hidden window.
#include "protocol/ksmp_timer_wnd.h"

#include <cstring>
#include <string_view>

#include "framework/cp949.h"

namespace {

// Names longer than a slot holds are cut the same way wherever they are used, so that a long
// name still finds its own timer.
std::string_view SlotName(const char* name)
{
    return fw::CutToBytes(name ? name : "", CKSMPTimerWnd::kNameBytes - 1);
}

}  // namespace

CKSMPTimerWnd::CKSMPTimerWnd() = default;

CKSMPTimerWnd::~CKSMPTimerWnd() { Destroy(); }

bool CKSMPTimerWnd::Create() { return CreateMessageOnly("KSMPTimer"); }

LRESULT CKSMPTimerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = Default(message, wParam, lParam);
        return result == -1 ? -1 : OnCreate();
    }
    case WM_TIMER:
        OnTimer(wParam);
        return Default(message, wParam, lParam);
    case kSendMessage:
        return OnSendExecute(static_cast<int>(wParam));
    case WM_DESTROY:
        for (Slot& slot : m_slots)
            if (slot.state == SlotState::Armed) KillTimer(Hwnd(), slot.timerId);
        return Default(message, wParam, lParam);
    default:
        return Default(message, wParam, lParam);
    }
}

int CKSMPTimerWnd::OnCreate()
{
    SetHandlerName("KSMPTimer");
    return 0;
}

int CKSMPTimerWnd::FindSlot(const char* name) const
{
    const std::string_view wanted = SlotName(name);
    for (int i = 0; i < kSlotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.state != SlotState::Free && fw::EqualsNoCase(slot.name, wanted)) return i;
    }
    return -1;
}

void CKSMPTimerWnd::ClearSlot(Slot& slot)
{
    slot.state = SlotState::Free;
    slot.timerId = 0;
    slot.delay = 0;
    std::memset(slot.name, 0, sizeof slot.name);
    slot.message.Reset();
}

int CKSMPTimerWnd::OnExecute(CKSMPParser* message)
{
    const std::string& command = message->GetCommand();
    if (fw::EqualsNoCase(command, "settimer")) {
        for (int i = 0; i < kSlotCount; ++i) {
            Slot& slot = m_slots[i];
            if (slot.state != SlotState::Free) continue;
            const std::string_view name = SlotName(message->GetString("TIMERID"));
            std::memcpy(slot.name, name.data(), name.size());
            slot.delay = static_cast<unsigned>(message->GetInt("DELAY"));
            slot.timerId = kFirstTimerId + static_cast<unsigned>(i);
            int length = 0;
            const char* text = message->GetData("KSMP", length);
            slot.message.SetPacketData(text, static_cast<std::size_t>(length));
            slot.state = SlotState::Armed;
            ::SetTimer(Hwnd(), slot.timerId, slot.delay, nullptr);
            return 1;
        }
        return 1;  // all slots busy: dropped
    }
    if (fw::EqualsNoCase(command, "deltimer")) {
        const int i = FindSlot(message->GetString("TIMERID"));
        if (i < 0) return 0;
        if (m_slots[i].state == SlotState::Armed) KillTimer(Hwnd(), m_slots[i].timerId);
        ClearSlot(m_slots[i]);
        return 1;
    }
    if (fw::EqualsNoCase(command, "istimervalid")) return FindSlot(message->GetString("TIMERID")) >= 0 ? 1 : 0;
    return 1;
}

void CKSMPTimerWnd::OnTimer(UINT_PTR timerId)
{
    if (timerId < kFirstTimerId || timerId >= kFirstTimerId + kSlotCount) return;
    KillTimer(Hwnd(), timerId);  // each timer fires once
    const int i = static_cast<int>(timerId - kFirstTimerId);
    if (m_slots[i].state != SlotState::Armed) return;
    m_slots[i].state = SlotState::Fired;
    PostMessageA(Hwnd(), kSendMessage, static_cast<WPARAM>(i), 0);
}

int CKSMPTimerWnd::OnSendExecute(int i)
{
    // A slot cleared by DelTimer after firing (and perhaps armed again) has nothing to deliver.
    if (i < 0 || i >= kSlotCount || m_slots[i].state != SlotState::Fired) return 1;
    // The slot is free before delivery, so the receiver may arm or query timers, this one included.
    CKSMPParser message = m_slots[i].message;
    ClearSlot(m_slots[i]);
    Execute(&message, 1);
    return 1;
}
