// Reading "res_autologin" rows (prefix "al<i>_") into the store. The answer's fields are sorted
// into rows in one pass, as a list of thousands of rows would otherwise cost a name lookup, with
// a name built for it, per field.
#include "autologin/server_list.h"

#include <algorithm>
#include <string_view>

#include "autologin/wire_password.h"

namespace autologin {

namespace {

struct Row {
    const std::string* g = nullptr;  // no "g" field: no row
    const std::string* t = nullptr;
    const std::string* url = nullptr;
    const std::string* id = nullptr;
    const std::string* pwd = nullptr;
    const std::string* desc = nullptr;
    const std::string* isSecurity = nullptr;
    const std::string* domain = nullptr;
};

int Number(const std::string* text) { return text ? ksmp::ReadSigned(*text) : 0; }
std::string Text(const std::string* text) { return text ? *text : std::string(); }

// The row and part of a field name "al<digits>_<part>" (names are stored lower-case).
bool SplitName(std::string_view name, std::size_t count, std::size_t& index, std::string_view& part)
{
    if (name.size() < 4 || name[0] != 'a' || name[1] != 'l') return false;
    std::size_t i = 2, value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::size_t>(name[i] - '0');
        if (value >= count) return false;
    }
    if (i == 2 || i >= name.size() || name[i] != '_') return false;
    // "al01_g" is not the field of row 1: the writer prints numbers without leading zeros.
    if (name[2] == '0' && i > 3) return false;
    index = value;
    part = name.substr(i + 1);
    return true;
}

std::vector<Row> SortIntoRows(const CKSMPParser& answer, std::size_t count)
{
    std::vector<Row> rows(count);
    answer.ForEachField([&](const std::string& name, const std::string& value) {
        std::size_t index = 0;
        std::string_view part;
        if (!SplitName(name, count, index, part)) return;
        Row& row = rows[index];
        if (part == "g") row.g = &value;
        else if (part == "t") row.t = &value;
        else if (part == "url") row.url = &value;
        else if (part == "id") row.id = &value;
        else if (part == "pwd") row.pwd = &value;
        else if (part == "desc") row.desc = &value;
        else if (part == "is_security") row.isSecurity = &value;
        else if (part == "domain") row.domain = &value;
    });
    return rows;
}

}  // namespace

bool LoadServerList(const CKSMPParser& answer, CAutoLoginStore& store, std::vector<LoadProblem>& problems)
{
    store.Clear();
    // Each row has fields of its own, so a count beyond the fields names rows that are not there;
    // a row without its "g" field is no row.
    const long long declared = answer.GetInt("retcnt");
    const std::size_t count = static_cast<std::size_t>(std::clamp<long long>(declared, 0, answer.FieldCount()));
    const std::vector<Row> rows = SortIntoRows(answer, count);
    int last = 0;
    for (const Row& row : rows) {
        if (!row.g) continue;
        last = std::max(last, Number(row.t));
        if (Number(row.g) != 0) continue;
        const std::string name = Text(row.url);
        if (store.AddGroup(name, Number(row.t)) != alcode::kDone) {
            problems.push_back({"그룹명 \"" + name + "\"은 이미 등록 되어 있는 그룹명 입니다."});
            store.SetLastSeq(std::max(store.LastSeq(), last));
            return false;
        }
    }
    for (const Row& row : rows) {
        if (!row.g || Number(row.g) == 0) continue;
        const std::string url = Text(row.url);
        const AutoLoginGroup* group = store.FindGroupBySeq(Number(row.g));
        const std::string groupName = group ? group->name : std::string();
        const AutoLoginValues values{Text(row.id), DecodeWirePassword(Text(row.pwd)), Text(row.desc),
                                     Number(row.isSecurity)};
        const int result = store.AddEntry(groupName, url, values, Text(row.domain), Number(row.t));
        if (result == alcode::kNoSuchGroup)
            problems.push_back({"\"" + url + "\"의 그룹의 정보를 찾을 수 없습니다."});
        else if (result == alcode::kAlreadyPresent)
            problems.push_back({"\"" + url + "\"는 이미 등록되어 있는 URL 입니다."});
    }
    store.SetLastSeq(last);
    return true;
}

}  // namespace autologin
