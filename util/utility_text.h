// The pure helpers behind CUtilityLib: time stamps, address splitting, the resident registration
// number check and the folder steps of a path. No system calls; they build and run everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "util/zoutil_api.h"

namespace zoutil {

// The fixed path buffers of the file operations hold 260 bytes with the terminating NUL.
constexpr std::size_t kMaxPathBytes = 259;

// Time stamps "YYYY-MM-DD hh:mm:ss" (exactly 19 characters), compared as text.
constexpr std::size_t kTimeStampLength = 19;

// The time moved forward by the given amounts; false when time is not 19 characters long or a
// field is not a number. Negative amounts are treated as zero.
ZOUTIL_API bool AddTime(std::string_view time, int hours, int minutes, int seconds, std::string& out);
// 0 when a text is not 19 characters; 1 start later than now; 2 start reached, end not yet;
// 3 end reached. Texts longer than 19 characters are compared by their first 19.
ZOUTIL_API int CheckTime(std::string_view start, std::string_view end, std::string_view now);
// 0 when a text is not 19 characters; 3 when time is not later than now, else 1.
ZOUTIL_API int CheckTime(std::string_view time, std::string_view now);
// Decimal reading: leading white space, an optional sign, digits up to the first other
// character; 0 when there are none.
ZOUTIL_API int ReadDecimal(std::string_view text);

// Days of a month (1-12) in the calendar rule of the time stamps.
ZOUTIL_API int DaysInMonth(int year, int month);

// Splits "address:port" at the last colon. Without a colon: address = the whole text, the
// port is left as it is and the result is false.
ZOUTIL_API bool SplitUserIPP(std::string_view text, std::string& address, int& port);

// Whether the text (spaces ignored) is a well-formed resident registration number.
ZOUTIL_API bool IsValidJuminNo(std::string_view number);

// The folders to create, shortest first, for every folder along path; with includeLast also
// the path itself. Drive roots and the leading "\\" of a network path are skipped.
ZOUTIL_API std::vector<std::string> FolderSteps(std::string_view path, bool includeLast);

// Whether the text names an address in dotted form already (digits and dots only).
ZOUTIL_API bool IsDottedAddress(std::string_view host);

// The computer's own address as GetLocalRealIP reports it, from the host name's addresses in
// the resolver's order: the first of at most five whose text starts neither with "127" nor with
// "192" (found); when none of those does, the last one looked at (not found; empty for none).
struct RealAddress {
    std::string address;
    bool found = false;
};
ZOUTIL_API RealAddress PickRealAddress(const std::vector<std::string>& addresses);

}  // namespace zoutil
