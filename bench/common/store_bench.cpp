// The store text form, read and written in full on every store access: a typical user store
// of a few dozen keys, against copying the same bytes; and the password protection.
#include <cstring>
#include <string>

#include "bench/bench_harness.h"
#include "common/data_encoding.h"
#include "common/store_text.h"

// Runs the store text through a copy, a parse, a serialize and the password protection, each timed
// with NanosPerCall so every figure is the best short batch of its own body.
int main(int argc, char** argv)
{
    // Without --quick each measurement spends about 0.2 s × 5 rounds = 1 s in batches; --quick
    // cuts that to 0.01 s × 1 round.
    const bench::Options options = bench::ParseOptions(argc, argv);

    kcommon::StoreData store;
    // 4 sections × 12 keys = 48 values, such as Section2/Key1 = "value number 37".
    for (int s = 0; s < 4; ++s)
        for (int k = 0; k < 12; ++k)
            store.Set("Section" + std::to_string(s), "Key" + std::to_string(k), "value number " + std::to_string(k * 37));
    const std::string text = store.Serialize();

    // The copy moves the same bytes without reading them, so the parse and serialize figures can
    // be read as multiples of it.
    const double copyNs = bench::NanosPerCall(options, [&] {
        std::string copy = text;
        bench::Keep(copy.data());
    });
    bench::Report("copy of the store text (" + std::to_string(text.size()) + " bytes)", copyNs, "reference");

    const double parseNs = bench::NanosPerCall(options, [&] {
        kcommon::StoreData read;
        bench::Keep(read.Parse(text));
    });
    bench::Report("parse, 4 sections x 12 keys", parseNs, "goal < 50 us (read on every lookup)");

    const double writeNs = bench::NanosPerCall(options, [&] {
        std::string written = store.Serialize();
        bench::Keep(written.data());
    });
    bench::Report("serialize, 4 sections x 12 keys", writeNs, "goal < 50 us");

    const double protectNs = bench::NanosPerCall(options, [&] {
        // The buffer is made anew each call, 32 'p' bytes plus 5 zero bytes (37 in all), so every
        // call encodes the same input.
        std::string buffer = std::string(32, 'p') + std::string(5, '\0');
        auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
        kcommon::EncodeData("3735928559", bytes, buffer.size());
        kcommon::EncodeData(bytes, buffer.size());
        bench::Keep(kcommon::EncodeBase64(bytes, buffer.size()));
    });
    bench::Report("password protection, 32 bytes", protectNs, "goal < 5 us");
    return 0;
}
