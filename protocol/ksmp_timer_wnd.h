// Delayed delivery on the bus: a hidden window registered as "KSMPTimer" keeps up to 100
// pending messages and delivers each once, from the message loop, after its delay.
#pragma once

#include <array>
#include <cstdint>

#include "framework/window.h"
#include "protocol/ksmp_command_handler.h"
#include "protocol/zoksmp_api.h"

class ZOKSMP_API CKSMPTimerWnd : public fw::Window, public CKSMPCommandHandler {
public:
    static constexpr int kSlotCount = 100;
    static constexpr unsigned kFirstTimerId = 1000;
    static constexpr unsigned kSendMessage = WM_USER + 1000;  // 2024
    static constexpr std::size_t kNameBytes = 64;             // a name keeps at most 63 bytes

    CKSMPTimerWnd();
    ~CKSMPTimerWnd() override;

    // Creates the hidden window on the calling (user-interface) thread.
    bool Create();

    // "SetTimer" (TIMERID, DELAY, KSMP), "DelTimer" and "IsTimerValid" (TIMERID).
    int OnExecute(CKSMPParser* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate();
    void OnTimer(UINT_PTR timerId);
    int OnSendExecute(int slot);

private:
    enum class SlotState : std::uint8_t { Free, Armed, Fired };
    struct Slot {
        SlotState state = SlotState::Free;
        unsigned timerId = 0;
        unsigned delay = 0;
        char name[kNameBytes] = {};
        CKSMPParser message;
    };

    int FindSlot(const char* name) const;
    void ClearSlot(Slot& slot);

    std::array<Slot, kSlotCount> m_slots;
};
