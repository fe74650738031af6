// Registry values under any predefined root.
#include "util/utility_lib.h"

#include "framework/handle.h"
#include "util/utility_text.h"

int CUtilityLib::WriteRegistry(HKEY root, const char* subkey, const char* name, const char* text)
{
    if (!subkey || !text) return 0;
    fw::UniqueRegKey key;
    // RegCreateKeyExA opens the key or creates it, including any missing keys along subkey. A null
    // name writes the key's default value.
    if (RegCreateKeyExA(root, subkey, 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) return 0;
    // REG_SZ data counts the terminating NUL.
    const DWORD bytes = static_cast<DWORD>(strlen(text) + 1);
    return RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS ? 1 : 0;
}

int CUtilityLib::WriteRegistry(HKEY root, const char* subkey, const char* name, int number)
{
    // 16 bytes hold the longest int text, "-2147483648", with its NUL.
    char text[16];
    wsprintfA(text, "%d", number);
    return WriteRegistry(root, subkey, name, text);
}

int CUtilityLib::ReadRegistry(HKEY root, const char* subkey, const char* name, char* buffer, int size)
{
    if (!subkey || !buffer || size <= 0) return 0;
    fw::UniqueRegKey key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return 0;
    DWORD type = 0;
    // Goes in as the buffer's size and comes back as the bytes written. A value larger than the
    // buffer makes the query fail, so 0 is returned.
    DWORD bytes = static_cast<DWORD>(size);
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
        return 0;
    // A value stored without its NUL, or a binary one, must still end inside the buffer.
    if (bytes >= static_cast<DWORD>(size)) bytes = static_cast<DWORD>(size - 1);
    // Example: with size 257, a 257-byte value stored without a NUL leaves bytes at 256, so its
    // last byte is replaced by the NUL.
    buffer[bytes] = '\0';
    return 1;
}

int CUtilityLib::ReadRegistry(HKEY root, const char* subkey, const char* name, int& out, int defaultValue)
{
    char text[32] = {};
    if (!ReadRegistry(root, subkey, name, text, sizeof text)) {
        out = defaultValue;
        return 0;
    }
    // Text such as " -42x" yields -42. Text without digits yields 0, and the result is still 1.
    out = zoutil::ReadDecimal(text);
    return 1;
}

int CUtilityLib::DeleteRegistryValue(HKEY root, const char* subkey, const char* name)
{
    if (!subkey) return 0;
    fw::UniqueRegKey key;
    // KEY_SET_VALUE is the only access that deleting a value needs.
    if (RegOpenKeyExA(root, subkey, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return 0;
    return RegDeleteValueA(key.get(), name) == ERROR_SUCCESS ? 1 : 0;
}

int CUtilityLib::DeleteRegistryKey(HKEY root, const char* subkey, const char* name)
{
    if (!subkey || !name || !*name) return 0;
    fw::UniqueRegKey key;
    if (RegOpenKeyExA(root, subkey, 0, KEY_WRITE, key.put()) != ERROR_SUCCESS) return 0;
    // RegDeleteKeyA removes only a key without subkeys, so a key that still has subkeys gives 0.
    return RegDeleteKeyA(key.get(), name) == ERROR_SUCCESS ? 1 : 0;
}
