// The component's pipe for the browser host (see browser_pipe_server.h).
#include "autologin/browser_pipe_server.h"

#include <sddl.h>

#include <list>

#include "autologin/browser_lookup.h"
#include "autologin/browser_pipe_name.h"

namespace autologin {
namespace {

constexpr UINT kRequestMessage = WM_APP + 1;
// A host keeps its connection for the browser session; one that says nothing for this long is
// dropped (it connects again with its next question), so that idle or stuck clients do not pile up.
constexpr DWORD kClientSilenceMs = 30000;
// Browsers of one user at a time (Chrome, Edge, Chromium, each maybe with several profiles).
constexpr std::size_t kMaxConversations = 8;

using File = fw::Unique<fw::FileHandlePolicy>;
using Event = fw::Unique<fw::KernelHandlePolicy>;

std::wstring Widen(const std::string& text, UINT codePage)
{
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Utf8FromCp949(const std::string& text)
{
    const std::wstring wide = Widen(text, 949);
    if (wide.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Waits for an overlapped operation or the stop event. True when the operation ended (its
// result then in transferred and the return of GetOverlappedResult); false when the server
// stops or the time ran out, with the operation cancelled.
bool Await(HANDLE file, OVERLAPPED& overlapped, HANDLE stop, DWORD timeoutMs, DWORD& transferred, BOOL& ok)
{
    const HANDLE events[] = {overlapped.hEvent, stop};
    if (WaitForMultipleObjects(2, events, FALSE, timeoutMs) != WAIT_OBJECT_0) {
        CancelIo(file);
        GetOverlappedResult(file, &overlapped, &transferred, TRUE);
        return false;
    }
    ok = GetOverlappedResult(file, &overlapped, &transferred, FALSE);
    return true;
}

// The file's identity (volume and index): the same program however its path is spelt.
bool FileIdentity(const wchar_t* path, BY_HANDLE_FILE_INFORMATION& info)
{
    File file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && GetFileInformationByHandle(file.get(), &info);
}

}  // namespace

struct BrowserPipeServer::Request {
    std::string origin;
    std::string answer;
    Event done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

std::wstring BrowserPipeServer::InstalledHostPath()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&BrowserPipeServer::InstalledHostPath), &module))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    std::wstring folder(path, length);
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + L"KelvaraBrowserHost.exe";
}

BrowserPipeServer::BrowserPipeServer(std::wstring hostPath) : m_hostPath(std::move(hostPath)) {}

BrowserPipeServer::~BrowserPipeServer() { Stop(); }

bool BrowserPipeServer::Start()
{
    if (Running()) return true;
    m_pipeName = BrowserPipeName();
    const std::string sid = CurrentUserSid();
    if (m_pipeName.empty() || sid.empty()) return false;
    // One access entry, for the user, and no inherited ones.
    const std::string sddl = "O:" + sid + "D:P(A;;GA;;;" + sid + ")";
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
            sddl.c_str(), SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(m_descriptor.put()), nullptr))
        return false;
    // When another program already holds the name this fails rather than sharing it. Wine lets
    // a second first instance through, so the name is also asked for a server first.
    if (WaitNamedPipeA(m_pipeName.c_str(), 1) || GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    File pipe = NewInstance(true);
    if (!pipe) return false;
    m_stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_stop || (!IsAlive() && !CreateMessageOnly("BrowserPipeServer"))) return false;
    try {
        m_thread = std::thread([this, first = std::move(pipe)]() mutable noexcept { Serve(std::move(first)); });
    } catch (...) {
        return false;
    }
    return true;
}

File BrowserPipeServer::NewInstance(bool first) noexcept
{
    SECURITY_ATTRIBUTES attributes{sizeof attributes, m_descriptor.get(), FALSE};
    return File(CreateNamedPipeA(m_pipeName.c_str(),
                                 PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                 PIPE_UNLIMITED_INSTANCES, kMaxPipeAnswerBytes, kMaxPipeRequestBytes, 0, &attributes));
}

void BrowserPipeServer::Stop() noexcept
{
    if (m_stop) SetEvent(m_stop.get());
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void BrowserPipeServer::Serve(File pipe) noexcept
{
    // Each host that passes the check gets a thread of its own for its kept connection.
    struct Conversation {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    std::list<Conversation> conversations;
    const auto reap = [&conversations] {
        for (auto it = conversations.begin(); it != conversations.end();) {
            if (!it->finished) {
                ++it;
                continue;
            }
            it->thread.join();
            it = conversations.erase(it);
        }
    };
    Event connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    while (pipe && connected) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = connected.get();
        ResetEvent(connected.get());
        bool isConnected = false;
        if (ConnectNamedPipe(pipe.get(), &overlapped)) {
            isConnected = true;
        } else if (GetLastError() == ERROR_PIPE_CONNECTED) {
            isConnected = true;
        } else if (GetLastError() == ERROR_IO_PENDING) {
            DWORD transferred = 0;
            BOOL ok = FALSE;
            if (!Await(pipe.get(), overlapped, m_stop.get(), INFINITE, transferred, ok)) break;
            isConnected = ok != FALSE;
        }
        // The next instance exists before this one is handed on, so the name is never free for
        // another program to take.
        File next = NewInstance(false);
        reap();
        if (isConnected) {
            if (!IsHostProcess(pipe.get())) {
                ++m_refused;
                DisconnectNamedPipe(pipe.get());
            } else if (conversations.size() < kMaxConversations) {
                Conversation& conversation = conversations.emplace_back();
                try {
                    conversation.thread = std::thread([this, &conversation, client = std::move(pipe)]() noexcept {
                        Converse(client.get());
                        DisconnectNamedPipe(client.get());
                        conversation.finished = true;
                    });
                } catch (...) {
                    conversations.pop_back();
                }
            }
        }
        if (WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0) break;
        pipe = std::move(next);
    }
    // Each conversation ends at the stop event.
    for (Conversation& conversation : conversations) conversation.thread.join();
}

void BrowserPipeServer::Converse(HANDLE pipe) noexcept
{
    Event ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready) return;
    std::string request(kMaxPipeRequestBytes, '\0');
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = ready.get();
        ResetEvent(ready.get());
        DWORD transferred = 0;
        BOOL ok = ReadFile(pipe, request.data(), static_cast<DWORD>(request.size()), &transferred, &overlapped);
        if (!ok && GetLastError() != ERROR_IO_PENDING) return;  // closed by the client, or over the limit
        if (!ok && !Await(pipe, overlapped, m_stop.get(), kClientSilenceMs, transferred, ok)) return;
        if (!ok) return;
        std::string answer;
        if (!AskUiThread(request.substr(0, transferred), answer)) return;
        ResetEvent(ready.get());
        overlapped = {};
        overlapped.hEvent = ready.get();
        ok = WriteFile(pipe, answer.data(), static_cast<DWORD>(answer.size()), &transferred, &overlapped);
        if (!ok && GetLastError() != ERROR_IO_PENDING) return;
        if (!ok && !Await(pipe, overlapped, m_stop.get(), kClientSilenceMs, transferred, ok)) return;
        if (!ok || transferred != answer.size()) return;
    }
}

bool BrowserPipeServer::IsHostProcess(HANDLE pipe) const noexcept
{
    ULONG pid = 0;
    if (!GetNamedPipeClientProcessId(pipe, &pid)) return false;
    fw::Unique<fw::KernelHandlePolicy> process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    wchar_t image[MAX_PATH * 2];
    DWORD length = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process.get(), 0, image, &length)) return false;
    BY_HANDLE_FILE_INFORMATION client{}, host{};
    if (!FileIdentity(image, client) || !FileIdentity(m_hostPath.c_str(), host)) return false;
    return client.dwVolumeSerialNumber == host.dwVolumeSerialNumber && client.nFileIndexHigh == host.nFileIndexHigh &&
           client.nFileIndexLow == host.nFileIndexLow;
}

bool BrowserPipeServer::AskUiThread(const std::string& origin, std::string& answer) noexcept
{
    std::shared_ptr<Request> request;
    try {
        request = std::make_shared<Request>();
        request->origin = origin;
        std::lock_guard lock(m_mutex);
        m_queue.push_back(request);
    } catch (...) {
        return false;
    }
    if (!request->done || !PostMessageW(Hwnd(), kRequestMessage, 0, 0)) return false;
    const HANDLE events[] = {request->done.get(), m_stop.get()};
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
    answer = std::move(request->answer);
    return true;
}

LRESULT BrowserPipeServer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kRequestMessage) return Default(message, wParam, lParam);
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) break;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Stopped between the post and now: the answer would go to a signed-out user's browser.
        if (WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0) break;
        try {
            request->answer = EncodeBrowserLogin(LookUp(request->origin));
        } catch (...) {
            request->answer = EncodeBrowserLogin({});
        }
        SetEvent(request->done.get());
    }
    return 0;
}

BrowserLogin BrowserPipeServer::LookUp(const std::string& origin)
{
    BrowserLogin answer;
    const bool web = origin.rfind("http://", 0) == 0 || origin.rfind("https://", 0) == 0;
    StoredLogin login;
    if (!web || !FindLoginForAddress(origin, BusDomainLookup(m_sender), login) || login.userid.empty()) return answer;
    answer.status = BrowserLogin::Status::kFound;
    answer.userid = Utf8FromCp949(login.userid);
    answer.passwd = Utf8FromCp949(login.passwd);
    return answer;
}

}  // namespace autologin
