// Starting an answer: from the server, to the request's sender, with the answer's command.
#pragma once

#include "protocol/ksmp_parser.h"

namespace svc {

inline void StartAnswer(CKSMPParser& answer, const char* server, const CKSMPParser& request, const char* command)
{
    answer.Reset();
    answer.SetHeader(server, request.GetNameFrom(), command);
}

}  // namespace svc
