/*
 * Defines messaging status codes as HRESULTs; the first four are aliases of general COM errors, so
 * comparing against either name gives the same answer.
 */
#pragma once

// The status codes of the messaging interface.

#include <winerror.h>

#define MAPI_E_CALL_FAILED E_FAIL
#define MAPI_E_NOT_ENOUGH_MEMORY E_OUTOFMEMORY
#define MAPI_E_INVALID_PARAMETER E_INVALIDARG
#define MAPI_E_INTERFACE_NOT_SUPPORTED E_NOINTERFACE
#define MAPI_E_NO_SUPPORT static_cast<HRESULT>(0x80040102)
#define MAPI_E_LOGON_FAILED static_cast<HRESULT>(0x80040111)
#define MAPI_E_USER_CANCEL static_cast<HRESULT>(0x80040113)
#define MAPI_E_NOT_INITIALIZED static_cast<HRESULT>(0x80040605)
