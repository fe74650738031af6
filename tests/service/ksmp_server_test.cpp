// A server whose handler runs on the worker pool: a connection's requests and its end still
// reach the handler one at a time and in order, the next request only after the last was served
// and the end only after the last request.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/ksmp_parser.h"
#include "service/answer.h"
#include "service/ksmp_server.h"
#include "service/worker_pool.h"
#include "tests/support/raw_peer.h"

namespace {

using namespace std::chrono_literals;

// Records what reaches it; a request whose command is "hold" is served only once released.
class RecordingHandler : public svc::RequestHandler {
public:
    const char* ServerName() const override { return "testsvr"; }
    bool Handle(unsigned, const std::string&, const CKSMPParser& request, CKSMPParser& answer) override
    {
        const std::string command = request.GetCommand();
        Add("begin " + command);
        if (command == "hold") {
            std::unique_lock hold(m_lock);
            m_changed.wait_for(hold, 10s, [&] { return m_released; });
        }
        Add("end " + command);
        svc::StartAnswer(answer, ServerName(), request, command.c_str());
        answer.SetReturnInt(100);
        return true;
    }
    void Closed(unsigned) override { Add("closed"); }

    void Release()
    {
        std::lock_guard hold(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    // True once the event is recorded, waiting up to the limit.
    bool WaitFor(const std::string& event, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock hold(m_lock);
        return m_changed.wait_for(hold, limit, [&] {
            for (const std::string& e : m_events)
                if (e == event) return true;
            return false;
        });
    }
    std::vector<std::string> Events()
    {
        std::lock_guard hold(m_lock);
        return m_events;
    }

private:
    void Add(const std::string& event)
    {
        std::lock_guard hold(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    bool m_released = false;
};

class KsmpServerOrder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start(0)); }

    bool Send(nettest::RawPeer& peer, const char* command)
    {
        return peer.Send(CKSMPParser("CLIENT", "testsvr", command));
    }

    svc::WorkerPool workers;
    RecordingHandler handler;
    svc::KsmpServer server{handler, &workers};
};

TEST_F(KsmpServerOrder, TheNextRequestOfAConnectionWaitsForTheLast)
{
    nettest::RawPeer peer;
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(Send(peer, "hold"));
    ASSERT_TRUE(Send(peer, "next"));
    ASSERT_TRUE(handler.WaitFor("begin hold"));
    EXPECT_FALSE(handler.WaitFor("begin next", 200ms));
    handler.Release();
    CKSMPParser answer;
    ASSERT_TRUE(peer.Receive(answer));
    EXPECT_EQ("hold", answer.GetCommand());
    ASSERT_TRUE(peer.Receive(answer));
    EXPECT_EQ("next", answer.GetCommand());
    EXPECT_EQ((std::vector<std::string>{"begin hold", "end hold", "begin next", "end next"}), handler.Events());
}

TEST_F(KsmpServerOrder, TheEndOfAConnectionComesAfterItsLastRequest)
{
    nettest::RawPeer peer;
    ASSERT_TRUE(peer.Connect(server.Port()));
    ASSERT_TRUE(Send(peer, "hold"));
    ASSERT_TRUE(handler.WaitFor("begin hold"));
    peer.Close();
    EXPECT_FALSE(handler.WaitFor("closed", 200ms));
    handler.Release();
    ASSERT_TRUE(handler.WaitFor("closed"));
    EXPECT_EQ((std::vector<std::string>{"begin hold", "end hold", "closed"}), handler.Events());
}

}  // namespace
