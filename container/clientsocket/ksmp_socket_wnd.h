// CKSMPSocketWnd: TCP connections owned by a window of the user-interface thread. Winsock
// events arrive as window messages (WSAAsyncSelect); frames go out and come in as KSMP wire
// frames; every connection that ends is reported once with a close type and close error.
// A subclass turns the eight events into whatever its owner needs (client_socket.h,
// local_socket_bridge.h) and must destroy the window in its own destructor, so that the
// window-destroyed reports still reach it.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/handle.h"
#include "framework/window.h"
#include "protocol/ksmp_socket_wnd_interface.h"

namespace ksmp {
struct SocketConnection;
}

class CKSMPSocketWnd : public fw::Window, public IKSMPSocketWnd {
public:
    static constexpr UINT kSocketEventMessage = 35024;
    static constexpr UINT kCloseNowMessage = 35025;
    static constexpr UINT kAllDataSentMessage = 35026;
    static constexpr UINT kSendErrorMessage = 35027;
    static constexpr UINT_PTR kSupervisionTimerId = 34000;

    // Milliseconds of the system tick count; tests replace it to run the timer rules at will.
    using TickSource = std::function<std::uint32_t()>;

    CKSMPSocketWnd();
    ~CKSMPSocketWnd() override;

    // A hidden window on the calling thread: a top-level frame window when frame is set,
    // else a message-only window.
    bool CreateSocketWindow(const char* title, bool frame);
    void SetTickSource(TickSource ticks);

    int DestroySocket() override;
    int IsListenActive() override;
    int ListenStart(std::uint16_t port) override;
    int ListenStop() override;
    unsigned ConnectHost(std::uint32_t address, std::uint16_t port, void* user) override;
    unsigned ConnectHost(const char* address, std::uint16_t port, void* user) override;
    unsigned ConnectAndSendSocket(std::uint32_t address, std::uint16_t port, CKSMPParser* message, int closeAfter,
                                  void* user) override;
    unsigned ConnectAndSendSocket(const char* address, std::uint16_t port, CKSMPParser* message, int closeAfter,
                                  void* user) override;
    unsigned ConnectAndSendSocket(std::uint32_t address, std::uint16_t port, const char* bytes, int length,
                                  int closeAfter, void* user) override;
    unsigned ConnectAndSendSocket(const char* address, std::uint16_t port, const char* bytes, int length,
                                  int closeAfter, void* user) override;
    int DisconnectHost(unsigned socketId, int graceful) override;
    int SendSocket(unsigned socketId, CKSMPParser* message, int wait) override;
    int SendSocket(unsigned socketId, const char* bytes, int length, int wait) override;
    int SendStream(unsigned socketId, const char* bytes, int length, int wait) override;
    int GetCloseTypeString(int closeType, std::string& out) override;
    int GetCloseErrorString(int closeError, std::string& out) override;
    void* GetUserData(unsigned socketId) override;

    // Events, on the user-interface thread.
    virtual void OnListenStarted() {}
    virtual void OnListenSockError(int /*error*/) {}
    virtual void OnListenEnded() {}
    virtual void* OnListenAccepted(unsigned /*socketId*/) { return nullptr; }
    virtual void OnSocketOpened(unsigned /*socketId*/, void* /*user*/) {}
    virtual void OnDataReceived(unsigned /*socketId*/, const char* /*payload*/, int /*length*/, void* /*user*/) {}
    virtual void OnAllDataSent(unsigned /*socketId*/, void* /*user*/) {}
    virtual void OnSocketClosed(unsigned /*socketId*/, int /*closeType*/, int /*closeError*/, void* /*user*/) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The one place bytes leave for the peer (Winsock's send: bytes taken, or SOCKET_ERROR with
    // the error set). Tests stand in the refusals of a Windows stack that Wine does not make.
    virtual int SendOnSocket(SOCKET socket, const char* bytes, int length);

private:
    using ConnectionPtr = std::shared_ptr<ksmp::SocketConnection>;

    std::uint32_t Now() const;
    ConnectionPtr Find(unsigned socketId) const;
    bool IsCurrent(const ConnectionPtr& connection) const;

    // Sending (ksmp_socket_send_win.cpp).
    int QueueAndSend(unsigned socketId, std::uint8_t subKind, const char* bytes, int length, int wait);
    bool QueueFrame(ksmp::SocketConnection& connection, std::uint8_t kind, std::uint8_t subKind, const char* bytes,
                    std::size_t length);
    int Flush(const ConnectionPtr& connection, bool wait, bool quiet);
    // A tentative flush leaves a refused send to the connection's next write notice.
    int FlushNow(const ConnectionPtr& connection, bool quiet, bool tentative = false);
    // Sends what a connection still connecting has queued when its connect has in fact completed.
    void SendIfConnected(const ConnectionPtr& connection);
    int FlushWaiting(const ConnectionPtr& connection, bool quiet);
    void PostSendError(const ksmp::SocketConnection& connection, int eventCode, int error);
    void DropQueuedWriteNotice(SOCKET socket);

    // Events (ksmp_socket_events_win.cpp).
    void OnSocketEvent(WPARAM socket, LPARAM event);
    void AcceptConnection();
    // Reports the connection open; its first write or read notice does.
    void Open(const ConnectionPtr& connection);
    void ReadAndConsume(const ConnectionPtr& connection);
    void ConsumeFrames(const ConnectionPtr& connection);
    void OnCloseNow(unsigned socketId, std::uint64_t serial);
    void OnAllDataSentNotice(unsigned socketId, std::uint64_t serial);
    void OnSendErrorNotice(LPARAM block);
    void OnSupervisionTimer();
    // Removes the connection and reports it by the close table (CloseWith) or as given (Report).
    void CloseWith(const ConnectionPtr& connection, int eventCode, int error);
    void Report(const ConnectionPtr& connection, int closeType, int closeError);
    void Release(const ConnectionPtr& connection);

    std::map<unsigned, ConnectionPtr> m_connections;
    fw::UniqueSocket m_listenSocket;
    const unsigned char* m_frameTable;
    TickSource m_ticks;
    std::uint64_t m_nextSerial = 1;
};
