/*
 * Gathers the facts of a crash report as text: system, fault, registers, processor, computer id,
 * process name, stack and loaded modules. The functions mostly work alone and answer with an empty
 * string when their input or a needed system function is absent. Which process they describe is
 * shared state: an id and a path held in function statics, where zero and empty stand for the
 * running process. Both must be set before the stack or module list is asked for, because the
 * symbol handler is initialised for one process and then kept.
 */
#include "internal/CrashInformation.h"

#include "internal/DebugHelp.h"

#include <libloaderapi.h>
#include <objbase.h>
#include <tlhelp32.h>
#include <unistd.h>
#include <windows.h>
#include <winreg.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace crashguard::internal {

namespace {

const char kCompanyKey[] = "Software\\Tarnvale";

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text past 255 characters is cut, so longer results are put together from several calls.
std::string Format(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Opens each key of the path in turn, as the system's own tools read hardware keys.
std::string ReadIdentifier()
{
    // Each name is opened relative to the key before it, and that key is closed at once, whether
    // or not the next one opened. Only the predefined root is left alone, since it was not opened
    // here.
    const char* const keys[] = {"Hardware", "Description", "System", "CentralProcessor", "0"};
    HKEY hKey = HKEY_LOCAL_MACHINE;
    bool opened = true;
    for (const char* name : keys) {
        HKEY hNext = nullptr;
        opened = RegOpenKeyExA(hKey, name, 0, KEY_QUERY_VALUE, &hNext) == ERROR_SUCCESS;
        if (hKey != HKEY_LOCAL_MACHINE)
            RegCloseKey(hKey);
        if (!opened)
            return {};
        hKey = hNext;
    }
    // Today's identifiers are longer than the thirty characters once read.
    char value[65] = {};
    // One byte is held back so that the text ends in a zero even if the registry data has none. An
    // identifier over 64 bytes makes the query fail and leaves the result empty, and the processor
    // level then decides the name.
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    std::string identifier;
    if (RegQueryValueExA(hKey, "Identifier", nullptr, &type, reinterpret_cast<BYTE*>(value), &size)
            == ERROR_SUCCESS
        && type == REG_SZ)
        identifier = value;
    RegCloseKey(hKey);
    return identifier;
}

template <class F> F Proc(HMODULE hModule, const char* name)
{
    // The step through void* keeps the compiler from warning about a cast between unlike function
    // types. A name the module does not export gives null, which the caller must test.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(hModule, name)));
}

// A frame's line is cut where the report's line ends.
constexpr size_t kLineLength = 999;
constexpr int kMaximumFrames = 20;
// The limit applies while modules are read, before sorting, so the first hundred of the snapshot
// are kept rather than the first hundred by name.
constexpr size_t kMaximumModules = 100;

// The result is a process id cast to a handle, not an opened one, so nobody closes it. The symbol
// functions must be given the same value throughout, and GetModuleList casts it back to the id.
HANDLE ReportedProcess()
{
    const DWORD pid = ReportedProcessId() ? ReportedProcessId() : static_cast<DWORD>(getpid());
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(pid));
}

std::string FileNameOf(const std::string& path)
{
    // Either kind of slash ends the folder part; a path with neither is returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The symbol handler is set up once per process, before the first frame.
bool SetUpSymbols()
{
    // Only success is remembered, so a failed attempt is repeated at the next call. Once this is
    // true, a change of the reported process id no longer reaches the symbol handler.
    static bool ready = false;
    if (ready)
        return true;
    const DebugHelpFunctions& f = DebugHelp();
    if (!f.pSymSetOptions || !f.pSymGetOptions || !f.pSymInitialize)
        return false;
    // Deferred loading puts off reading a module's symbols until an address in it is looked up.
    // Line loading is what lets FrameLine find source lines. The options must be set before
    // initialising, which already registers the modules.
    f.pSymSetOptions(f.pSymGetOptions() | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES);
    ready = f.pSymInitialize(ReportedProcess(), nullptr, TRUE) != FALSE;
    return ready;
}

std::map<DWORD64, std::string> ModuleNames()
{
    std::map<DWORD64, std::string> names;
    // The map is handed over as the context pointer because a lambda with a capture could not
    // become a plain callback. Returning TRUE keeps the enumeration going.
    if (const auto enumerate = DebugHelp().pSymEnumerateModules)
        enumerate(
            ReportedProcess(),
            [](PCSTR name, DWORD64 base, PVOID context) -> BOOL {
                (*static_cast<std::map<DWORD64, std::string>*>(context))[base] = name;
                return TRUE;
            },
            &names);
    return names;
}

// Builds the line in stages, from address and module to symbol to source position, and stops at
// the first stage that has nothing to offer. A frame without symbols therefore still shows its
// address.
std::string FrameLine(const CONTEXT& context, DWORD64 pc, const std::string& module)
{
    const DebugHelpFunctions& f = DebugHelp();
    const HANDLE process = ReportedProcess();
    std::string line =
        Format("%04X:%016llX ", unsigned(context.SegCs), static_cast<unsigned long long>(pc))
        + FileNameOf(module);
    alignas(IMAGEHLP_SYMBOL) char buffer[512] = {};
    auto* symbol = reinterpret_cast<PIMAGEHLP_SYMBOL>(buffer);
    symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
    symbol->MaxNameLength = 488;
    DWORD64 displacement = 0;
    if (!f.pSymGetSymFromAddr(process, pc, &displacement, symbol))
        return line.substr(0, kLineLength);
    line += ", ";
    // An address 18 bytes into a function gives "name()+0018 byte(s)"; one exactly at its start
    // gives the name alone.
    line += displacement ? Format("%s()+%04llu byte(s)", symbol->Name,
                                  static_cast<unsigned long long>(displacement))
                         : std::string(symbol->Name);
    if (f.pSymGetLineFromAddr) {
        for (DWORD64 k = 0; k < 100 && k <= pc; ++k) {
            IMAGEHLP_LINE source{};
            source.SizeOfStruct = sizeof(source);
            DWORD lineDisplacement = 0;
            if (!f.pSymGetLineFromAddr(process, pc - k, &lineDisplacement, &source))
                continue;
            line += ", ";
            line += k ? Format("%s, line %04lu+%04llu byte(s)", source.FileName,
                               static_cast<unsigned long>(source.LineNumber),
                               static_cast<unsigned long long>(k))
                      : Format("%s, line %04lu", source.FileName,
                               static_cast<unsigned long>(source.LineNumber));
            break;
        }
    }
    return line.substr(0, kLineLength);
}

} // namespace

// Hands out a reference to the one shared record, which starts zeroed and is made on first use, so
// no other static's construction order matters.
ApplicationInfo& Application()
{
    static ApplicationInfo application{};
    return application;
}

// Callers write through this reference to choose the process; zero selects the running one.
DWORD& ReportedProcessId()
{
    static DWORD id = 0;
    return id;
}

// While this is empty, GetProcessName asks the system for the running program's path.
std::string& ReportedProcessPath()
{
    static std::string path;
    return path;
}

HMODULE Module()
{
    // A null name means the program's executable, even when the calling code sits in a DLL.
    return GetModuleHandleA(nullptr);
}

// The platform id picks the family first, because version 4.0 exists in both: it is "Windows NT"
// in one and "Windows 95" in the other. In the NT family, versions outside the three listed, such
// as 6.1, come out as "Windows Unknown".
std::string GetWindowsName(const OSVERSIONINFOA& version)
{
    const DWORD major = version.dwMajorVersion;
    const DWORD minor = version.dwMinorVersion;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (major == 4 && minor == 0)
            return "Windows NT";
        if (major == 5 && minor == 0)
            return "Windows 2000";
        if (major == 5 && minor == 1)
            return "Windows XP";
        return "Windows Unknown";
    }
    // The minor number is tested from the top down: 4.90 is Me, 4.10 is 98 and 4.0 is 95.
    if (major == 4)
        return minor >= 90 ? "Windows Me" : minor >= 10 ? "Windows 98" : "Windows 95";
    return major > 4 ? "Windows X (New)" : "Windows 95";
}

std::string GetFaultName(DWORD code)
{
    static const struct
    {
        DWORD code;
        const char* name;
    } kNames[] = {
        {EXCEPTION_GUARD_PAGE, "EXCEPTION_GUARD_PAGE"},
        {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT"},
        {EXCEPTION_SINGLE_STEP, "EXCEPTION_SINGLE_STEP"},
        {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
        {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
        {EXCEPTION_INVALID_HANDLE, "EXCEPTION_INVALID_HANDLE"},
        {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {EXCEPTION_NONCONTINUABLE_EXCEPTION, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
        {EXCEPTION_INVALID_DISPOSITION, "EXCEPTION_INVALID_DISPOSITION"},
        {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
        {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND"},
        {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
        {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT"},
        {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
        {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW"},
        {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
        {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
        {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
        {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW"},
    };
    // A code missing from the table yields an empty string, so the caller can tell it from a named
    // fault.
    for (const auto& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return {};
}

// Needs a 64-bit x86 context. The whole text is 419 characters, more than one Format call holds,
// hence a call for each line. The last line carries no line break.
std::string GetRegisters(const EXCEPTION_POINTERS* pException)
{
    if (!pException || !pException->ContextRecord)
        return {};
    const CONTEXT& c = *pException->ContextRecord;
    using U = unsigned long long;
    // The registers of this processor, five to a line as the 32-bit report had them.
    return Format("RAX=%016llX RBX=%016llX RCX=%016llX RDX=%016llX RSI=%016llX\r\n", U(c.Rax),
                  U(c.Rbx), U(c.Rcx), U(c.Rdx), U(c.Rsi))
           + Format("RDI=%016llX RBP=%016llX RSP=%016llX RIP=%016llX FLG=%08X\r\n", U(c.Rdi),
                    U(c.Rbp), U(c.Rsp), U(c.Rip), unsigned(c.EFlags))
           + Format("R8=%016llX R9=%016llX R10=%016llX R11=%016llX\r\n", U(c.R8), U(c.R9), U(c.R10),
                    U(c.R11))
           + Format("R12=%016llX R13=%016llX R14=%016llX R15=%016llX\r\n", U(c.R12), U(c.R13),
                    U(c.R14), U(c.R15))
           + Format("CS=%04X DS=%04X SS=%04X ES=%04X FS=%04X GS=%04X", unsigned(c.SegCs),
                    unsigned(c.SegDs), unsigned(c.SegSs), unsigned(c.SegEs), unsigned(c.SegFs),
                    unsigned(c.SegGs));
}

std::string GetCrashAddress(const EXCEPTION_POINTERS* pException)
{
    if (!pException || !pException->ExceptionRecord)
        return {};
    // Eight digits were the whole address on the 32-bit system; here it takes sixteen.
    return Format("%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(
                                 pException->ExceptionRecord->ExceptionAddress)));
}

// The registry's text wins whenever there is any; the level is only a fallback, so level 6 with a
// null or empty identifier gives "Intel Pentium II".
std::string GetCpuName(const char* identifier, WORD processorLevel)
{
    if (identifier && *identifier)
        return identifier;
    switch (processorLevel) {
    case 3:
        return "Intel 80386";
    case 4:
        return "Intel 80486";
    case 5:
        return "Intel Pentium";
    case 6:
        return "Intel Pentium II";
    case 7:
        return "Intel Pentium III";
    default:
        return "Unknown";
    }
}

std::string GetCpuName()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    // The temporary string lives until the call has returned, so the pointer into it stays valid
    // throughout.
    return GetCpuName(ReadIdentifier().c_str(), info.wProcessorLevel);
}

bool HasMmx()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 0 reports the highest leaf available; the feature bits are in leaf 1, so a processor
    // that stops at 0 is answered with false.
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx) || eax < 1)
        return false;
    __get_cpuid(1, &eax, &ebx, &ecx, &edx);
    // Bit 23 of EDX in leaf 1 is the MMX flag.
    return (edx & (1u << 23)) != 0;
#else
    return false;
#endif
}

// Prefers the id stored in the registry, and otherwise makes a new one and tries to store it for
// next time. Failure to store is not reported; the new id is returned all the same.
std::string GetComputerId()
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCompanyKey, 0, KEY_QUERY_VALUE, &hKey)
        == ERROR_SUCCESS) {
        char value[41] = {};
        DWORD size = sizeof(value) - 1;
        DWORD type = 0;
        const bool read = RegQueryValueExA(hKey, "ComputerID", nullptr, &type,
                                           reinterpret_cast<BYTE*>(value), &size)
                              == ERROR_SUCCESS
                          && type == REG_SZ;
        RegCloseKey(hKey);
        // An empty or non-string value counts as no id and leads on to a new one.
        if (read && value[0])
            return std::string(value).substr(0, 39);
    }
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        return "-";
    OLECHAR wide[40] = {};
    // The text in braces takes 38 characters and a zero, which fits the 40 elements.
    StringFromGUID2(guid, wide, 40);
    std::string id;
    for (const OLECHAR* p = wide; *p; ++p)
        id += static_cast<char>(*p); // a GUID's text is ASCII
    // The key is not made here: without it each crash reports an id of its own.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCompanyKey, 0, KEY_ALL_ACCESS, &hKey) == ERROR_SUCCESS) {
        // The size must include the ending zero: 38 + 1 = 39 bytes, within the 40 that the query
        // above can take back.
        RegSetValueExA(hKey, "ComputerID", 0, REG_SZ, reinterpret_cast<const BYTE*>(id.c_str()),
                       static_cast<DWORD>(id.size() + 1));
        RegCloseKey(hKey);
    }
    return id;
}

// Accepts both slashes and keeps what follows the last one. If the system gives no path, the
// zeroed buffer makes the name empty.
std::string GetProcessName()
{
    char path[4096] = {};
    if (!ReportedProcessPath().empty())
        std::snprintf(path, sizeof(path), "%s", ReportedProcessPath().c_str());
    else
        GetModuleFileNameA(nullptr, path, sizeof(path));
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

} // namespace crashguard::internal

namespace crashguard::internal {

// Walks from the faulting context towards the callers, one line per frame. The debug library has
// to be loaded before the symbols are set up, because the set-up tests the loaded function
// pointers; the order of the conditions ensures this.
std::string GetStack(const EXCEPTION_POINTERS* pException)
{
    if (!pException || !pException->ContextRecord || !LoadDebugHelp() || !SetUpSymbols())
        return {};
    const DebugHelpFunctions& f = DebugHelp();
    const HANDLE process = ReportedProcess();
    // The walk updates the context as it unwinds, so it works on a copy and the caller's exception
    // record stays as it was.
    CONTEXT context = *pException->ContextRecord;
    STACKFRAME frame{};
    // The first frame is seeded from the instruction, stack and frame pointers at the fault, as
    // flat addresses.
    frame.AddrPC = {context.Rip, 0, AddrModeFlat};
    frame.AddrStack = {context.Rsp, 0, AddrModeFlat};
    frame.AddrFrame = {context.Rbp, 0, AddrModeFlat};
    const std::map<DWORD64, std::string> modules = ModuleNames();
    std::string stack;
    for (int i = 0; i < kMaximumFrames; ++i) {
        // The walk ends at a failed step or a zero frame address, or after twenty frames.
        if (!f.pStackWalk(IMAGE_FILE_MACHINE_AMD64, process, GetCurrentThread(), &frame, &context,
                          nullptr, f.pSymFunctionTableAccess, f.pSymGetModuleBase, nullptr)
            || frame.AddrFrame.Offset == 0)
            break;
        const DWORD64 base = f.pSymGetModuleBase(process, frame.AddrPC.Offset);
        // An address that belongs to no module ends the walk too, and that frame gets no line.
        if (!base)
            break;
        const auto module = modules.find(base);
        // A module that has a base but no recorded name still gets its line, with the name left
        // blank.
        stack += FrameLine(context, frame.AddrPC.Offset,
                           module == modules.end() ? std::string() : module->second)
                 + "\r\n";
    }
    return stack;
}

std::string GetModuleList()
{
    // The tool-help functions must all be there.
    HMODULE hKernel = GetModuleHandleA("KERNEL32.DLL");
    auto pCreate = Proc<decltype(&CreateToolhelp32Snapshot)>(hKernel, "CreateToolhelp32Snapshot");
    auto pFirst = Proc<decltype(&Module32First)>(hKernel, "Module32First");
    auto pNext = Proc<decltype(&Module32Next)>(hKernel, "Module32Next");
    // These four are never called here; a system lacking any one of them is treated as having no
    // tool-help support.
    for (const char* name : {"Process32First", "Process32Next", "Thread32First", "Thread32Next"})
        if (!GetProcAddress(hKernel, name))
            return {};
    if (!pCreate || !pFirst || !pNext)
        return {};
    // The result is ignored because the debug library only adds the preferred base; the list can
    // be made without it.
    LoadDebugHelp();
    const DebugHelpFunctions& f = DebugHelp();
    const DWORD pid = static_cast<DWORD>(reinterpret_cast<uintptr_t>(ReportedProcess()));
    HANDLE snapshot = pCreate(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    std::vector<std::string> lines;
    MODULEENTRY32 entry{};
    // The system checks this size and refuses the first query if it is not set.
    entry.dwSize = sizeof(entry);
    for (BOOL more = pFirst(snapshot, &entry); more && lines.size() < kMaximumModules;
         more = pNext(snapshot, &entry)) {
        const std::string path = entry.szExePath;
        // For "/opt/app/core.dll" the folder is "/opt/app/", the base "core" and the extension
        // ".dll", so the line starts "core.dll  /opt/app/ ".
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string file = path.substr(folder.size());
        const size_t dot = file.rfind('.');
        const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
        const std::string extension = dot == std::string::npos ? "" : file.substr(dot);
        std::string line = base + extension + "  " + folder + " ";
        const auto loadAddress =
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(entry.modBaseAddr));
        // Stays false when the image file cannot be examined, so the mark means either that the
        // module was moved from its preferred address or that this is unknown.
        bool preferred = false;
        if (f.pImageLoad) {
            if (PLOADED_IMAGE image = f.pImageLoad(path.c_str(), nullptr)) {
                const unsigned long long imageBase = image->FileHeader->OptionalHeader.ImageBase;
                line += Format(", Base=%016llX", imageBase);
                preferred = imageBase == loadAddress;
                // The base was copied out above, since the image's header must not be read after
                // unloading.
                if (f.pImageUnload)
                    f.pImageUnload(image);
            }
        }
        // The files carry no version of their own.
        line += Format(",%016llX, version=0,0,0,0", loadAddress);
        if (!preferred)
            line += " ***";
        lines.push_back(line);
    }
    CloseHandle(snapshot);
    // Each line begins with the file name, so this orders the list by name; the comparison is by
    // character code, which puts capitals ahead of small letters.
    std::sort(lines.begin(), lines.end());
    std::string list;
    for (const std::string& line : lines)
        list += line + "\r\n";
    return list;
}

} // namespace crashguard::internal
