// IKSMPSocketWnd: the operations of a client socket window, in their fixed order, so that any
// object of the process can reach a connection through the window that owns it.
#pragma once

#include <cstdint>
#include <string>

class CKSMPParser;

class IKSMPSocketWnd {
public:
    virtual int DestroySocket() = 0;
    virtual int IsListenActive() = 0;
    virtual int ListenStart(std::uint16_t port) = 0;
    virtual int ListenStop() = 0;
    // Address in network byte order. Result: the socket id, or 0.
    virtual unsigned ConnectHost(std::uint32_t address, std::uint16_t port, void* user) = 0;
    virtual unsigned ConnectHost(const char* address, std::uint16_t port, void* user) = 0;
    virtual unsigned ConnectAndSendSocket(std::uint32_t address, std::uint16_t port, CKSMPParser* message,
                                          int closeAfter, void* user) = 0;
    virtual unsigned ConnectAndSendSocket(const char* address, std::uint16_t port, CKSMPParser* message,
                                          int closeAfter, void* user) = 0;
    virtual unsigned ConnectAndSendSocket(std::uint32_t address, std::uint16_t port, const char* bytes, int length,
                                          int closeAfter, void* user) = 0;
    virtual unsigned ConnectAndSendSocket(const char* address, std::uint16_t port, const char* bytes, int length,
                                          int closeAfter, void* user) = 0;
    virtual int DisconnectHost(unsigned socketId, int graceful) = 0;
    virtual int SendSocket(unsigned socketId, CKSMPParser* message, int wait) = 0;
    virtual int SendSocket(unsigned socketId, const char* bytes, int length, int wait) = 0;
    virtual int SendStream(unsigned socketId, const char* bytes, int length, int wait) = 0;
    virtual int GetCloseTypeString(int closeType, std::string& out) = 0;
    virtual int GetCloseErrorString(int closeError, std::string& out) = 0;
    virtual void* GetUserData(unsigned socketId) = 0;

protected:
    ~IKSMPSocketWnd() = default;
};
