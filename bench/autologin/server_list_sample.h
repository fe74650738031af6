// The benchmarks' sample list: "res_autologin" of a member with many groups and logins, built the
// same way natively and under Wine so that the two load timings compare.
#pragma once

#include <string>

#include "autologin/wire_password.h"
#include "protocol/ksmp_parser.h"

namespace albench {

// groups group rows, then entries entry rows spread over them, with realistic text lengths.
inline CKSMPParser SampleList(int groups, int entries)
{
    CKSMPParser answer("cpsvr", "atln_data_mgr", "res_autologin");
    answer.SetReturnInt(100);
    int row = 0;
    auto set = [&](const char* name, const std::string& value) {
        answer.SetData("al" + std::to_string(row) + "_" + name, value.data(), static_cast<int>(value.size()));
    };
    for (int g = 0; g < groups; ++g, ++row) {
        set("g", "0");
        set("t", std::to_string(g + 1));
        set("url", g == 0 ? "Default" : "group number " + std::to_string(g));
    }
    for (int e = 0; e < entries; ++e, ++row) {
        const std::string domain = "www.site" + std::to_string(e / 2) + ".example.com";
        set("g", std::to_string(e % groups + 1));
        set("t", std::to_string(groups + e + 1));
        set("url", "http://" + domain + "/login/page" + std::to_string(e) + "?return=/home");
        set("id", "user" + std::to_string(e / 2) + "@mail.example.com");
        set("pwd", autologin::EncodeWirePassword("pass-" + std::to_string(e / 2) + "-word"));
        set("desc", "description of site number " + std::to_string(e));
        set("is_security", "0");
        set("domain", domain);
    }
    answer.SetInt("retcnt", row);
    return answer;
}

}  // namespace albench
