#include "Registry.h"

#include <winreg.h>

#include <algorithm>
#include <cstring>
#include <string>

HKEY GetRegistryKey(HKEY key, const char* path, REGSAM access)
{
    if (!key || !path)
        return nullptr;
    HKEY current = key;
    const char* level = path;
    while (true) {
        const char* slash = std::strchr(level, '/');
        const std::string name = slash ? std::string(level, slash) : std::string(level);
        HKEY next = nullptr;
        const LSTATUS status = RegOpenKeyExA(current, name.c_str(), 0, access, &next);
        if (current != key)
            RegCloseKey(current);
        if (status != ERROR_SUCCESS)
            return nullptr;
        current = next;
        if (!slash)
            return current;
        level = slash + 1;
    }
}

int GetRegistryString(HKEY key, const char* path, const char* valueName, const char* defaultText,
                      char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    if (HKEY opened = GetRegistryKey(key, path, KEY_READ)) {
        DWORD size = static_cast<DWORD>(bufferSize);
        DWORD type = REG_NONE;
        const LSTATUS status = RegQueryValueExA(opened, valueName, nullptr, &type,
                                                reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(opened);
        if (status == ERROR_SUCCESS) {
            // A value stored without its zero still needs room for one.
            const bool terminated = size > 0 && buffer[size - 1] == '\0';
            if (terminated || size < static_cast<DWORD>(bufferSize)) {
                buffer[terminated ? size - 1 : size] = '\0';
                return static_cast<int>(std::strlen(buffer));
            }
        }
    }
    const char* text = defaultText ? defaultText : "";
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

DWORD GetRegistryInt(HKEY key, const char* path, const char* valueName, DWORD defaultValue)
{
    HKEY opened = GetRegistryKey(key, path, KEY_READ);
    if (!opened)
        return defaultValue;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegQueryValueExA(opened, valueName, nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? value : defaultValue;
}
