#pragma once

// The debug-help library: symbols and source lines of a process's modules, read from their
// DWARF information, and the stack of a fault as the layer walked it. A process is named by its
// id passed as the process handle. Addresses are this processor's, 64 bits wide.

#pragma GCC visibility push(default)

#include <minwindef.h>
#include <unhandledexception.h>

#define SYMOPT_DEFERRED_LOADS 0x00000004
#define SYMOPT_LOAD_LINES 0x00000010
#define IMAGE_FILE_MACHINE_I386 0x014c
#define IMAGE_FILE_MACHINE_AMD64 0x8664

typedef enum { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat } ADDRESS_MODE;

typedef struct _ADDRESS
{
    DWORD64 Offset;
    WORD Segment;
    ADDRESS_MODE Mode;
} ADDRESS, *LPADDRESS;

typedef struct _STACKFRAME
{
    ADDRESS AddrPC;
    ADDRESS AddrReturn;
    ADDRESS AddrFrame;
    ADDRESS AddrStack;
    PVOID FuncTableEntry;
    DWORD64 Params[4];
    BOOL Far;
    BOOL Virtual;
    DWORD64 Reserved[3]; // the walk's own; zero before the first step
} STACKFRAME, *LPSTACKFRAME;

typedef struct _IMAGEHLP_SYMBOL
{
    DWORD SizeOfStruct;
    DWORD64 Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength; // characters of Name, its zero included
    CHAR Name[1];
} IMAGEHLP_SYMBOL, *PIMAGEHLP_SYMBOL;

typedef struct _IMAGEHLP_LINE
{
    DWORD SizeOfStruct;
    PVOID Key;
    DWORD LineNumber;
    PCHAR FileName; // valid until the process's symbols are cleaned up
    DWORD64 Address;
} IMAGEHLP_LINE, *PIMAGEHLP_LINE;

typedef BOOL(WINAPI* PREAD_PROCESS_MEMORY_ROUTINE)(HANDLE hProcess, DWORD64 qwBaseAddress,
                                                   PVOID lpBuffer, DWORD nSize,
                                                   LPDWORD lpNumberOfBytesRead);
typedef PVOID(WINAPI* PFUNCTION_TABLE_ACCESS_ROUTINE)(HANDLE hProcess, DWORD64 AddrBase);
typedef DWORD64(WINAPI* PGET_MODULE_BASE_ROUTINE)(HANDLE hProcess, DWORD64 Address);
typedef DWORD64(WINAPI* PTRANSLATE_ADDRESS_ROUTINE)(HANDLE hProcess, HANDLE hThread,
                                                    LPADDRESS lpaddr);
typedef BOOL(CALLBACK* PSYM_ENUMMODULES_CALLBACK)(PCSTR ModuleName, DWORD64 BaseOfDll,
                                                  PVOID UserContext);

extern "C" {

DWORD WINAPI SymSetOptions(DWORD SymOptions);
DWORD WINAPI SymGetOptions();
/// Reads the process's modules; FALSE when the process cannot be read.
BOOL WINAPI SymInitialize(HANDLE hProcess, PCSTR UserSearchPath, BOOL fInvadeProcess);
BOOL WINAPI SymCleanup(HANDLE hProcess);
/// The modules are read from the process itself; this answers where the named one begins.
DWORD64 WINAPI SymLoadModule(HANDLE hProcess, HANDLE hFile, PCSTR ImageName, PCSTR ModuleName,
                             DWORD64 BaseOfDll, DWORD SizeOfDll);
/// Where the module holding the address begins; 0 outside every module.
DWORD64 WINAPI SymGetModuleBase(HANDLE hProcess, DWORD64 qwAddr);
PVOID WINAPI SymFunctionTableAccess(HANDLE hProcess, DWORD64 AddrBase);
/// The function holding the address, its name readable (C++ names without their parameters).
BOOL WINAPI SymGetSymFromAddr(HANDLE hProcess, DWORD64 qwAddr, DWORD64* pdwDisplacement,
                              PIMAGEHLP_SYMBOL Symbol);
BOOL WINAPI SymGetLineFromAddr(HANDLE hProcess, DWORD64 qwAddr, PDWORD pdwDisplacement,
                               PIMAGEHLP_LINE Line);
BOOL WINAPI SymEnumerateModules(HANDLE hProcess, PSYM_ENUMMODULES_CALLBACK EnumModulesCallback,
                                PVOID UserContext);
/// One frame further out each call, from the frames the context carries (the layer's fault
/// handler walked them); FALSE past the last.
BOOL WINAPI StackWalk(DWORD MachineType, HANDLE hProcess, HANDLE hThread, LPSTACKFRAME StackFrame,
                      PVOID ContextRecord, PREAD_PROCESS_MEMORY_ROUTINE ReadMemoryRoutine,
                      PFUNCTION_TABLE_ACCESS_ROUTINE FunctionTableAccessRoutine,
                      PGET_MODULE_BASE_ROUTINE GetModuleBaseRoutine,
                      PTRANSLATE_ADDRESS_ROUTINE TranslateAddress);
}

#pragma GCC visibility pop
