// Answer rules: parsing and the handler that applies them.
#include "service/answer_rules.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "framework/cp949.h"
#include "protocol/ksmp_parser.h"

namespace svc {
namespace {

// Accepts only a whole decimal text in 0..high. from_chars must use up every character, so "5ms",
// "-1" and "" all fail. For example, "250" with high 600000 gives out 250 and true.
bool ReadCount(const std::string& text, int high, int& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty() && out >= 0 && out <= high;
}

// Only ASCII capitals change and all other bytes pass through, so a rule written as "REQ_LSIN" is
// kept as "req_lsin".
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

bool ParseAnswerRule(const std::string& text, AnswerRule& out, std::string& error)
{
    // Clearing out first means a failed parse leaves nothing of an earlier rule, and times falls
    // back to -1 (all answers) and delayMs to 0 unless they are given.
    out = {};
    const std::size_t colon = text.find(':');
    const std::size_t equals = text.find('=');
    // The first '=' must come after the first ':'. For "cp:req_lsin=200", colon is 2 and equals is
    // 11; "cp=1:x" is refused.
    if (colon == std::string::npos || equals == std::string::npos || equals < colon) {
        error = "--answer takes SERVER:COMMAND=VALUE[,uid=ID][,times=N][,delay=MS]";
        return false;
    }
    out.server = text.substr(0, colon);
    if (out.server != "login" && out.server != "cp" && out.server != "syncmgr" && out.server != "sync" &&
        out.server != "site") {
        error = "--answer: no server " + out.server + " (login, cp, syncmgr, sync, site)";
        return false;
    }
    out.command = Lower(text.substr(colon + 1, equals - colon - 1));
    std::string rest = text.substr(equals + 1);
    const std::size_t comma = rest.find(',');
    // The value runs up to the first comma, or to the end when there is none.
    out.value = rest.substr(0, comma);
    if (out.command.empty() || out.value.empty()) {
        error = "--answer: a command and a value are needed in " + text;
        return false;
    }
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    // Each option is NAME=VALUE, separated by commas. A trailing comma ends the loop, but an empty
    // part (",,") or a part without '=' is refused. A repeated name overwrites the earlier one,
    // and "uid=" with nothing after it leaves the rule for every member.
    while (!rest.empty()) {
        const std::size_t next = rest.find(',');
        const std::string part = rest.substr(0, next);
        rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
        const std::size_t eq = part.find('=');
        const std::string name = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        bool ok = eq != std::string::npos;
        if (ok && name == "uid") out.uid = value;
        else if (ok && name == "times") ok = ReadCount(value, 1000000, out.times);
        else if (ok && name == "delay") ok = ReadCount(value, 600000, out.delayMs);
        else ok = false;
        if (!ok) {
            error = "--answer: cannot read " + part + " (uid=ID, times=N, delay=MS)";
            return false;
        }
    }
    return true;
}

RuledHandler::RuledHandler(RequestHandler& inner, std::vector<AnswerRule> rules)
    : m_inner(inner), m_rules(std::move(rules))
{
}

bool RuledHandler::Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                          CKSMPParser& answer)
{
    if (!m_inner.Handle(connection, peer, request, answer)) return false;
    std::string value;
    int delay = 0;
    {
        // Handlers of different connections can run at once, so the lock guards the times
        // counters. The sleep comes after the lock is released, so a delay never holds up other
        // connections.
        std::lock_guard lock(m_lock);
        for (AnswerRule& rule : m_rules) {
            // A count of 0 means used up. -1 never reaches 0 because only positive counts are
            // decremented. With times=2 the first two matches take it 2→1→0 and the third is
            // skipped.
            if (rule.times == 0 || rule.command != request.GetCommand()) continue;
            if (!rule.uid.empty() && rule.uid != request.GetString("uid")) continue;
            if (rule.times > 0) --rule.times;
            value = rule.value;
            delay = rule.delayMs;
            break;
        }
    }
    // Each connection has a thread of its own: a late answer holds up only its connection.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // With no matching rule, or the value "-", the inner handler's return value stands; a "-" rule
    // still delays and uses up a count.
    if (!value.empty() && value != "-") answer.SetReturnString(value.c_str());
    return true;
}

// The wrapper lives in keep through a unique_ptr, so the returned reference survives later growth
// of keep. A server with no rules of its own gets inner unwrapped.
RequestHandler& WithRules(RequestHandler& inner, const char* server, const std::vector<AnswerRule>& rules,
                          std::vector<std::unique_ptr<RuledHandler>>& keep)
{
    std::vector<AnswerRule> own;
    for (const AnswerRule& rule : rules)
        if (rule.server == server) own.push_back(rule);
    if (own.empty()) return inner;
    keep.push_back(std::make_unique<RuledHandler>(inner, std::move(own)));
    return *keep.back();
}

}  // namespace svc
