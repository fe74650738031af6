// The socket base of the protocol library: TCP connections over IPv4 named by socket ids of its
// own, one thread per connection, and every happening reported through virtual events that a
// derived class overrides.
#pragma once

#include <cstdint>
#include <memory>

#include "protocol/zoksmp_api.h"

// Events of a connection run on its own thread (OnAllDataSent on the sender's); listen events on
// the listen thread. A class that overrides the events must call DestroySocket in its own
// destructor, so that no event reaches it half destroyed. DestroySocket must not be called from
// inside an event.
class ZOKSMP_API CServerSock {
public:
    static constexpr int kSlotCount = 2000;  // slot 0 is never used: 1999 connections
    static constexpr int kReceiveBufferSize = 409600;
    static constexpr int kListenBacklog = 20;

    // Stage codes of OnListenSockError and OnErrorSocket.
    enum Stage : int {
        kStageReset = 0,
        kStageListenSocket = 100,
        kStageListenBind = 101,
        kStageListenListen = 102,
        kStageReceive = 105,
        kStageConnect = 110,
    };

    CServerSock();
    virtual ~CServerSock();
    CServerSock(const CServerSock&) = delete;
    CServerSock& operator=(const CServerSock&) = delete;

    virtual void OnListenStarted();
    virtual void OnListenSockError(int stage, int error);
    virtual void OnListenEnded();
    virtual void* OnListenAccepted(unsigned id);
    virtual void OnSocketOpened(unsigned id, void* user);
    // Returns how many bytes from the front of buf were consumed; the rest stays for the next call.
    virtual int OnDataReceived(unsigned id, char* buf, int count, void* user);
    virtual void OnAllDataSent(unsigned id, void* user);
    virtual void OnErrorSocket(unsigned id, int stage, int error, void* user);
    virtual void OnSocketClosed(unsigned id, void* user);

    // Port 0 binds an ephemeral port; GetListenPort gives the bound one once ListenStart returned.
    int ListenStart(std::uint16_t port, int extraAcceptThreads);
    // The flag is kept for the callers that pass one (the protocol socket passes 1); stopping
    // has no variants: the listening socket is closed and the accept loops end.
    int ListenStop(int unusedFlag);
    int IsListenActive();
    std::uint16_t GetListenPort();

    // A socket id, or 0; the connection completes on its own thread.
    unsigned ConnectHost(const char* dottedIp, std::uint16_t port, void* user);
    unsigned ConnectHost(std::uint32_t ipNetworkOrder, std::uint16_t port, void* user);
    int SendSocket(unsigned id, const char* data, int length);
    // Always a local close at once: the base has no close frame to send, so the graceful flag
    // that callers pass (as to the socket window) changes nothing.
    void DisconnectHost(unsigned id, int graceful);
    // Closes every connection. The flag is kept for callers that pass one; there is only one way.
    int ResetConnection(int unusedFlag);
    void DestroySocket();
    int IsSocket(unsigned id);
    std::intptr_t GetRealSock(unsigned id);
    void* GetUserData(unsigned id);

protected:
    // Waits and limits in milliseconds. Tests shorten them; the defaults are the real ones.
    struct Timings {
        int firstDataWaitMs = 5000;   // an accepted connection that sends nothing is dropped
        int connectedWaitMs = 3000;   // SendSocket on an outgoing connection still connecting
        int sendStallLimitMs = 30000; // a peer that takes no byte for this long fails the send
    };
    void SetTimings(const Timings& timings);
    Timings GetTimings() const;

    // Readiness of a socket: 1 ready, 0 timed out, -1 failure or socket 0; 0 ms waits without limit.
    int SelectDataReceived(std::intptr_t sock, int timeoutMs);
    int SelectDataWritable(std::intptr_t sock, int timeoutMs);
    // SendSocket without its close on failure: 1 sent, 0 the id is not valid, -1 sending failed
    // (and the connection is closed only when closeOnFailure is set).
    int SendBytes(unsigned id, const char* data, int length, bool closeOnFailure);
    // Slots in use: connections accepted or started and not yet released (a slot is released
    // after its close report). Tests wait on it.
    int ConnectionCount() const;
    // Slot index or -1.
    int AllocSockData(std::intptr_t sock);
    void FreeSockData(int index);
    // 1 once the connection is established (accepted ones at once), 0 when waitMs passed first,
    // -1 when the id is not valid or connecting failed.
    int WaitConnected(unsigned id, int waitMs);

    void ListenProc();
    void SubListenProc();
    void SocketThread(void* start);
    static void _ListenProc(void* self);
    static void _SubListenProc(void* self);
    static void _SocketThread(void* start);

private:
    struct Impl;
    void AcceptLoop();
    bool StartConnection(int index, std::intptr_t sock, std::uint32_t ip, std::uint16_t port, void* user,
                         bool accepted);
    void* ReportAccept(int index, unsigned id);
    bool WaitFirstData(int index, std::intptr_t sock);
    bool ConnectOutgoing(int index, std::intptr_t sock, std::uint32_t ip, std::uint16_t port, int& error);
    void ReceiveLoop(int index, unsigned id, std::intptr_t sock, void* user);
    // stage < 0: no OnErrorSocket; closeReport false: the connection never opened and ends silently.
    void EndConnection(int index, unsigned id, std::intptr_t sock, void* user, int stage, int error, bool closeReport);

    std::unique_ptr<Impl> m_impl;
};
