#include "Registry.h"

#include <shlwapi.h>
#include <winreg.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Opens the path level by level; open(current, name, &next) opens or creates one level.
template <typename OpenLevel> HKEY WalkPath(HKEY key, const char* path, OpenLevel open)
{
    if (!key || !path)
        return nullptr;
    HKEY current = key;
    const char* level = path;
    while (true) {
        const char* slash = std::strchr(level, '/');
        const std::string name = slash ? std::string(level, slash) : std::string(level);
        HKEY next = nullptr;
        const bool opened = open(current, name.c_str(), &next);
        if (current != key)
            RegCloseKey(current);
        if (!opened)
            return nullptr;
        current = next;
        if (!slash)
            return current;
        level = slash + 1;
    }
}

bool IsExistingFile(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

HKEY GetRegistryKey(HKEY key, const char* path, REGSAM access)
{
    return WalkPath(key, path, [access](HKEY current, const char* name, HKEY* next) {
        return RegOpenKeyExA(current, name, 0, access, next) == ERROR_SUCCESS;
    });
}

HKEY CreateRegistryKey(HKEY key, const char* path, REGSAM access)
{
    return WalkPath(key, path, [access](HKEY current, const char* name, HKEY* next) {
        return RegCreateKeyExA(current, name, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                               next, nullptr)
               == ERROR_SUCCESS;
    });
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

int SetRegistryString(HKEY key, const char* path, const char* valueName, char* text)
{
    if (!text)
        return 0;
    HKEY opened = WalkPath(key, path, [](HKEY current, const char* name, HKEY* next) {
        return RegOpenKeyExA(current, name, 0, KEY_WRITE, next) == ERROR_SUCCESS
               || RegCreateKeyExA(current, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                  nullptr, next, nullptr)
                      == ERROR_SUCCESS;
    });
    if (!opened)
        return 0;
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    const LSTATUS status = RegSetValueExA(opened, valueName, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(text), length + 1);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? static_cast<int>(length) : 0;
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

int SetRegistryInt(HKEY key, const char* path, const char* valueName, DWORD value)
{
    HKEY opened = GetRegistryKey(key, path, KEY_WRITE);
    if (!opened)
        return 0;
    const LSTATUS status = RegSetValueExA(opened, valueName, 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(opened);
    return status == ERROR_SUCCESS ? 1 : 0;
}

CString LookupExeFromExtention(CString extension)
{
    char fileClass[MAX_PATH] = {};
    LONG size = sizeof(fileClass);
    if (extension.IsEmpty()
        || RegQueryValueA(HKEY_CLASSES_ROOT, extension, fileClass, &size) != ERROR_SUCCESS
        || !*fileClass)
        return CString();

    char command[MAX_PATH] = {};
    HKEY open = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, CString(fileClass) + "\\shell\\open", 0, KEY_READ, &open)
        != ERROR_SUCCESS)
        return CString();
    size = sizeof(command);
    const LONG status = RegQueryValueA(open, "command", command, &size);
    RegCloseKey(open);
    if (status != ERROR_SUCCESS)
        return CString();

    CString text = command;
    if (text.Left(1) == "\"") {
        text = text.Mid(1);
        const int quote = text.Find('"');
        if (quote >= 0)
            text.Delete(quote);
    }
    // Only a program file will do: trimming "…/prog %1" can pass through its folder, which
    // must not be taken for the program.
    while (!text.IsEmpty() && !IsExistingFile(text))
        text.Delete(text.GetLength() - 1);
    return text;
}
