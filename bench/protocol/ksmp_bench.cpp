// The KSMP text form and the bus: a round trip of a typical 10-field message, one of a message
// with a single 64 KiB field against memcpy of the same bytes, and delivery by name.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_harness.h"
#include "protocol/ksmp_command_handler.h"

namespace {

class Sink : public CKSMPCommandHandler {
public:
    int OnExecute(CKSMPParser* message) override { return static_cast<int>(message->GetCommand().size()); }
};

double RoundTrip(const bench::Options& options, const CKSMPParser& message)
{
    CKSMPParser back;
    return bench::NanosPerCall(options, [&] {
        int length = 0;
        std::unique_ptr<char[]> text(message.newGetPacketData(length));
        back.SetPacketData(text.get(), static_cast<std::size_t>(length));
        bench::Keep(back.FieldCount());
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const bench::Options options = bench::ParseOptions(argc, argv);

    CKSMPParser small("atln_data_mgr", "client_socket", "add_autologin");
    for (int i = 0; i < 10; ++i) small.SetString("field_" + std::to_string(i), std::string(90, 'a' + i).c_str());
    const double smallNs = RoundTrip(options, small);
    bench::Report("text round trip, 10 fields (" + std::to_string(small.GetPacketText().size()) + " bytes)", smallNs,
                  "goal < 1000 ns");

    const std::string big(64 * 1024, 'x');
    CKSMPParser large("a", "b", "upload");
    large.SetData("blob", big.data(), static_cast<int>(big.size()));
    const double largeNs = RoundTrip(options, large);
    std::vector<char> target(big.size());
    const double copyNs = bench::NanosPerCall(options, [&] {
        std::memcpy(target.data(), big.data(), big.size());
        bench::Keep(target[target.size() / 2]);
    });
    bench::Report("text round trip, one 64 KiB field", largeNs);
    bench::Report("memcpy of 64 KiB", copyNs);
    std::printf("%-44s %12.2f      goal >= 0.50\n", "round-trip speed / memcpy speed", copyNs / largeNs);

    Sink sink;
    sink.SetHandlerName("BENCH_TARGET");
    Sink caller;
    CKSMPParser request("caller", "bench_target", "ping");
    const double executeNs = bench::NanosPerCall(options, [&] { bench::Keep(caller.Execute(&request, 1)); });
    bench::Report("Execute to a registered name", executeNs, "goal < 50 ns");
    return 0;
}
