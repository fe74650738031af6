// The browser watcher benchmarks' inputs: a login page of many inputs whose login fields come
// last, and a store of many logins whose matching one is found only at the fourth domain try.
#pragma once

#include <string>

#include "tests/autologin/browser_double/store_on_bus.h"

namespace browserbench {

// Address of the page; its login is stored for "site<n-1>.example" (the fourth try).
inline std::string PageUrl(int logins) { return "https://login.site" + std::to_string(logins - 1) + ".example/auth?next=/"; }

inline std::string LoginPage(int inputs)
{
    std::string html = "<html><head><title>Sign in</title></head><body><form method=post action=/auth>\n";
    for (int i = 0; i + 3 < inputs; ++i) {
        if (i % 2 == 0)
            html += "<input type=\"hidden\" name=\"token_" + std::to_string(i) + "\" value=\"v" + std::to_string(i) + "\">\n";
        else
            html += "<label>Field " + std::to_string(i) + "</label><input type=\"text\" name=\"field_" + std::to_string(i) + "\">\n";
    }
    html += "<label>Password</label><input type=\"text\" name=\"userid\"><input type=\"password\" name=\"passwd\">"
            "<input type=\"submit\" value=\"Sign in\">\n</form></body></html>\n";
    return html;
}

inline void AddLogins(browser_double::StoreOnBus& data, int logins)
{
    for (int i = 0; i < logins; ++i)
        data.AddLogin("http://site" + std::to_string(i) + ".example/", "user" + std::to_string(i), "pw" + std::to_string(i));
}

}  // namespace browserbench
