// The KSMP text form and the bus: a round trip of a typical 10-field message against two copies
// of its text (the copies a round trip cannot avoid: into the text, and into the fields), also
// parsed into a new message each time as a server does; one of a message with a single 64 KiB
// field against memcpy of the same bytes; and delivery by name. Heap allocations per round trip
// are counted beside the times.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/bench_harness.h"
#include "protocol/ksmp_command_handler.h"

namespace {
long g_allocations = 0;
}  // namespace

// Every allocation of the program passes here, so that a round trip's can be counted.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Sink : public CKSMPCommandHandler {
public:
    int OnExecute(CKSMPParser* message) override { return static_cast<int>(message->GetCommand().size()); }
};

struct Timed {
    double nanos;
    double allocations;  // per round trip, once the receiving message is warm
};

// fresh: each text is parsed into a new message, as a server parses each request it receives;
// otherwise into one message kept from the last round trip.
Timed RoundTrip(const bench::Options& options, const CKSMPParser& message, bool fresh = false)
{
    CKSMPParser back;
    const auto once = [&] {
        int length = 0;
        std::unique_ptr<char[]> text(message.newGetPacketData(length));
        if (fresh) {
            CKSMPParser received;
            received.SetPacketData(text.get(), static_cast<std::size_t>(length));
            bench::Keep(received.FieldCount());
        } else {
            back.SetPacketData(text.get(), static_cast<std::size_t>(length));
            bench::Keep(back.FieldCount());
        }
    };
    once();
    const long before = g_allocations;
    constexpr int kCounted = 1000;
    for (int i = 0; i < kCounted; ++i) once();
    const double allocations = static_cast<double>(g_allocations - before) / kCounted;
    return {bench::NanosPerCall(options, once), allocations};
}

std::string AllocationNote(double allocations)
{
    char note[64];
    std::snprintf(note, sizeof note, "%.1f allocations per round trip", allocations);
    return note;
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);

    CKSMPParser small("atln_data_mgr", "client_socket", "add_autologin");
    for (int i = 0; i < 10; ++i) small.SetString("field_" + std::to_string(i), std::string(90, 'a' + i).c_str());
    const Timed smallTrip = RoundTrip(options, small);
    const std::string smallText = small.GetPacketText();
    std::vector<char> first(smallText.size()), second(smallText.size());
    const double twoCopiesNs = bench::NanosPerCall(options, [&] {
        std::memcpy(first.data(), smallText.data(), smallText.size());
        bench::Keep(first[smallText.size() / 2]);
        std::memcpy(second.data(), first.data(), first.size());
        bench::Keep(second[smallText.size() / 3]);
    });
    bench::Report("text round trip, 10 fields (" + std::to_string(smallText.size()) + " bytes)", smallTrip.nanos,
                  "goal <= 300 ns, " + AllocationNote(smallTrip.allocations));
    const Timed freshTrip = RoundTrip(options, small, true);
    bench::Report("the same, parsed into a new message", freshTrip.nanos, AllocationNote(freshTrip.allocations));
    bench::Report("two copies of its text", twoCopiesNs);
    // How far the round trip is from the copies it cannot avoid, whatever the machine's load.
    std::printf("%-44s %12.2f\n", "round trip / two copies", smallTrip.nanos / twoCopiesNs);

    const std::string big(64 * 1024, 'x');
    CKSMPParser large("a", "b", "upload");
    large.SetData("blob", big.data(), static_cast<int>(big.size()));
    const Timed largeTrip = RoundTrip(options, large);
    std::vector<char> target(big.size());
    const double copyNs = bench::NanosPerCall(options, [&] {
        std::memcpy(target.data(), big.data(), big.size());
        bench::Keep(target[target.size() / 2]);
    });
    bench::Report("text round trip, one 64 KiB field", largeTrip.nanos, AllocationNote(largeTrip.allocations));
    bench::Report("memcpy of 64 KiB", copyNs);
    // Two copies of the data are the least a round trip makes, so 0.5 is also its ceiling.
    std::printf("%-44s %12.2f      goal >= 0.50\n", "round-trip speed / memcpy speed", copyNs / largeTrip.nanos);

    Sink sink;
    sink.SetHandlerName("BENCH_TARGET");
    Sink caller;
    CKSMPParser request("caller", "bench_target", "ping");
    const double executeNs = bench::NanosPerCall(options, [&] { bench::Keep(caller.Execute(&request, 1)); });
    bench::Report("Execute to a registered name", executeNs, "goal < 50 ns");
    return 0;
}
