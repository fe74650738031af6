// Time stamps, address splitting, the registration number check and folder steps.
#include "util/utility_text.h"

#include <algorithm>
#include <cstdio>

#include "framework/cp949.h"

namespace zoutil {

namespace {

// Reads width digits starting at at; the caller makes sure the text is long enough. A non-digit
// gives false, and the partial value is then not used.
bool ReadField(std::string_view text, std::size_t at, std::size_t width, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsLeapYear(int year)
{
    // The service's calendar: multiples of 1000 are leap years, other multiples of 200 are not.
    if (year % 1000 == 0) return true;
    // Examples: 2000 is a leap year, 1900 is one too, 2200 and 2400 are not.
    if (year % 200 == 0) return false;
    return year % 4 == 0;
}

}  // namespace

// Examples: " \t-42x" gives -42 and "abc" gives 0.
int ReadDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned value = 0;  // wraps like the C library's reading, without overflow
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<unsigned>(text[i] - '0');
    // Negation and the cast work in unsigned arithmetic: "-5" becomes 0u - 5, which casts back to
    // -5, and "4294967297" wraps to 1.
    return static_cast<int>(negative ? 0u - value : value);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gets 31.
    if (month < 1 || month > 12) return 31;
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

bool AddTime(std::string_view time, int hours, int minutes, int seconds, std::string& out)
{
    if (time.size() != kTimeStampLength) return false;
    int year, month, day, hour, minute, second;
    if (!ReadField(time, 0, 4, year) || !ReadField(time, 5, 2, month) || !ReadField(time, 8, 2, day) ||
        !ReadField(time, 11, 2, hour) || !ReadField(time, 14, 2, minute) || !ReadField(time, 17, 2, second))
        return false;
    if (month < 1 || month > 12) return false;
    // 64-bit sums: large amounts must not overflow into a negative time.
    const long long t = ((static_cast<long long>(hour) + std::max(hours, 0)) * 60 + minute + std::max(minutes, 0)) * 60 +
                        second + std::max(seconds, 0);
    // Example: 23:30:00 on day 28 of month 2, plus one hour, gives t = 88200 seconds, so 00:30:00
    // and day 29. The day stays 29 when that February has 29 days.
    second = static_cast<int>(t % 60);
    minute = static_cast<int>(t / 60 % 60);
    hour = static_cast<int>(t / 3600 % 24);
    long long days = day + t / 86400;
    // Days carried past the month are taken off one month at a time, and December rolls over into
    // the next year.
    while (days > DaysInMonth(year, month)) {
        days -= DaysInMonth(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
        // A year past 9999 would not fit the four-digit field.
        if (year > 9999) return false;
    }
    out = fw::Format("%04d-%02d-%02d %02d:%02d:%02d", year, month, static_cast<int>(days), hour, minute, second);
    return true;
}

int CheckTime(std::string_view start, std::string_view end, std::string_view now)
{
    if (start.size() < kTimeStampLength || end.size() < kTimeStampLength || now.size() < kTimeStampLength) return 0;
    start = start.substr(0, kTimeStampLength);
    end = end.substr(0, kTimeStampLength);
    now = now.substr(0, kTimeStampLength);
    // Fixed-width, zero-padded fields make text order equal time order. A start before now with an
    // end after now gives 2.
    if (start > now) return 1;
    if (end > now) return 2;
    return 3;
}

int CheckTime(std::string_view time, std::string_view now)
{
    if (time.size() < kTimeStampLength || now.size() < kTimeStampLength) return 0;
    return time.substr(0, kTimeStampLength) > now.substr(0, kTimeStampLength) ? 1 : 3;
}

bool SplitUserIPP(std::string_view text, std::string& address, int& port)
{
    // Splits at the last colon: "a:b:12" gives address "a:b" and port 12, and "host:" gives port
    // 0.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        address.assign(text);
        return false;
    }
    address.assign(text.substr(0, colon));
    port = ReadDecimal(text.substr(colon + 1));
    return true;
}

bool IsValidJuminNo(std::string_view number)
{
    std::string s;
    for (char c : number)
        if (c != ' ') s.push_back(c);
    // Needs 14 characters with the hyphen at index 6; index 7 must then be 1 to 4.
    if (s.size() != 14 || s[6] != '-') return false;
    if (s[7] < '1' || s[7] > '4') return false;
    // Weight 0 at index 6 keeps the hyphen out of the sum.
    static constexpr int kWeights[13] = {2, 3, 4, 5, 6, 7, 0, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 13; ++i) sum += (s[static_cast<std::size_t>(i)] - '0') * kWeights[i];
    // Other characters than digits are not refused; keep the remainder non-negative for them.
    const int check = ((11 - ((sum % 11) + 11) % 11) % 10 + 10) % 10;
    // For digits, a sum % 11 of 1 gives check 0, of 0 gives 1 and of 5 gives 6.
    return s[13] == '0' + check;
}

std::vector<std::string> FolderSteps(std::string_view path, bool includeLast)
{
    std::vector<std::string> steps;
    // Starting at 1 and stopping before the last byte skips a leading or trailing backslash.
    // Example: "C:\a\b\c" gives "C:\a" and "C:\a\b", plus the whole path with includeLast.
    for (std::size_t p = 1; p + 1 < path.size(); ++p) {
        if (path[p] != '\\') continue;
        // Doubled backslashes and the one after a drive colon make no step.
        if (path[p - 1] == '\\' || path[p - 1] == ':' || path[p + 1] == '\\') continue;
        // A trail byte of a double-byte character is never a backslash, so byte positions are safe.
        steps.emplace_back(path.substr(0, p));
    }
    if (includeLast && !path.empty()) steps.emplace_back(path);
    return steps;
}

bool IsDottedAddress(std::string_view host)
{
    if (host.empty()) return false;
    // Only the characters are checked, so "1..2" counts as dotted.
    return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

RealAddress PickRealAddress(const std::vector<std::string>& addresses)
{
    constexpr std::size_t kLookedAt = 5;
    RealAddress picked;
    // Example: for a list of a "127" address, a "192" address and one starting "10", the third is
    // picked and found is set.
    for (std::size_t i = 0; i < addresses.size() && i < kLookedAt; ++i) {
        picked.address = addresses[i];
        if (picked.address.rfind("127", 0) != 0 && picked.address.rfind("192", 0) != 0) {
            picked.found = true;
            break;
        }
    }
    return picked;
}

}  // namespace zoutil
