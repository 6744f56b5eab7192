/*
 * Turns a template from the program's resources into a finished report. LoadReportTemplate copies
 * the text, FillReportTemplate puts the system's and the fault's values in, and
 * FillApplicationFields adds the application's own afterwards. Both filling steps go through
 * ReplacePlaceholder and pick escaping by the template's name, so the same name must be given to
 * both.
 */
#include "internal/ReportTemplate.h"

#include "internal/CrashInformation.h"

#include <strings.h>
#include <windows.h>

#include <cstdio>
#include <exception>

namespace crashguard::internal {

namespace {

std::string Number(long long value)
{
    // The longest value, -9223372036854775808, takes 20 characters and the closing zero.
    char text[24];
    std::snprintf(text, sizeof(text), "%lld", value);
    return text;
}

} // namespace

std::optional<std::string> LoadReportTemplate(const char* name)
{
    const HMODULE hModule = Module();
    HRSRC hResource = FindResourceA(hModule, name, RT_HTML);
    if (!hResource)
        return std::nullopt;
    HGLOBAL hData = LoadResource(hModule, hResource);
    const DWORD size = SizeofResource(hModule, hResource);
    const auto* data = static_cast<const char*>(LockResource(hData));
    if (!data)
        return std::nullopt;
    // The text ends at its first zero, as the template's copy was read.
    std::string block(data, size);
    // A resource without a zero keeps its full size, because the string's own terminator stops the
    // count.
    block.resize(std::char_traits<char>::length(block.c_str()));
    return block;
}

void ReplacePlaceholder(std::string& block, std::string_view placeholder, std::string_view text)
{
    // An empty placeholder would match at every position and the loop would never end.
    if (placeholder.empty())
        return;
    // The search goes on behind the inserted text, so a value that contains its own placeholder is
    // not expanded again.
    for (size_t at = block.find(placeholder); at != std::string::npos;
         at = block.find(placeholder, at + text.size()))
        block.replace(at, placeholder.size(), text);
}

std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            escaped += "&amp;";
            continue;
        case '<':
            escaped += "&lt;";
            continue;
        case '>':
            escaped += "&gt;";
            continue;
        case '"':
            escaped += "&quot;";
            continue;
        case '\'':
            escaped += "&#39;";
            continue;
        default:
            break;
        }
        if (c < 0x80) {
            escaped += static_cast<char>(c);
            continue;
        }
        // UTF-8 to one reference; a byte that starts no sequence stands for itself.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The mask keeps the lead byte's payload bits: five for length 2, four for 3, three for 4.
        // For C3 A9, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, written as &#233;.
        unsigned long code = length == 1 ? c : c & (0x7F >> length);
        int taken = 1;
        while (taken < length && i + taken < text.size()
               && (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80)
            code = (code << 6) | (static_cast<unsigned char>(text[i + taken++]) & 0x3F);
        // A sequence cut short falls back to the value of its lead byte: C3 at the end of the text
        // becomes &#195;.
        if (taken != length)
            code = c;
        // The loop's own increment accounts for the lead byte, so only the continuation bytes are
        // added here.
        i += taken - 1;
        escaped += "&#" + Number(static_cast<long long>(code)) + ";";
    }
    return escaped;
}

std::optional<std::string> FillReportTemplate(const char* name,
                                              const EXCEPTION_POINTERS* pException)
{
    std::optional<std::string> block = LoadReportTemplate(name);
    if (!block)
        return block;
    // What goes into a page must not become its markup.
    const bool html = strcasecmp(name, "BugReportHtml") == 0;
    const auto put = [&](std::string_view placeholder, const std::string& text) {
        ReplacePlaceholder(*block, placeholder, html ? EscapeHtml(text) : text);
    };
    // A collector that throws ends the filling but not the report: the values put in so far stay,
    // the user is told, and the block is returned with its remaining placeholders.
    try {
        OSVERSIONINFOA version{};
        // GetVersionExA needs the structure's size set before the call.
        version.dwOSVersionInfoSize = sizeof(version);
        GetVersionExA(&version);
        put("##Windows##", GetWindowsName(version));
        put("##WindowsMajorVersion##", Number(version.dwMajorVersion));
        put("##WindowsMinorVersion##", Number(version.dwMinorVersion));
        // Only the low word is the build; the 9x systems repeat the version in the high one.
        // 0x040A08AE gives 2222.
        put("##WindowsBuild##", Number(version.dwBuildNumber & 0xFFFF));
        put("##ProcessName##", GetProcessName());
        put("##CPU##", GetCpuName());
        put("##MMX##", HasMmx() ? "1" : "0");
        put("##ComputerID##", GetComputerId());
        // Without a fault this whole group stays unfilled, the module list and screen values
        // included.
        if (pException) {
            put("##CrashAddr##", GetCrashAddress(pException));
            put("##Registers##", GetRegisters(pException));
            put("##Fault##", pException->ExceptionRecord
                                 ? GetFaultName(pException->ExceptionRecord->ExceptionCode)
                                 : std::string());
            put("##Stack##", GetStack(pException));
            put("##ModuleList##", GetModuleList());
            put("##ScreenX##", Number(GetSystemMetrics(SM_CXSCREEN)));
            put("##ScreenY##", Number(GetSystemMetrics(SM_CYSCREEN)));
            int bits = 0;
            if (HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr)) {
                // Colour depth is the product of both: 4 planes of 1 bit give 4. It stays 0 when
                // no display context can be made.
                bits = GetDeviceCaps(hdc, BITSPIXEL) * GetDeviceCaps(hdc, PLANES);
                DeleteDC(hdc);
            }
            put("##ScreenBits##", Number(bits));
        }
    } catch (const std::exception&) {
        MessageBoxA(nullptr, "Failed to collect all information for the bug report", "Crashguard",
                    MB_OK);
    }
    return block;
}

void FillApplicationFields(std::string& block, const char* name)
{
    const bool html = strcasecmp(name, "BugReportHtml") == 0;
    const ApplicationInfo& application = Application();
    const auto put = [&](std::string_view placeholder, const char* text) {
        ReplacePlaceholder(block, placeholder, html ? EscapeHtml(text) : std::string(text));
    };
    // The empty text removes the marker, so the mail field starts blank.
    put("##EMail##", "");
    put("##ApplicationName##", application.szName);
    put("##ApplicationVersion##", application.szVersion);
    put("##ApplicationBuild##", application.szBuild);
}

} // namespace crashguard::internal
