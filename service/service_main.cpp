// kelvara-service: the login, client-processing, synchronisation and site-processing servers.
#include <cstdio>
#include <string>
#include <vector>

#include "service/service_options.h"

int main(int argc, char** argv)
{
    svc::ServiceOptions options;
    const svc::ParseOutcome parsed = svc::ParseServiceOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (parsed.help) {
        std::fputs(svc::ServiceUsage(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "kelvara-service: %s\n%s", parsed.error.c_str(), svc::ServiceUsage());
        return 2;
    }
    std::fprintf(stderr, "kelvara-service: servers not built yet\n");
    return 4;
}
