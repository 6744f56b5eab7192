#pragma once

#pragma GCC visibility push(default)

// Threads, the current process, and thread-local storage slots.

#include "minwindef.h"

#define STILL_ACTIVE 259
#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

#define TLS_OUT_OF_INDEXES (static_cast<DWORD>(0xFFFFFFFF))
#define TLS_MINIMUM_AVAILABLE 64

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

extern "C" {
/// The thread runs until its function returns or it calls ExitThread; the handle waits for
/// it and keeps its exit code until closed. CREATE_SUSPENDED holds it until ResumeThread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);
/// Returns the previous suspend count; only threads created suspended can be suspended.
DWORD ResumeThread(HANDLE hThread);
/// Adds to the count of a thread that has not started yet; a running thread cannot be
/// stopped from outside, so that fails with ERROR_NOT_SUPPORTED and returns (DWORD)-1.
DWORD SuspendThread(HANDLE hThread);
/// Always fails with ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode);
[[noreturn]] void ExitThread(DWORD dwExitCode);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
/// A pseudo-handle meaning "the calling thread"; it needs no CloseHandle.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE Thread);
/// A pseudo-handle meaning "this process".
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
/// The priority is remembered and reported; the scheduler is left alone.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
BOOL SwitchToThread();

DWORD TlsAlloc();
/// Sets the error to ERROR_SUCCESS when it returns a value, so a NULL value can be told from
/// a failure.
LPVOID TlsGetValue(DWORD dwTlsIndex);
BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue);
/// Every thread's value of the slot is forgotten.
BOOL TlsFree(DWORD dwTlsIndex);
}

#pragma GCC visibility pop
