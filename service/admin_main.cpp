// kelvara-admin: users, logins, published client versions and sessions of the service's store.
#include <cstdio>
#include <string>
#include <vector>

#include "service/service_options.h"

int main(int argc, char** argv)
{
    svc::AdminInvocation invocation;
    const svc::ParseOutcome parsed = svc::ParseAdminArguments(std::vector<std::string>(argv + 1, argv + argc), invocation);
    if (parsed.help) {
        std::fputs(svc::AdminUsage(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "kelvara-admin: %s\n%s", parsed.error.c_str(), svc::AdminUsage());
        return 2;
    }
    std::fprintf(stderr, "kelvara-admin: store not built yet\n");
    return 3;
}
