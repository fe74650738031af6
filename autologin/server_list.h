// Loading the store from the server's "res_autologin": groups first, then entries, each row in
// the order the server gave; rows that cannot be taken are reported with the texts the user sees.
#pragma once

#include <string>
#include <vector>

#include "autologin/autologin_store.h"
#include "protocol/ksmp_parser.h"

namespace autologin {

struct LoadProblem {
    std::string text;  // the message box text, the row's name or URL in it
};

// Empties the store and loads the answer. False when a group name came twice: the load stops
// there, with only the groups before it loaded, and the list is not to be passed on. Rows are
// read up to "retcnt", at most one row per field of the answer; a row without
// its "g" field is skipped.
bool LoadServerList(const CKSMPParser& answer, CAutoLoginStore& store, std::vector<LoadProblem>& problems);

}  // namespace autologin
