// The protocol socket: the KSMP wire frame on top of the socket base, with a record per
// connection, check-alive supervision on a thread of its own, and a close type and close error
// reported for every connection that ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/server_sock.h"
#include "protocol/zoksmp_api.h"

class CKSMPParser;

// The OnKS events arrive on worker threads: receipt, opening and closing on the connection's
// own thread, listen events on the listen thread. A class that overrides them calls
// DestroySocket in its destructor.
class ZOKSMP_API CKSMPSocketThread : public CServerSock {
public:
    // The largest payload received: the base's receive buffer less the header.
    static constexpr int kMaxPayload = kReceiveBufferSize - 8;

    // Stages this class records besides the base's.
    enum : int { kStageCheckAlive = 10, kStageSend = 106 };

    CKSMPSocketThread();
    ~CKSMPSocketThread() override;

    void OnListenStarted() override;
    void OnListenSockError(int stage, int error) override;
    void OnListenEnded() override;
    void* OnListenAccepted(unsigned id) override;
    void OnSocketOpened(unsigned id, void* user) override;
    int OnDataReceived(unsigned id, char* buf, int count, void* user) override;
    void OnAllDataSent(unsigned id, void* user) override;
    void OnErrorSocket(unsigned id, int stage, int error, void* user) override;
    void OnSocketClosed(unsigned id, void* user) override;

    virtual void OnKSListenStarted();
    virtual void OnKSListenError(int error);
    virtual void OnKSListenEnded();
    virtual void* OnKSListenAccepted(unsigned id);
    virtual void OnKSSocketOpened(unsigned id, void* app);
    // The payload is decoded and valid only during the call.
    virtual void OnKSDataReceived(unsigned id, char* payload, int length, void* app);
    virtual void OnKSAllDataSent(unsigned id, void* app);
    virtual void OnKSSocketClosed(unsigned id, int closeType, int closeError, void* app);

    unsigned ConnectHost(const char* dottedIp, std::uint16_t port, void* app);
    unsigned ConnectHost(std::uint32_t ipNetworkOrder, std::uint16_t port, void* app);
    // Connects, sends one message frame (waiting for the connection) and, when closeAfterSend is
    // set, asks the peer to close. The id, or 0 when connecting or sending failed.
    unsigned ConnectAndSendSocket(const char* dottedIp, std::uint16_t port, const char* data, int length,
                                  int closeAfterSend, void* app);
    unsigned ConnectAndSendSocket(std::uint32_t ipNetworkOrder, std::uint16_t port, const char* data, int length,
                                  int closeAfterSend, void* app);
    unsigned ConnectAndSendSocket(const char* dottedIp, std::uint16_t port, CKSMPParser* message,
                                  int closeAfterSend, void* app);
    unsigned ConnectAndSendSocket(std::uint32_t ipNetworkOrder, std::uint16_t port, CKSMPParser* message,
                                  int closeAfterSend, void* app);

    // One message frame; 1 when sent, else 0 and the connection is closed. The wait flag is
    // the socket window's (send now or queue); here every send already waits until the bytes
    // are out (up to 3 s for a connection still connecting), so it changes nothing.
    int SendSocket(unsigned id, const char* data, int length, int wait = 0);
    // The message's text form with its NUL as one message frame.
    int SendSocket(unsigned id, CKSMPParser* message, int wait = 0);
    int SendStream(unsigned id, const char* data, int length, int wait = 0);
    int SendCheckAlive(unsigned id);
    int SendCheckAliveAck(unsigned id);
    int SendClose(unsigned id);
    // Asks the peer to close (a close frame); the connection ends when the peer closes it. Always
    // graceful: the flag is kept for callers written against the socket window, and a local
    // close at once is the base's DisconnectHost.
    void DisconnectHost(unsigned id, int graceful = 1);

    // Waits up to timeLimitMs for the next message frame with a payload and parses it into
    // message instead of reporting it through OnKSDataReceived: 1 received, 0 time limit,
    // -1 connection not established within 10 s, ended, or another RecvSocket already waiting.
    // A time limit of 0 only tells whether another call is waiting (-1) or not (0).
    int RecvSocket(unsigned id, CKSMPParser* message, int timeLimitMs);
    // The application pointer of the connection, or null.
    void* GetUserData(unsigned id);

    int ListenStart(std::uint16_t port, int extraAcceptThreads);
    // Passes 1 to the base, whatever the flag (the base does not use it either).
    int ListenStop(int unusedFlag = 1);
    int IsListenActive();
    void DestroySocket();

    static int GetCloseTypeString(int closeType, std::string& out);
    static int GetCloseErrorString(int closeError, std::string& out);

protected:
    // Check-alive supervision, in milliseconds of CurrentTick. The defaults are the real ones.
    struct SupervisionTimings {
        int passIntervalMs = 1000;  // how often the records are looked at
        int idleBeforeProbeMs = 30000;
        int answerWaitMs = 10000;
        int missedAnswersLimit = 3;  // one more unanswered probe closes the connection
    };
    void SetSupervisionTimings(const SupervisionTimings& timings);
    // Milliseconds of a monotonic clock; tests replace it.
    virtual std::uint64_t CurrentTick();
    // One supervision pass, as the supervision thread runs it.
    void SupervisionPass();

private:
    struct Impl;
    struct Record;
    Record* newKSUserParam(void* app);
    void deleteKSUserParam(Record* record);
    void TimerProc();
    static void _TimerProc(void* self);
    int SendFrame(unsigned id, std::uint8_t kind, std::uint8_t subKind, const char* data, int length);
    void RecordError(unsigned id, int stage, int error);
    void Touch(unsigned id);
    // The record of the connection whose received data this thread is delivering, when that
    // connection is id: found without the lock.
    Record* DeliveringRecord(unsigned id) const;
    // A decoded payload to the waiting RecvSocket call or to OnKSDataReceived.
    void Deliver(unsigned id, char* payload, int length);

    std::unique_ptr<Impl> m_ks;
};
