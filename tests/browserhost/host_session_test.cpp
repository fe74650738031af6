// The host's answers: what reaches the component and what the extension gets back, over the
// framed stream as the browser drives it.
#include <gtest/gtest.h>

#include "browserhost/host_session.h"
#include "tests/browserhost/byte_stream.h"

namespace {

using autologin::BrowserLogin;

// Component() hands out a callback that records every origin it is asked about and returns
// whatever answer holds at that moment. Tests set answer first and then read asked to see exactly
// which requests reached the component.
class HostSessionTest : public ::testing::Test {
protected:
    browserhost::AskComponent Component()
    {
        // The callback captures this, so later changes to answer are seen, and it must not outlive
        // the fixture.
        return [this](const std::string& origin) {
            asked.push_back(origin);
            return answer;
        };
    }
    std::vector<std::string> asked;
    BrowserLogin answer;
};

TEST_F(HostSessionTest, AnswersEachStatusWithTheRequestsId)
{
    const struct {
        BrowserLogin::Status status;
        const char* userid;
        const char* passwd;
        const char* json;
    } cases[] = {
        {BrowserLogin::Status::kFound, "kim", "p\"w", R"({"id":7,"status":"found","userid":"kim","passwd":"p\"w"})"},
        {BrowserLogin::Status::kFound, "\xEA\xB9\x80", "", "{\"id\":7,\"status\":\"found\",\"userid\":\"\xEA\xB9\x80\",\"passwd\":\"\"}"},
        {BrowserLogin::Status::kNone, "", "", R"({"id":7,"status":"none"})"},
        {BrowserLogin::Status::kNotSignedIn, "", "", R"({"id":7,"status":"not signed in"})"},
    };
    for (const auto& c : cases) {
        answer = {c.status, c.userid, c.passwd};
        // Cleared for each case, so the check after it shows one ask per request.
        asked.clear();
        EXPECT_EQ(browserhost::AnswerRequest(R"({"id":7,"origin":"https://www.naver.com"})", Component()), c.json);
        EXPECT_EQ(asked, std::vector<std::string>{"https://www.naver.com"});
    }
}

// Requests with no id, a string id or a negative id are answered without an id. Requests with a
// valid id but a missing origin, or an origin other than a bare http(s)://host[:port] with a
// lowercase host, keep the id. The last request shows that a bracketed IPv6 host with a port is
// accepted.
TEST_F(HostSessionTest, RequestsThatAreNoneOfOursNeverReachTheComponent)
{
    answer = {BrowserLogin::Status::kFound, "kim", "pw"};
    const struct {
        const char* request;
        const char* json;
    } cases[] = {
        {"not json", R"({"status":"bad request"})"},
        {R"({"origin":"https://a.example"})", R"({"status":"bad request"})"},
        {R"({"id":"7","origin":"https://a.example"})", R"({"status":"bad request"})"},
        {R"({"id":-1,"origin":"https://a.example"})", R"({"status":"bad request"})"},
        {R"({"id":3})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"file://"})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"ftp://a.example"})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"chrome-extension://abc"})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"https://a.example/login"})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"https://user@a.example"})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"https://"})", R"({"id":3,"status":"bad request"})"},
        {R"({"id":3,"origin":"http://A.example"})", R"({"id":3,"status":"bad request"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(browserhost::AnswerRequest(c.request, Component()), c.json) << c.request;
    // Empty after the loop, so none of the twelve malformed requests reached the component.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(browserhost::AnswerRequest(R"({"id":3,"origin":"http://[::1]:8080"})", Component()),
              R"({"id":3,"status":"found","userid":"kim","passwd":"pw"})");
}

TEST_F(HostSessionTest, ServesRequestsInOrderUntilTheBrowserCloses)
{
    std::string input;
    // The "{}" in the middle gets a bad request without an id, and serving goes on to the third
    // frame. At clean end of input the status is 0.
    for (const char* request : {R"({"id":1,"origin":"http://a.example"})", "{}", R"({"id":2,"origin":"http://b.example"})"})
        input += *browserhost::FrameMessage(request);
    bytetest::ByteStream in(input);
    std::string output;
    const int status = browserhost::ServeBrowser(in.Reader(), [&](std::string_view bytes) {
        output.append(bytes);
        return true;
    }, Component());
    EXPECT_EQ(status, 0);
    // Only the two well-formed requests are asked, in the order they came.
    EXPECT_EQ(asked, (std::vector<std::string>{"http://a.example", "http://b.example"}));
    EXPECT_EQ(output, *browserhost::FrameMessage(R"({"id":1,"status":"none"})") +
                          *browserhost::FrameMessage(R"({"status":"bad request"})") +
                          *browserhost::FrameMessage(R"({"id":2,"status":"none"})"));
}

// The first frame is answered, so there is exactly one write. The next header then declares a body
// over the limit, and serving ends with status 1 without answering it.
TEST_F(HostSessionTest, EndsWithoutAnAnswerOnAFrameOverTheLimitOrABrokenOutput)
{
    std::string input = *browserhost::FrameMessage(R"({"id":1,"origin":"http://a.example"})");
    input += std::string("\x01\x00\x10\x00", 4);  // 1 MiB + 1
    bytetest::ByteStream in(input);
    int writes = 0;
    EXPECT_EQ(browserhost::ServeBrowser(in.Reader(), [&](std::string_view) { return ++writes, true; }, Component()), 1);
    EXPECT_EQ(writes, 1);

    bytetest::ByteStream again(*browserhost::FrameMessage(R"({"id":1,"origin":"http://a.example"})") +
                               *browserhost::FrameMessage(R"({"id":2,"origin":"http://a.example"})"));
    asked.clear();
    // A writer that fails on the first answer stops serving before the second request is read, so
    // asked holds one origin.
    EXPECT_EQ(browserhost::ServeBrowser(again.Reader(), [](std::string_view) { return false; }, Component()), 1);
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
