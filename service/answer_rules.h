// Answers the service is told to give, for trying out clients: a server answers a command with a
// given return value (for one member, a number of times, or late) instead of the one it would
// give. "--answer SERVER:COMMAND=VALUE[,uid=ID][,times=N][,delay=MS]" on the command line.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/request_handler.h"

namespace svc {

struct AnswerRule {
    std::string server;   // "login", "cp", "syncmgr", "sync" or "site"
    std::string command;  // the request's command, lower case
    std::string value;    // the return value; "-" keeps the server's own
    std::string uid;      // only requests with this "uid" (empty: every request)
    int times = -1;       // how many answers it changes (-1: all)
    int delayMs = 0;      // the answer waits this long before it goes
};

// False (with the reason) when the text is no rule.
bool ParseAnswerRule(const std::string& text, AnswerRule& out, std::string& error);

// A server's handler with the rules of that server applied to its answers. The first rule that
// matches a request and has answers left decides.
class RuledHandler : public RequestHandler {
public:
    RuledHandler(RequestHandler& inner, std::vector<AnswerRule> rules);

    const char* ServerName() const override { return m_inner.ServerName(); }
    bool Handle(unsigned connection, const std::string& peer, const CKSMPParser& request,
                CKSMPParser& answer) override;
    void Closed(unsigned connection) override { m_inner.Closed(connection); }

private:
    RequestHandler& m_inner;
    std::mutex m_lock;
    std::vector<AnswerRule> m_rules;
};

// The handler to run for the named server: the inner one, or one wrapped with its rules (kept in
// keep for as long as the server runs).
RequestHandler& WithRules(RequestHandler& inner, const char* server, const std::vector<AnswerRule>& rules,
                          std::vector<std::unique_ptr<RuledHandler>>& keep);

}  // namespace svc
