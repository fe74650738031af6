// Reading "res_autologin" rows (prefix "al<i>_") into the store.
#include "autologin/server_list.h"

#include <algorithm>

#include "autologin/wire_password.h"

namespace autologin {

namespace {

class Row {
public:
    Row(const CKSMPParser& answer, int index) : m_answer(answer), m_prefix("al" + std::to_string(index) + "_") {}
    bool Present() const { return m_answer.HasField(m_prefix + "g"); }
    int Int(const char* name) const { return m_answer.GetInt(m_prefix + name); }
    std::string Text(const char* name) const
    {
        int length = 0;
        const char* data = m_answer.GetData(m_prefix + name, length);
        return data && length > 0 ? std::string(data, static_cast<std::size_t>(length)) : std::string();
    }

private:
    const CKSMPParser& m_answer;
    std::string m_prefix;
};

}  // namespace

bool LoadServerList(const CKSMPParser& answer, CAutoLoginStore& store, std::vector<LoadProblem>& problems)
{
    store.Clear();
    // Each row has fields of its own, so a count beyond the fields names rows that are not there;
    // a row without its "g" field is no row.
    const int count = std::clamp<long long>(answer.GetInt("retcnt"), 0, static_cast<long long>(answer.FieldCount()));
    int last = 0;
    for (int i = 0; i < count; ++i) {
        const Row row(answer, i);
        if (!row.Present()) continue;
        last = std::max(last, row.Int("t"));
        if (row.Int("g") != 0) continue;
        const std::string name = row.Text("url");
        if (store.AddGroup(name, row.Int("t")) != alcode::kDone) {
            problems.push_back({"그룹명 \"" + name + "\"은 이미 등록 되어 있는 그룹명 입니다."});
            store.SetLastSeq(std::max(store.LastSeq(), last));
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Row row(answer, i);
        const int gSeq = row.Int("g");
        if (!row.Present() || gSeq == 0) continue;
        const std::string url = row.Text("url");
        const AutoLoginGroup* group = store.FindGroupBySeq(gSeq);
        const std::string groupName = group ? group->name : std::string();
        const AutoLoginValues values{row.Text("id"), DecodeWirePassword(row.Text("pwd")), row.Text("desc"),
                                     row.Int("is_security")};
        const int result = store.AddEntry(groupName, url, values, row.Text("domain"), row.Int("t"));
        if (result == alcode::kNoSuchGroup)
            problems.push_back({"\"" + url + "\"의 그룹의 정보를 찾을 수 없습니다."});
        else if (result == alcode::kAlreadyPresent)
            problems.push_back({"\"" + url + "\"는 이미 등록되어 있는 URL 입니다."});
    }
    store.SetLastSeq(last);
    return true;
}

}  // namespace autologin
