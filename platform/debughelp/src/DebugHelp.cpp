/*
 * Answers symbol, line and module questions about a process through elfutils' libdwfl, behind the
 * DbgHelp calls. SymInitialize reads the process's modules into a Session keyed by pid; the
 * lookups find that session, ask libdwfl for the module holding the address, and fail with
 * ERROR_INVALID_HANDLE when there is no session. One mutex guards the sessions and the options.
 * StackWalk stands apart: it unwinds nothing and needs no session, only handing out the frames
 * already recorded in the caller's CONTEXT.
 */
#include <cxxabi.h>
#include <dbghelp.h>
#include <errhandlingapi.h>
#include <unistd.h>
#include <winerror.h>

#include <elfutils/libdwfl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct DwflDeleter
{
    void operator()(Dwfl* dwfl) const { dwfl_end(dwfl); }
};

// The modules of one process, read once when its symbols are initialised.
struct Session
{
    // Owned here, so erasing or replacing the session ends the libdwfl handle too.
    std::unique_ptr<Dwfl, DwflDeleter> dwfl;
    // Keyed by the line record's address. Map nodes do not move, so a FileName handed out stays
    // valid while other lines are looked up, until the session is cleaned up or initialised again.
    std::map<DWORD64, std::string> files; // line records' file names, kept for the callers
};

// Guards g_options, the session map and the libdwfl handles stored in it. It is not recursive: a
// function holding it must not call another one here that locks.
std::mutex g_mutex;
DWORD g_options = 0;

std::map<pid_t, Session>& Sessions()
{
    static std::map<pid_t, Session> sessions;
    return sessions;
}

// The handle's numeric value is taken as the pid itself, with 0 standing for the calling process:
// 1234 gives 1234, null gives getpid().
pid_t ProcessOf(HANDLE hProcess)
{
    const auto id = static_cast<pid_t>(reinterpret_cast<uintptr_t>(hProcess));
    return id ? id : getpid();
}

// Under the lock.
Dwfl* Find(HANDLE hProcess)
{
    auto found = Sessions().find(ProcessOf(hProcess));
    if (found == Sessions().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return found->second.dwfl.get();
}

// A C++ name as a person reads it, without its parameters: the report adds its own "()".
std::string Readable(const char* name)
{
    // A name that does not demangle, such as that of a plain C function, comes back unchanged.
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !demangled)
        return name;
    std::string text = demangled;
    // __cxa_demangle allocates its result with malloc, so it is copied and then freed here.
    std::free(demangled);
    if (!text.empty() && text.back() == ')') {
        int depth = 0;
        // Scans backwards for the parenthesis that matches the last one, so nested ones in the
        // parameters do not cut too early: in "f(int (*)(char))" the depth goes 1, 2, 1, 2, 1, 0
        // and the text is cut to "f". A text not ending in ')' is left whole.
        for (size_t i = text.size(); i-- > 0;) {
            if (text[i] == ')')
                ++depth;
            else if (text[i] == '(' && --depth == 0) {
                text.resize(i);
                break;
            }
        }
    }
    return text;
}

// libdwfl keeps a pointer to this table, so it has to outlive the sessions.
const Dwfl_Callbacks kCallbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    nullptr,
};

} // namespace

extern "C" {

DWORD WINAPI SymSetOptions(DWORD SymOptions)
{
    std::lock_guard lock(g_mutex);
    g_options = SymOptions;
    return g_options;
}

DWORD WINAPI SymGetOptions()
{
    std::lock_guard lock(g_mutex);
    return g_options;
}

// Reads the modules before taking the lock, so a slow read does not hold up other callers. On
// failure an earlier session of the same process stays as it was.
BOOL WINAPI SymInitialize(HANDLE hProcess, PCSTR, BOOL)
{
    const pid_t pid = ProcessOf(hProcess);
    std::unique_ptr<Dwfl, DwflDeleter> dwfl(dwfl_begin(&kCallbacks));
    if (!dwfl || dwfl_linux_proc_report(dwfl.get(), pid) != 0
        || dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::lock_guard lock(g_mutex);
    // Replaces an earlier session of this pid, which also ends the FileName pointers it gave out.
    Sessions()[pid] = Session{std::move(dwfl), {}};
    return TRUE;
}

BOOL WINAPI SymCleanup(HANDLE hProcess)
{
    std::lock_guard lock(g_mutex);
    return Sessions().erase(ProcessOf(hProcess)) ? TRUE : FALSE;
}

// Loads nothing: the modules were read by SymInitialize, so this only answers the base of the one
// that contains BaseOfDll, or 0. It takes no lock itself because SymGetModuleBase does.
DWORD64 WINAPI SymLoadModule(HANDLE hProcess, HANDLE, PCSTR, PCSTR, DWORD64 BaseOfDll, DWORD)
{
    return SymGetModuleBase(hProcess, BaseOfDll);
}

DWORD64 WINAPI SymGetModuleBase(HANDLE hProcess, DWORD64 qwAddr)
{
    std::lock_guard lock(g_mutex);
    Dwfl* dwfl = Find(hProcess);
    Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, qwAddr) : nullptr;
    Dwarf_Addr low = 0;
    if (!module
        || !dwfl_module_info(module, nullptr, &low, nullptr, nullptr, nullptr, nullptr, nullptr))
        return 0;
    return low;
}

PVOID WINAPI SymFunctionTableAccess(HANDLE, DWORD64)
{
    return nullptr; // the frames come walked; no unwind tables are asked for
}

// Symbol must be followed by room for MaxNameLength characters, the terminator included; a longer
// name is cut to fit. With a length of 8, seven characters and the zero are written.
BOOL WINAPI SymGetSymFromAddr(HANDLE hProcess, DWORD64 qwAddr, DWORD64* pdwDisplacement,
                              PIMAGEHLP_SYMBOL Symbol)
{
    // A length of 0 has to be refused here, since the subtraction for the room below would wrap
    // around.
    if (!Symbol || Symbol->MaxNameLength == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_mutex);
    Dwfl* dwfl = Find(hProcess);
    Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, qwAddr) : nullptr;
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    const char* name =
        module ? dwfl_module_addrinfo(module, qwAddr, &offset, &symbol, nullptr, nullptr, nullptr)
               : nullptr;
    if (!name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    const std::string readable = Readable(name);
    const size_t room = Symbol->MaxNameLength - 1;
    std::memcpy(Symbol->Name, readable.data(), std::min(room, readable.size()));
    Symbol->Name[std::min(room, readable.size())] = 0;
    // The offset is the distance from the symbol's start, so this gives the start: address 0x1004
    // with offset 4 gives 0x1000.
    Symbol->Address = qwAddr - offset;
    Symbol->Size = static_cast<DWORD>(symbol.st_size);
    if (pdwDisplacement)
        *pdwDisplacement = offset;
    return TRUE;
}

BOOL WINAPI SymGetLineFromAddr(HANDLE hProcess, DWORD64 qwAddr, PDWORD pdwDisplacement,
                               PIMAGEHLP_LINE Line)
{
    if (!Line) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_mutex);
    Dwfl* dwfl = Find(hProcess);
    Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, qwAddr) : nullptr;
    Dwfl_Line* line = module ? dwfl_module_getsrc(module, qwAddr) : nullptr;
    Dwarf_Addr lineAddress = 0;
    int number = 0;
    const char* file =
        line ? dwfl_lineinfo(line, &lineAddress, &number, nullptr, nullptr, nullptr) : nullptr;
    if (!file || number <= 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // Find succeeded under this same lock, so the subscript reaches the existing session and does
    // not create an empty one.
    Session& session = Sessions()[ProcessOf(hProcess)];
    std::string& kept = session.files[lineAddress];
    kept = file;
    Line->LineNumber = static_cast<DWORD>(number);
    Line->FileName = kept.data();
    Line->Address = lineAddress;
    if (pdwDisplacement)
        *pdwDisplacement = static_cast<DWORD>(qwAddr - lineAddress);
    return TRUE;
}

BOOL WINAPI SymEnumerateModules(HANDLE hProcess, PSYM_ENUMMODULES_CALLBACK EnumModulesCallback,
                                PVOID UserContext)
{
    if (!EnumModulesCallback)
        return FALSE;
    // The lock is held while the callback runs, so the callback must not call the functions here
    // that take it.
    std::lock_guard lock(g_mutex);
    Dwfl* dwfl = Find(hProcess);
    if (!dwfl)
        return FALSE;
    struct Visit
    {
        PSYM_ENUMMODULES_CALLBACK callback;
        PVOID context;
    } visit{EnumModulesCallback, UserContext};
    dwfl_getmodules(
        dwfl,
        [](Dwfl_Module*, void**, const char* name, Dwarf_Addr start, void* arg) -> int {
            auto* v = static_cast<Visit*>(arg);
            // A callback answering FALSE ends the enumeration early; the call as a whole still
            // returns TRUE.
            return v->callback(name ? name : "", start, v->context) ? DWARF_CB_OK : DWARF_CB_ABORT;
        },
        &visit, 0);
    return TRUE;
}

BOOL WINAPI StackWalk(DWORD, HANDLE, HANDLE, LPSTACKFRAME StackFrame, PVOID ContextRecord,
                      PREAD_PROCESS_MEMORY_ROUTINE, PFUNCTION_TABLE_ACCESS_ROUTINE,
                      PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE)
{
    const auto* context = static_cast<const CONTEXT*>(ContextRecord);
    if (!StackFrame || !context) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Reserved[0] is the index of the next frame, so the caller starts with a zeroed STACKFRAME
    // and passes the same one each time. With three frames, calls return frames 0, 1 and 2, and
    // the fourth fails with ERROR_NO_MORE_ITEMS.
    const DWORD64 next = StackFrame->Reserved[0];
    // Clamped so that a larger FrameCount cannot index past the Frames array.
    const DWORD count = std::min<DWORD>(context->FrameCount, CONTEXT_MAXIMUM_FRAMES);
    if (next >= count) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    const CONTEXT_FRAME& frame = context->Frames[next];
    StackFrame->AddrPC.Offset = frame.Pc;
    StackFrame->AddrPC.Mode = AddrModeFlat;
    StackFrame->AddrStack.Offset = frame.Sp;
    StackFrame->AddrStack.Mode = AddrModeFlat;
    // Without frame pointers a frame is known by its stack pointer.
    StackFrame->AddrFrame.Offset = frame.Sp;
    StackFrame->AddrFrame.Mode = AddrModeFlat;
    // The return address is the next frame's program counter; the outermost frame has none and
    // gets 0.
    StackFrame->AddrReturn.Offset = next + 1 < count ? context->Frames[next + 1].Pc : 0;
    StackFrame->AddrReturn.Mode = AddrModeFlat;
    StackFrame->Reserved[0] = next + 1;
    return TRUE;
}
}
