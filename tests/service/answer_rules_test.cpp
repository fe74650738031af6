// Told answers of the service: which texts are rules, and which answers a rule changes.
#include <gtest/gtest.h>

#include "protocol/ksmp_parser.h"
#include "service/answer_rules.h"
#include "service/service_options.h"

namespace {

TEST(AnswerRules, ReadsRulesAndRefusesOthers)
{
    svc::ServiceOptions o;
    // Shows both spellings, the value as the next argument and after '='.
    const svc::ParseOutcome r = svc::ParseServiceOptions(
        {"--answer", "cp:REQ_LSIN=510,uid=a@b.c,times=2,delay=30", "--answer=login:req_svrinfo=-"}, o);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(o.answerRules.size(), 2u);
    const svc::AnswerRule& first = o.answerRules[0];
    EXPECT_EQ(first.server, "cp");
    // The command is lower-cased: "REQ_LSIN" is stored as "req_lsin".
    EXPECT_EQ(first.command, "req_lsin");
    EXPECT_EQ(first.value, "510");
    EXPECT_EQ(first.uid, "a@b.c");
    EXPECT_EQ(first.times, 2);
    EXPECT_EQ(first.delayMs, 30);
    EXPECT_EQ(o.answerRules[1].value, "-");
    // Without a times option a rule stays in force for every answer, shown as -1.
    EXPECT_EQ(o.answerRules[1].times, -1);

    // Refused: no command, no value, an unknown server, empty command or value, non-numeric or
    // negative times, an unknown option, an option without '=', and server and command in the
    // wrong order.
    for (const char* bad : {"cp", "cp:req_lsin", "web:req_lsin=1", "cp:=1", "cp:req_lsin=", "cp:req_lsin=1,times=x",
                            "cp:req_lsin=1,times=-1", "cp:req_lsin=1,colour=red", "cp:req_lsin=1,uid", "req_lsin=1:cp"}) {
        svc::ServiceOptions p;
        EXPECT_FALSE(svc::ParseServiceOptions({"--answer", bad}, p).ok) << bad;
    }
}

// Answers every request with 100 and counts them; refuses (no answer) the command "drop".
class CountingHandler : public svc::RequestHandler {
public:
    const char* ServerName() const override { return "cpsvr"; }
    bool Handle(unsigned, const std::string&, const CKSMPParser& request, CKSMPParser& answer) override
    {
        ++handled;
        // Returning false means no answer is sent for this request.
        if (request.GetCommand() == "drop") return false;
        answer.SetHeader("cpsvr", request.GetNameFrom(), "RES");
        answer.SetReturnString("100");
        answer.SetString("kept", "yes");
        return true;
    }
    int handled = 0;
};

std::string Answer(svc::RequestHandler& handler, const char* command, const char* uid, bool* handled = nullptr)
{
    CKSMPParser request("CLIENT_LSIN", "cpsvr", command);
    request.SetString("uid", uid);
    CKSMPParser answer;
    const bool ok = handler.Handle(1, "peer", request, answer);
    if (handled) *handled = ok;
    // "return/kept" for an answer, e.g. "510/yes", or "none" when the handler refused it.
    return ok ? answer.GetReturnString() + "/" + answer.GetString("kept") : "none";
}

TEST(AnswerRules, FirstMatchingRuleWithAnswersLeftDecides)
{
    std::vector<svc::AnswerRule> rules(4);
    std::string error;
    ASSERT_TRUE(svc::ParseAnswerRule("cp:req_lsin=510,uid=bad@x.kr", rules[0], error));
    ASSERT_TRUE(svc::ParseAnswerRule("cp:req_lsin=300,times=2", rules[1], error));
    ASSERT_TRUE(svc::ParseAnswerRule("cp:req_expire=-", rules[2], error));
    ASSERT_TRUE(svc::ParseAnswerRule("login:req_lsin=700", rules[3], error));
    CountingHandler inner;
    std::vector<std::unique_ptr<svc::RuledHandler>> keep;
    // A rule names server "cp", so WithRules wraps the handler; keep owns the wrapper returned by
    // reference.
    svc::RequestHandler& handler = svc::WithRules(inner, "cp", rules, keep);
    ASSERT_NE(&handler, &inner);

    EXPECT_EQ(Answer(handler, "req_lsin", "bad@x.kr"), "510/yes");  // the member's own rule, every time
    EXPECT_EQ(Answer(handler, "req_lsin", "bad@x.kr"), "510/yes");
    EXPECT_EQ(Answer(handler, "req_lsin", "a@x.kr"), "300/yes");
    EXPECT_EQ(Answer(handler, "req_lsin", "a@x.kr"), "300/yes");
    // The rule with times=2 has answered twice, so the next match falls through to the server's
    // own 100.
    EXPECT_EQ(Answer(handler, "req_lsin", "a@x.kr"), "100/yes");  // its two answers are used up
    EXPECT_EQ(Answer(handler, "req_expire", "a@x.kr"), "100/yes");  // "-" keeps the server's answer
    EXPECT_EQ(Answer(handler, "drop", "a@x.kr"), "none");           // a request the server refuses stays refused
    // Seven requests, all reaching the inner handler: a rule changes only the return string, and
    // "kept" still comes through.
    EXPECT_EQ(inner.handled, 7);

    // Rules of other servers leave a server alone.
    CountingHandler other;
    // No rule names "sync", so the handler comes back unwrapped.
    EXPECT_EQ(&svc::WithRules(other, "sync", rules, keep), &other);
}

}  // namespace
