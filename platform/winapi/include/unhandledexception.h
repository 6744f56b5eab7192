#pragma once

// The process's last chance at a fatal fault: a filter that sees the fault before the system's
// own handling (here: a fatal signal, or a C++ exception nobody caught) takes over.

#pragma GCC visibility push(default)

#include "minwindef.h"

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

#define EXCEPTION_GUARD_PAGE 0x80000001u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_SINGLE_STEP 0x80000004u
#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_INVALID_HANDLE 0xC0000008u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define EXCEPTION_INVALID_DISPOSITION 0xC0000026u
#define EXCEPTION_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
/// A C++ exception that no handler caught, as the compiler's run time raises it.
#define EXCEPTION_CPP_UNHANDLED 0xE06D7363u
/// abort() and other fatal requests of the process itself.
#define STATUS_FATAL_APP_EXIT 0x40000015u

#define EXCEPTION_MAXIMUM_PARAMETERS 15

typedef struct _EXCEPTION_RECORD
{
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    struct _EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTION_RECORD, *PEXCEPTION_RECORD;

#define CONTEXT_MAXIMUM_FRAMES 64

typedef struct _CONTEXT_FRAME
{
    DWORD64 Pc; // the faulting instruction in the first frame, return addresses after it
    DWORD64 Sp;
} CONTEXT_FRAME;

/// This processor's state at the fault (x86-64; zero elsewhere), read from the signal's
/// context. A fault the process raised itself (a C++ exception nobody caught) has none.
/// The layer adds the frames it walked at the fault, innermost first: the stack walk of the
/// debug-help library reads them, as the stack itself is gone once the handler has run.
typedef struct _CONTEXT
{
    DWORD64 Rax, Rbx, Rcx, Rdx, Rsi, Rdi, Rbp, Rsp, Rip;
    DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
    DWORD EFlags;
    WORD SegCs, SegDs, SegSs, SegEs, SegFs, SegGs;
    DWORD FrameCount;
    CONTEXT_FRAME Frames[CONTEXT_MAXIMUM_FRAMES];
} CONTEXT, *PCONTEXT;

typedef struct _EXCEPTION_POINTERS
{
    PEXCEPTION_RECORD ExceptionRecord;
    PCONTEXT ContextRecord;
} EXCEPTION_POINTERS, *PEXCEPTION_POINTERS;

typedef LONG(WINAPI* PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* pExceptionInfo);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

/// Makes filter the process's last handler of fatal faults and returns the one it replaces
/// (null for none). The filter runs on the faulting thread. EXCEPTION_CONTINUE_SEARCH lets the
/// system's handling follow (the default action of the signal, or what was installed before);
/// EXCEPTION_EXECUTE_HANDLER ends the process at once. A null filter uninstalls it.
LPTOP_LEVEL_EXCEPTION_FILTER WINAPI
SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter);

/// Runs the installed filter over the exception: what it answers, or EXCEPTION_CONTINUE_SEARCH
/// without one.
LONG WINAPI UnhandledExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo);

#pragma GCC visibility pop
