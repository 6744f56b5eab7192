/*
 * Defines the result numbers used across the layer in two families, with macros that test, build
 * and convert them. An HRESULT keeps its severity in bit 31, a facility from bit 16 and a code in
 * the low 16 bits, so its sign alone tells failure. The ERROR_ numbers are plain non-negative
 * values with 0 for success, and HRESULT_FROM_WIN32 carries them over into the first family.
 */
#pragma once

#pragma GCC visibility push(default)

#include "minwindef.h"

#define S_OK (static_cast<HRESULT>(0))
/* A success code that is not zero: SUCCEEDED(S_FALSE) is true while a comparison with S_OK is
   false, so the two tests are not interchangeable. */
#define S_FALSE (static_cast<HRESULT>(1))
#define NOERROR 0
#define E_UNEXPECTED (static_cast<HRESULT>(0x8000FFFF))
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001))
/* The low word is 14, so this is HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY). ERROR_NOT_ENOUGH_MEMORY
   (8) converts to 0x80070008 instead, which does not compare equal to it. */
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000E))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057))
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002))
#define E_POINTER (static_cast<HRESULT>(0x80004003))
#define E_HANDLE (static_cast<HRESULT>(0x80070006))
#define E_ABORT (static_cast<HRESULT>(0x80004004))
#define E_FAIL (static_cast<HRESULT>(0x80004005))
#define E_ACCESSDENIED (static_cast<HRESULT>(0x80070005))
#define E_PENDING (static_cast<HRESULT>(0x8000000A))
#define CO_E_CLASSSTRING (static_cast<HRESULT>(0x800401F3))
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0))
#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154))
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110))
#define CLASS_E_CLASSNOTAVAILABLE (static_cast<HRESULT>(0x80040111))
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003))
#define DISP_E_PARAMNOTFOUND (static_cast<HRESULT>(0x80020004))
#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005))
#define DISP_E_UNKNOWNNAME (static_cast<HRESULT>(0x80020006))
#define DISP_E_BADVARTYPE (static_cast<HRESULT>(0x80020008))
#define DISP_E_EXCEPTION (static_cast<HRESULT>(0x80020009))
#define DISP_E_OVERFLOW (static_cast<HRESULT>(0x8002000A))
#define DISP_E_BADINDEX (static_cast<HRESULT>(0x8002000B))
#define DISP_E_ARRAYISLOCKED (static_cast<HRESULT>(0x8002000D))
#define DISP_E_BADPARAMCOUNT (static_cast<HRESULT>(0x8002000E))
#define DISP_E_DIVBYZERO (static_cast<HRESULT>(0x80020012))
#define STG_E_FILENOTFOUND (static_cast<HRESULT>(0x80030002))
#define STG_E_ACCESSDENIED (static_cast<HRESULT>(0x80030005))
#define STG_E_INVALIDPOINTER (static_cast<HRESULT>(0x80030009))
#define STG_E_READFAULT (static_cast<HRESULT>(0x8003001E))
#define STG_E_WRITEFAULT (static_cast<HRESULT>(0x8003001D))
/* The low word of these storage codes is a Win32 number as well: 0x70 is 112, ERROR_DISK_FULL. The
   facility is 3 rather than 7, so converting the Win32 error does not give the same HRESULT. */
#define STG_E_MEDIUMFULL (static_cast<HRESULT>(0x80030070))

/* Tests the sign only. A raw ERROR_ number such as 5 is positive and would count as success, so it
   has to go through HRESULT_FROM_WIN32 first. */
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define FACILITY_WIN32 7
/* Zero and negative values pass through unchanged, so ERROR_SUCCESS becomes S_OK and an HRESULT
   that already means failure is not wrapped twice. Otherwise 5 becomes 5 | 0x00070000 | 0x80000000
   = 0x80070005, which is E_ACCESSDENIED. The argument is evaluated twice, so it must have no side
   effects. */
#define HRESULT_FROM_WIN32(x)                                                                      \
    (static_cast<HRESULT>(x) <= 0                                                                  \
         ? static_cast<HRESULT>(x)                                                                 \
         : static_cast<HRESULT>(((x)&0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000))
/* The fields are joined without masking, so fac and code must fit their places. MAKE_HRESULT(1, 7,
   87) gives 0x80070057, which is E_INVALIDARG. */
#define MAKE_HRESULT(sev, fac, code)                                                               \
    (static_cast<HRESULT>((static_cast<unsigned long>(sev) << 31)                                  \
                          | (static_cast<unsigned long>(fac) << 16)                                \
                          | (static_cast<unsigned long>(code))))
/* Drops severity and facility: 0x80070005 gives 5. The result is a Win32 error only if the
   facility was FACILITY_WIN32. */
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define SCODE_CODE(sc) ((sc)&0xFFFF)

#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_INVALID_DRIVE 15L
#define ERROR_CURRENT_DIRECTORY 16L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_NOT_READY 21L
#define ERROR_SEEK 25L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_HANDLE_EOF 38L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_CANNOT_MAKE 82L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_BUFFER_OVERFLOW 111L
#define ERROR_DISK_FULL 112L
#define ERROR_CALL_NOT_IMPLEMENTED 120L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_NOT_LOCKED 158L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_BUSY 170L
/* Distinct from ERROR_FILE_EXISTS (80); code that tolerates an existing target may have to test
   both. */
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_ENVVAR_NOT_FOUND 203L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_DIRECTORY 267L
#define ERROR_NOT_OWNER 288L
#define ERROR_TOO_MANY_POSTS 298L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_BADDB 1009L
#define ERROR_BADKEY 1010L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_TIMEOUT 1460L
#define ERROR_CANCELLED 1223L
#define ERROR_PRIVILEGE_NOT_HELD 1314L
#define ERROR_NONE_MAPPED 1332L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_TLW_WITH_WSCHILD 1406L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_INVALID_FILTER_PROC 1427L
#define ERROR_INVALID_GW_COMMAND 1443L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_RESOURCE_LANG_NOT_FOUND 1815L
#define ERROR_RESOURCE_ENUM_USER_STOP 15106L
/* What a wait function returns when its time runs out; ERROR_TIMEOUT (1460) is a different number. */
#define WAIT_TIMEOUT 258L

#pragma GCC visibility pop
