// "res_autologin" loading on arbitrary message text: nothing read past the input, no time spent on
// rows that are not there, and whatever loads keeps the store's indexes in step with its maps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "autologin/server_list.h"
#include "protocol/ksmp_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CKSMPParser answer;
    answer.SetPacketData(reinterpret_cast<const char*>(data), size);
    CAutoLoginStore store;
    std::vector<autologin::LoadProblem> problems;
    autologin::LoadServerList(answer, store, problems);
    for (const auto& [name, group] : store.Groups()) {
        if (store.FindGroup(name) != &group) __builtin_trap();
        for (const auto& [url, entry] : group.entries) {
            const AutoLoginGroup* holder = nullptr;
            if (store.FindByUrl(url, &holder) != &entry || holder != &group || entry.g_seq != group.seq) __builtin_trap();
            const AutoLoginEntry* first = store.FindByDomain(entry.domain);
            if (!first || first->domain != entry.domain) __builtin_trap();
            // One login per domain.
            if (first->userid != entry.userid || first->passwd != entry.passwd) __builtin_trap();
        }
    }
    return 0;
}
