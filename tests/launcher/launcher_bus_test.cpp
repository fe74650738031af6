// The launcher's single-name bus.
#include "launcher/launcher_bus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A handler that counts its calls, puts 100 in the message's return value and returns a fixed
// result, so a test can tell which participant ran.
class Participant : public CLauncherCommandHandler {
public:
    explicit Participant(int result = 3) : m_result(result) {}
    int OnExecute(CKSMPParser* message) override
    {
        ++calls;
        message->SetReturnInt(100);
        return m_result;
    }
    int calls = 0;

private:
    int m_result;
};

TEST(LauncherBus, OneNamePerParticipant)
{
    Participant p(9), caller;
    p.SetHandlerName("Patch_Dlg");
    CKSMPParser m("x", "PATCH_DLG", "start");
    // The target "PATCH_DLG" reaches the participant named "Patch_Dlg", so names match regardless
    // of case.
    EXPECT_EQ(caller.Execute(&m), 9);
    EXPECT_EQ(m.GetReturnInt(), 100);

    p.SetHandlerName("other");  // the old name is given up
    CKSMPParser old("x", "patch_dlg", "start");
    // Execute returns 0 when no participant holds the target name.
    EXPECT_EQ(caller.Execute(&old), 0);
    EXPECT_EQ(p.GetHandlerName(), "other");
    CKSMPParser renamed("x", "other", "start");
    EXPECT_EQ(caller.Execute(&renamed), 9);
    EXPECT_EQ(p.calls, 2);
}

TEST(LauncherBus, LocalUnknownAndNull)
{
    Participant self(4);
    CKSMPParser local("x", "local", "c");
    // The "local" target runs the caller's own OnExecute, which the call count shows. Execute
    // still returns 0 here, not the handler's 4.
    EXPECT_EQ(self.Execute(&local), 0);
    EXPECT_EQ(self.calls, 1);
    CKSMPParser unknown("x", "nobody", "c");
    EXPECT_EQ(self.Execute(&unknown), 0);
    // An unknown name and a null message both return 0 without reaching any handler.
    EXPECT_EQ(self.Execute(nullptr), 0);
    EXPECT_EQ(self.calls, 1);
}

TEST(LauncherBus, DestructionRemovesOnlyItsOwnEntry)
{
    Participant caller, taker;
    auto first = std::make_unique<Participant>();
    first->SetHandlerName("shared");
    taker.SetHandlerName("shared");
    first.reset();  // the name now belongs to the taker, which keeps it
    CKSMPParser m("x", "shared", "c");
    caller.Execute(&m);
    EXPECT_EQ(taker.calls, 1);

    {
        Participant gone;
        gone.SetHandlerName("temp");
    }
    CKSMPParser temp("x", "temp", "c");
    // Destroying gone removed "temp", so the name now finds no one.
    EXPECT_EQ(caller.Execute(&temp), 0);
}

}  // namespace
