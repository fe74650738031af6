// Time stamps, the input method's Hangul mode and the registration number check.
#include "util/utility_lib.h"

#include <imm.h>

#include <cstring>

#include "util/utility_text.h"

int CUtilityLib::AddTime(char* time, char* out, int hours, int minutes, int seconds)
{
    if (!time || !out) return 0;
    std::string result;
    // strnlen stops at 20, so a longer or unterminated text is never scanned further and is
    // refused by the 19-character check.
    if (!zoutil::AddTime(std::string_view(time, strnlen(time, zoutil::kTimeStampLength + 1)), hours, minutes, seconds,
                         result))
        return 0;
    // Writes 20 bytes: the 19 characters and the NUL.
    memcpy(out, result.c_str(), result.size() + 1);
    return 1;
}

namespace {

// Cuts the text at 19 characters in place; false when it is shorter.
bool CutTimeStamp(char* text)
{
    // With limit 19, strnlen returns 19 only when the text has at least 19 characters before a
    // NUL.
    if (!text || strnlen(text, zoutil::kTimeStampLength) < zoutil::kTimeStampLength) return false;
    text[zoutil::kTimeStampLength] = '\0';
    return true;
}

}  // namespace

int CUtilityLib::CheckTime(char* start, char* end, char* now)
{
    // Bitwise & evaluates every cut, so each text is shortened even when an earlier one is too
    // short.
    const bool ok = CutTimeStamp(start) & CutTimeStamp(end) & CutTimeStamp(now);
    return ok ? zoutil::CheckTime(start, end, now) : 0;
}

int CUtilityLib::CheckTime(char* time, char* now)
{
    const bool ok = CutTimeStamp(time) & CutTimeStamp(now);
    return ok ? zoutil::CheckTime(time, now) : 0;
}

void CUtilityLib::Hangul_On(HWND window)
{
    // Null when the window has no input context; nothing changes then.
    HIMC context = ImmGetContext(window);
    if (!context) return;
    DWORD conversion = 0, sentence = 0;
    // Acts only while native mode is off. It switches native mode on and clears katakana, keeping
    // the other conversion bits and the sentence mode.
    if (ImmGetConversionStatus(context, &conversion, &sentence) && !(conversion & IME_CMODE_NATIVE))
        ImmSetConversionStatus(context, (conversion | IME_CMODE_NATIVE) & ~IME_CMODE_KATAKANA, sentence);
    // Each context from ImmGetContext is released, also when the status could not be read.
    ImmReleaseContext(window, context);
}

void CUtilityLib::Hangul_Off(HWND window)
{
    HIMC context = ImmGetContext(window);
    if (!context) return;
    DWORD conversion = 0, sentence = 0;
    // Acts only while native mode is on, and clears native mode and katakana together.
    if (ImmGetConversionStatus(context, &conversion, &sentence) && (conversion & IME_CMODE_NATIVE))
        ImmSetConversionStatus(context, conversion & ~(IME_CMODE_NATIVE | IME_CMODE_KATAKANA), sentence);
    ImmReleaseContext(window, context);
}

int CUtilityLib::IsValidJuminNo(const std::string& number) { return zoutil::IsValidJuminNo(number) ? 1 : 0; }
