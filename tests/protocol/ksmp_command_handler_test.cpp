// The bus: registration, delivery by name, "local", and the process-wide global values.
#include "protocol/ksmp_command_handler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its runs, answers by marking the message with "success" and its own tag, and returns a
// fixed result, so a test can tell which object ran and whether Execute passed that result on.
class Recorder : public CKSMPCommandHandler {
public:
    explicit Recorder(int result = 7) : m_result(result) {}
    int OnExecute(CKSMPParser* message) override
    {
        ++calls;
        message->SetReturnString("success");
        message->SetString("answered_by", tag.c_str());
        return m_result;
    }
    int calls = 0;
    std::string tag;

private:
    int m_result;
};

// The receiver is the given name and the sender is "sender"; Execute with direction 1 routes by
// the receiver.
CKSMPParser To(const char* name) { return CKSMPParser("sender", name, "ping"); }

TEST(KsmpBus, DeliversToRegisteredNameAndAnswersInPlace)
{
    Recorder target(42);
    target.tag = "target";
    target.SetHandlerName("Target_Name");
    Recorder caller;

    // The name was registered as "Target_Name" and is found as "TARGET_NAME", so names match
    // without case; the answer is written into this same message object.
    CKSMPParser m = To("TARGET_NAME");
    EXPECT_EQ(caller.Execute(&m, 1), 42);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(m.GetReturnString(), "success");
    EXPECT_STREQ(m.GetString("answered_by"), "target");

    // Direction 0 addresses the sender.
    CKSMPParser back("target_name", "nobody", "ping");
    // "back" names the target only as its sender, so direction 0 is what routes it to the target.
    EXPECT_EQ(caller.Execute(&back, 0), 42);
    EXPECT_EQ(target.calls, 2);
}

TEST(KsmpBus, UnknownNameAndNullMessageRunNothing)
{
    Recorder target;
    target.SetHandlerName("known");
    CKSMPParser m = To("unknown");
    // An unrouted message comes back with result 0 and is not turned into a return packet.
    EXPECT_EQ(target.Execute(&m, 1), 0);
    EXPECT_EQ(m.IsReturnPacket(), 0);
    EXPECT_EQ(target.Execute(nullptr, 1), 0);
    EXPECT_EQ(target.calls, 0);
}

TEST(KsmpBus, LocalRunsTheCallerAndYieldsZero)
{
    Recorder self(5);
    CKSMPParser m = To("LOCAL");
    // The caller's own OnExecute runs and fills in the answer, but Execute yields 0 instead of the
    // handler's 5.
    EXPECT_EQ(self.Execute(&m, 1), 0);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(m.GetReturnString(), "success");
}

TEST(KsmpBus, LatestRegistrationWinsAndDeletionRemovesWhoeverHoldsTheName)
{
    Recorder first, second, caller;
    first.SetHandlerName("ABC");
    second.SetHandlerName("abc");
    CKSMPParser m = To("abc");
    // The second registration of the same name, in another case, takes the route from the first.
    caller.Execute(&m, 1);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);

    // Deletion goes by name in any case and removes the route whichever object holds it.
    second.DelHandlerName("aBc");
    CKSMPParser again = To("abc");
    EXPECT_EQ(caller.Execute(&again, 1), 0);
    EXPECT_EQ(first.calls, 0);
    // The bus forgets the name, but the first object's own list still holds it, stored in lower
    // case.
    EXPECT_EQ(first.GetHandlerName(0), "abc");  // the first still lists it
    EXPECT_EQ(second.GetHandlerName(0), "");
}

TEST(KsmpBus, DestructionDeregistersEveryName)
{
    Recorder caller;
    {
        auto temporary = std::make_unique<Recorder>();
        temporary->SetHandlerName("one");
        temporary->SetHandlerName("TWO");
        // Names are kept in lower case in order of registration; an index past the end or below
        // zero reads as "".
        EXPECT_EQ(temporary->GetHandlerName(1), "two");
        EXPECT_EQ(temporary->GetHandlerName(2), "");
        EXPECT_EQ(temporary->GetHandlerName(-1), "");
    }
    for (const char* name : {"one", "two"}) {
        CKSMPParser m = To(name);
        EXPECT_EQ(caller.Execute(&m, 1), 0) << name;
    }
}

TEST(KsmpBus, DeletingAnUnlistedNameChangesNothing)
{
    Recorder owner, other, caller;
    owner.SetHandlerName("mine");
    // Only the route's holder can remove a name that it registered.
    other.DelHandlerName("mine");
    CKSMPParser m = To("mine");
    caller.Execute(&m, 1);
    EXPECT_EQ(owner.calls, 1);
}

TEST(KsmpBus, KoreanNamesCompareByCharacter)
{
    Recorder target, caller;
    // The lead byte and its trail stay as they are; only the ASCII letters after them are compared
    // without case.
    target.SetHandlerName("\xC7\xD1Name");  // "한Name"
    CKSMPParser m = To("\xC7\xD1NAME");
    caller.Execute(&m, 1);
    EXPECT_EQ(target.calls, 1);
    target.DelHandlerName("\xC7\xD1nAmE");
    EXPECT_EQ(target.GetHandlerName(0), "");
}

TEST(KsmpGlobals, OneStoreForEveryParticipant)
{
    Recorder a, b;
    // The store is shared by every handler, keys match without case, and the static setters write
    // to the same store.
    a.SetGlobalString("USER_ID", "someone@example.com");
    EXPECT_EQ(b.GetGlobalString("user_id"), "someone@example.com");
    CKSMPCommandHandler::SetGlobalInt("CMD_R", 1);
    EXPECT_EQ(a.GetGlobalInt("cmd_r"), 1);
    CKSMPCommandHandler::SetGlobalDWORD("big", 4294967295u);
    EXPECT_EQ(b.GetGlobalDWORD("BIG"), 4294967295u);
    a.SetGlobalString("USER_ID", "");
    EXPECT_EQ(b.GetGlobalString("user_id"), "");
    EXPECT_EQ(b.GetGlobalInt("never_set"), 0);
}

}  // namespace
