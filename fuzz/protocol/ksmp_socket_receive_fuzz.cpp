// The protocol socket's receiving side over arbitrary bytes in arbitrary pieces, fed the way the
// connection thread feeds it: whatever it leaves unconsumed stays at the front of the buffer.
// It must never report more than it was given, never a payload beyond the buffer, and stop at
// the first broken frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "protocol/ksmp_socket_thread.h"

namespace {

class Receiver : public CKSMPSocketThread {
public:
    void OnKSDataReceived(unsigned, char* payload, int length, void*) override
    {
        if (length < 0 || length > kMaxPayload) std::abort();
        unsigned sum = 0;
        for (int i = 0; i < length; ++i) sum += static_cast<unsigned char>(payload[i]);
        asm volatile("" : : "r"(sum));
        delivered += length;
    }
    void OnErrorSocket(unsigned id, int stage, int error, void* user) override
    {
        broken = true;
        CKSMPSocketThread::OnErrorSocket(id, stage, error, user);
    }
    long long delivered = 0;
    bool broken = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Receiver receiver;  // one supervision thread for the whole run
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 200;
    ++data;
    --size;
    constexpr unsigned kId = 1;  // no real connection: the answers it sends are refused
    void* record = receiver.OnListenAccepted(kId);
    receiver.delivered = 0;
    receiver.broken = false;
    static const std::unique_ptr<char[]> buffer(new char[CServerSock::kReceiveBufferSize]);
    int count = 0;
    for (std::size_t at = 0; at < size && !receiver.broken; at += piece) {
        int n = static_cast<int>(size - at < piece ? size - at : piece);
        if (n > CServerSock::kReceiveBufferSize - count) n = CServerSock::kReceiveBufferSize - count;
        if (n == 0) break;  // a full buffer ends the connection
        std::memcpy(buffer.get() + count, data + at, static_cast<std::size_t>(n));
        count += n;
        const int used = receiver.OnDataReceived(kId, buffer.get(), count, record);
        if (used < 0 || used > count) std::abort();
        std::memmove(buffer.get(), buffer.get() + used, static_cast<std::size_t>(count - used));
        count -= used;
    }
    if (receiver.delivered > static_cast<long long>(size)) std::abort();
    receiver.OnSocketClosed(kId, record);
    return 0;
}
