#pragma once

// Database access through the system's ODBC driver manager, which programs load at run time
// ("odbc32.dll"): the types and codes its calls use, sized as the driver manager of this
// system expects them on 64-bit builds.

#include "minwindef.h"

typedef unsigned char SQLCHAR;
typedef short SQLSMALLINT;
typedef unsigned short SQLUSMALLINT;
typedef int SQLINTEGER;
typedef unsigned int SQLUINTEGER;
typedef long SQLLEN;
typedef unsigned long SQLULEN;
typedef short SQLRETURN;
typedef void* SQLPOINTER;
typedef void* SQLHANDLE;
typedef SQLHANDLE SQLHENV;
typedef SQLHANDLE SQLHDBC;
typedef SQLHANDLE SQLHSTMT;
typedef SQLHANDLE SQLHDESC;
typedef void* SQLHWND;

#define SQL_SUCCESS 0
#define SQL_SUCCESS_WITH_INFO 1
#define SQL_NO_DATA 100
#define SQL_ERROR (-1)
#define SQL_INVALID_HANDLE (-2)
#define SQL_NTS (-3)

#define SQL_HANDLE_ENV 1
#define SQL_HANDLE_DBC 2
#define SQL_HANDLE_STMT 3

// Fetch orientations.
#define SQL_FETCH_NEXT 1
#define SQL_FETCH_FIRST 2
#define SQL_FETCH_LAST 3
#define SQL_FETCH_PRIOR 4

// Types a column is read as.
#define SQL_C_CHAR 1
#define SQL_C_DOUBLE 8
#define SQL_C_BIT (-7)
#define SQL_C_SLONG (-16)

// The statement attribute of the cursor's kind, and a cursor that can move either way.
#define SQL_ATTR_CURSOR_TYPE 6
#define SQL_CURSOR_STATIC 3
