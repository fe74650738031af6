// CGlobalInfo and its one instance theGlobal: the named settings stores, directory and server
// lookup, window translucency, the data transforms, Base64 and domain names.
//
// A store is a text file <NAME>.ini (see store_text.h). The installation's copy lives in
// <MODULE>\Config and is only read; the user's copy lives in %APPDATA%\Kelvara (or in the
// folder named by the environment variable KELVARA_USERDATA) and takes every write. A read
// looks in the user's copy first, then in the installation's. Writes replace the user's file
// atomically; a damaged file is never overwritten, so nothing saved is lost to a later write.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/kelvara_common_api.h"

class KELVARA_COMMON_API CGlobalInfo {
public:
    CGlobalInfo() = default;
    CGlobalInfo(const CGlobalInfo&) = delete;
    CGlobalInfo& operator=(const CGlobalInfo&) = delete;

    // out = the stored text, or defaultValue when absent. False (out = defaultValue) when the
    // store name is not valid or a copy of the store exists but cannot be read or is damaged.
    bool GetPrivateString(const char* section, const char* key, const char* defaultValue, std::string& out,
                          const char* store);
    bool WritePrivateString(const char* section, const char* key, const char* value, const char* store);
    // The stored decimal number (text that is no number reads as 0), or defaultValue when absent.
    int GetPrivateInt(const char* section, const char* key, int defaultValue, const char* store);
    bool WritePrivateInt(const char* section, const char* key, int value, const char* store);

    // "MODULE": the folder of the programs and components; "IMAGES": their pictures. No trailing "\".
    bool GetDirectory(const char* name, std::string& out);
    // The address of a server of the service ("LOGIN_SVR"), from the store "SERVER_INFO",
    // section = name, keys "Host" and "Port".
    bool GetServerInfo(const char* name, std::string& host, std::uint16_t& port);
    // Opacity in percent: 100 opaque (the window stops being layered), lower values translucent.
    bool SetTransparent(HWND window, int percent);

    void EncodingData(char* data, int length);
    void DecodingData(char* data, int length);
    void EncodingData(const char* key, char* data, int length);
    void DecodingData(const char* key, char* data, int length);
    // New heap buffers (NUL-terminated); the caller releases them with delete[].
    char* newEncodeBase64(const char* data, int length);
    // Null when the text is no Base64; outLength is the byte count without the added NUL.
    char* newDecodingBase64(const char* text, int length, int& outLength);

    std::string GetDomainName(const std::string& address);

    // Where the stores are kept (for the installation and for tests).
    std::string UserStoreFolder();
    std::string InstallStoreFolder();
};

extern KELVARA_COMMON_API CGlobalInfo theGlobal;
