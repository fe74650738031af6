// The native Chromium driver seen from Wine (see chromium_driver_win.h).
#include "tests/browserhost/chromium_driver_win.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "browserhost/native_messaging.h"
#include "tests/support/message_pump_win.h"

namespace chromiumtest {
namespace {

// Splits a line on tabs into fields, always returning at least one, so callers may read f[0] even
// for an empty line. A backslash takes the next character literally, except that \t and \n become
// a tab and a newline; a trailing lone backslash stays as itself. For example, "input\tnote\\tx"
// gives ["input", "note<TAB>x"].
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            fields.emplace_back();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

// Each line is one record whose first field names its kind. Unknown kinds and lines with too few
// fields are skipped rather than failing the answer.
Answer ParseAnswer(const std::string& text)
{
    Answer answer;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Fields(line);
        // An "input" record attaches to the most recent "frame", and one arriving before any frame
        // is dropped. An "ms" value of "none" is stored as -1.0.
        if (f[0] == "error" && f.size() > 1) answer.error = f[1];
        else if (f[0] == "complete" && f.size() > 1) answer.complete = f[1] == "1";
        else if (f[0] == "frame" && f.size() > 2) answer.frames.push_back({f[1], f[2], {}});
        else if (f[0] == "input" && f.size() > 3 && !answer.frames.empty()) answer.frames.back().inputs.push_back({f[1], f[2], f[3]});
        else if (f[0] == "exception" && f.size() > 1) answer.exceptions.push_back(f[1]);
        else if (f[0] == "ms" && f.size() > 1) answer.ms.push_back(f[1] == "none" ? -1.0 : std::atof(f[1].c_str()));
    }
    return answer;
}

std::string ReadAll(const std::string& path)
{
    // A missing or unreadable file yields an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string Frame::ValueOf(const std::string& name) const
{
    for (const Input& input : inputs)
        if (input.name == name) return input.value;
    return "<none>";
}

const Frame* Answer::FrameAt(const std::string& urlPrefix) const
{
    // rfind with position 0 is a starts-with test, and the first matching frame wins.
    for (const Frame& frame : frames)
        if (frame.url.rfind(urlPrefix, 0) == 0) return &frame;
    return nullptr;
}

ChromiumDriver::ChromiumDriver(bool withExtension, const std::string& hostExe)
{
    const std::string source = KELVARA_SOURCE_DIR;
    std::string command = "python3 " + native::Quote(source + "/tests/browserhost/chromium_driver.py") +
                          " --commands " + native::Quote(m_folder.Linux()) +
                          " --extension " + native::Quote(source + "/browserhost/extension") +
                          " --extension-id hfcnhpjokpcbblkfligfghckhfiaogoo" +
                          " --host-exe " + native::Quote(hostExe.empty() ? std::string(KELVARA_BROWSER_HOST_EXE) : hostExe) +
                          " --host-manifest " + native::Quote(source + "/browserhost/com.kelvara.browser_host.json") +
                          " --pages " + native::Quote(source + "/tests/autologin/browser_pages") +
                          " --pages " + native::Quote(source + "/tests/browserhost/pages");
    // Without this flag the browser is launched without the extension.
    if (!withExtension) command += " --no-extension";
    // Wine hands its environment to Linux programs; the prefix is named again so that the host
    // certainly runs in this one.
    char prefix[MAX_PATH] = {};
    if (GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH) > 0)
        command = "WINEPREFIX=" + native::Quote(prefix) + " " + command;
    // The driver's stderr goes to driver.log, which is appended to any start error below.
    command += " 2>" + native::Quote(m_folder.Linux() + "/driver.log");
    m_pid = native::Start(command);
    // Waits up to 60 s for res-0, the driver's own ready report, which needs no command file.
    const Answer ready = Command("", 60000);
    // A zero pid means the process never started. Otherwise any error in the ready report becomes
    // the start error.
    m_startError = m_pid == 0 ? "the driver did not start" : ready.error;
    if (!m_startError.empty()) m_startError += "\n" + ReadAll(m_folder.Wine() + "\\driver.log");
}

ChromiumDriver::~ChromiumDriver()
{
    if (m_pid == 0) return;
    // The quit command is sent only to a driver that started cleanly; the process is stopped in
    // either case.
    if (m_startError.empty()) Command(R"({"op":"quit"})", 20000);
    native::Stop(m_pid);
}

Answer ChromiumDriver::Open(const std::string& url, unsigned limitMs)
{
    // The wait gives 10 s beyond the page's own limit.
    return Command(R"({"op":"open","url":)" + browserhost::JsonString(url) + R"(,"limit_ms":)" + std::to_string(limitMs) + "}",
                   limitMs + 10000);
}

Answer ChromiumDriver::Bench(const std::string& url, int loads, int fields, unsigned limitMs)
{
    // The wait grows with the load count. For example, 3 loads with a 5000 ms limit wait 3 × 6000
    // + 10000 = 28000 ms.
    return Command(R"({"op":"bench","url":)" + browserhost::JsonString(url) + R"(,"loads":)" + std::to_string(loads) +
                       R"(,"fields":)" + std::to_string(fields) + R"(,"limit_ms":)" + std::to_string(limitMs) + "}",
                   loads * (limitMs + 1000) + 10000);
}

Answer ChromiumDriver::Command(const std::string& json, unsigned waitMs)
{
    // Command 0 is the driver's own report that the browser is up.
    const int number = m_number++;
    const std::string folder = m_folder.Wine();
    if (number > 0) {
        // The command is written under a .part name and then renamed, so the .json name appears
        // only once its content is complete.
        const std::string part = folder + "\\cmd-" + std::to_string(number) + ".part";
        std::ofstream(part, std::ios::binary) << json;
        MoveFileA(part.c_str(), (folder + "\\cmd-" + std::to_string(number) + ".json").c_str());
    }
    const std::string result = folder + "\\res-" + std::to_string(number) + ".txt";
    // Polls for the result file while pumping messages. If it is still absent when waitMs runs
    // out, the answer carries only "no answer".
    if (!wintest::PumpUntil([&] { return GetFileAttributesA(result.c_str()) != INVALID_FILE_ATTRIBUTES; },
                            std::chrono::milliseconds(waitMs))) {
        Answer late;
        late.error = "no answer";
        return late;
    }
    return ParseAnswer(ReadAll(result));
}

}  // namespace chromiumtest
