/*
 * Loads the ODBC driver manager and its setup library at run time and forwards calls through
 * function pointers looked up by name. When the library or a single entry point is missing, the
 * forwarder concerned returns SQL_ERROR, or 0 for the data source dialog, instead of the program
 * failing to start. One static instance holds the modules and pointers, and Instance hands it out.
 * Callers allocate handles in the order environment, connection, statement, and free them in
 * reverse.
 */
#include "ODBCWrapper.h"

namespace {

// Built with the library, so its entry points are there before any presentation runs.
CODBCWrapper g_odbcWrapper;

// F takes the pointer's whole function type, so a forwarder whose arguments do not fit fails to
// compile. An SQL_ERROR made here leaves no diagnostic record for SQLError, since no driver
// manager was called.
template <class F, class... A> SQLRETURN ODBCWrapperCall(F* pfn, A... args)
{
    return pfn ? pfn(args...) : static_cast<SQLRETURN>(SQL_ERROR);
}

} // namespace

CODBCWrapper& CODBCWrapper::Instance()
{
    return g_odbcWrapper;
}

// A name the module does not export gives null, which affects only that one forwarder.
template <class F> void CODBCWrapper::Bind(F*& pfn, const char* pszName)
{
    pfn = reinterpret_cast<F*>(GetProcAddress(m_hDriverManager, pszName));
}

CODBCWrapper::CODBCWrapper(const char* pszDriverManager, const char* pszSetup)
{
    m_hDriverManager = pszDriverManager ? LoadLibraryA(pszDriverManager) : nullptr;
    // Without the driver manager the setup library is not tried either. The static instance's
    // storage starts zeroed, so its pointers stay null.
    if (!m_hDriverManager)
        return;
    // The names without a suffix are the ANSI entry points, matching the SQLCHAR texts the
    // forwarders take.
    Bind(m_pfnConnect, "SQLConnect");
    Bind(m_pfnAllocConnect, "SQLAllocConnect");
    Bind(m_pfnDriverConnect, "SQLDriverConnect");
    Bind(m_pfnDisconnect, "SQLDisconnect");
    Bind(m_pfnFreeConnect, "SQLFreeConnect");
    Bind(m_pfnError, "SQLError");
    Bind(m_pfnBrowseConnect, "SQLBrowseConnect");
    Bind(m_pfnAllocEnv, "SQLAllocEnv");
    Bind(m_pfnFreeEnv, "SQLFreeEnv");
    Bind(m_pfnAllocStmt, "SQLAllocStmt");
    Bind(m_pfnFreeHandle, "SQLFreeHandle");
    Bind(m_pfnPrepare, "SQLPrepare");
    Bind(m_pfnExecute, "SQLExecute");
    Bind(m_pfnExecDirect, "SQLExecDirect");
    Bind(m_pfnExtendedFetch, "SQLExtendedFetch");
    Bind(m_pfnGetData, "SQLGetData");
    Bind(m_pfnNumResultCols, "SQLNumResultCols");
    Bind(m_pfnTables, "SQLTables");
    Bind(m_pfnDescribeCol, "SQLDescribeCol");
    Bind(m_pfnGetStmtAttr, "SQLGetStmtAttr");
    Bind(m_pfnSetStmtAttr, "SQLSetStmtAttr");
    Bind(m_pfnGetDescField, "SQLGetDescField");
    Bind(m_pfnColumns, "SQLColumns");
    Bind(m_pfnCloseCursor, "SQLCloseCursor");
    Bind(m_pfnRowCount, "SQLRowCount");
    Bind(m_pfnColAttribute, "SQLColAttribute");
    // Optional: without it only SQLManageDataSources is lost.
    m_hSetup = pszSetup ? LoadLibraryA(pszSetup) : nullptr;
    if (m_hSetup)
        m_pfnManageDataSources =
            reinterpret_cast<BOOL (*)(HWND)>(GetProcAddress(m_hSetup, "SQLManageDataSources"));
}

CODBCWrapper::~CODBCWrapper()
{
    if (m_hSetup)
        FreeLibrary(m_hSetup);
    if (m_hDriverManager)
        FreeLibrary(m_hDriverManager);
}

SQLRETURN CODBCWrapper::SQLConnect(SQLHDBC hdbc, SQLCHAR* pDsn, SQLSMALLINT dsnLength,
                                   SQLCHAR* pUser, SQLSMALLINT userLength, SQLCHAR* pAuth,
                                   SQLSMALLINT authLength)
{
    return ODBCWrapperCall(m_pfnConnect, hdbc, pDsn, dsnLength, pUser, userLength, pAuth,
                           authLength);
}

SQLRETURN CODBCWrapper::SQLAllocConnect(SQLHENV henv, SQLHDBC* phdbc)
{
    return ODBCWrapperCall(m_pfnAllocConnect, henv, phdbc);
}

// Takes a whole connection string, such as the "DSN=" and "FILEDSN=" texts CDataBaseResource::Open
// builds, where SQLConnect takes a bare data source name.
SQLRETURN CODBCWrapper::SQLDriverConnect(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* pIn,
                                         SQLSMALLINT inLength, SQLCHAR* pOut, SQLSMALLINT outMax,
                                         SQLSMALLINT* pOutLength, SQLUSMALLINT completion)
{
    return ODBCWrapperCall(m_pfnDriverConnect, hdbc, hwnd, pIn, inLength, pOut, outMax, pOutLength,
                           completion);
}

// Has to precede SQLFreeConnect, which refuses a connection that is still open.
SQLRETURN CODBCWrapper::SQLDisconnect(SQLHDBC hdbc)
{
    return ODBCWrapperCall(m_pfnDisconnect, hdbc);
}

SQLRETURN CODBCWrapper::SQLFreeConnect(SQLHDBC hdbc)
{
    return ODBCWrapperCall(m_pfnFreeConnect, hdbc);
}

// Each call takes one diagnostic record, so callers repeat it until SQL_NO_DATA; handles of levels
// not asked about are null.
SQLRETURN CODBCWrapper::SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* pState,
                                 SQLINTEGER* pNative, SQLCHAR* pMessage, SQLSMALLINT messageMax,
                                 SQLSMALLINT* pMessageLength)
{
    return ODBCWrapperCall(m_pfnError, henv, hdbc, hstmt, pState, pNative, pMessage, messageMax,
                           pMessageLength);
}

// Called in rounds: it returns SQL_NEED_DATA, with the attributes still wanted in pOut, until the
// string is complete.
SQLRETURN CODBCWrapper::SQLBrowseConnect(SQLHDBC hdbc, SQLCHAR* pIn, SQLSMALLINT inLength,
                                         SQLCHAR* pOut, SQLSMALLINT outMax, SQLSMALLINT* pOutLength)
{
    return ODBCWrapperCall(m_pfnBrowseConnect, hdbc, pIn, inLength, pOut, outMax, pOutLength);
}

SQLRETURN CODBCWrapper::SQLAllocEnv(SQLHENV* phenv)
{
    return ODBCWrapperCall(m_pfnAllocEnv, phenv);
}

SQLRETURN CODBCWrapper::SQLFreeEnv(SQLHENV henv)
{
    return ODBCWrapperCall(m_pfnFreeEnv, henv);
}

SQLRETURN CODBCWrapper::SQLAllocStmt(SQLHDBC hdbc, SQLHSTMT* phstmt)
{
    return ODBCWrapperCall(m_pfnAllocStmt, hdbc, phstmt);
}

// Also frees what SQLAllocStmt made, with type SQL_HANDLE_STMT, as no SQLFreeStmt is looked up.
// The type must fit the handle.
SQLRETURN CODBCWrapper::SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    return ODBCWrapperCall(m_pfnFreeHandle, type, handle);
}

// Only prepares the text; SQLExecute then runs it, repeatedly if wanted.
SQLRETURN CODBCWrapper::SQLPrepare(SQLHSTMT hstmt, SQLCHAR* pText, SQLINTEGER textLength)
{
    return ODBCWrapperCall(m_pfnPrepare, hstmt, pText, textLength);
}

SQLRETURN CODBCWrapper::SQLExecute(SQLHSTMT hstmt)
{
    return ODBCWrapperCall(m_pfnExecute, hstmt);
}

SQLRETURN CODBCWrapper::SQLExecDirect(SQLHSTMT hstmt, SQLCHAR* pText, SQLINTEGER textLength)
{
    return ODBCWrapperCall(m_pfnExecDirect, hstmt, pText, textLength);
}

// Past either end it returns SQL_NO_DATA, which CDataBaseResource::MoveTo answers by fetching the
// row at that end. pRowStatus needs one element for each row of the rowset, so the one-element
// arrays used there suit a rowset size of 1 and no more.
SQLRETURN CODBCWrapper::SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT orientation, SQLLEN offset,
                                         SQLULEN* pRowCount, SQLUSMALLINT* pRowStatus)
{
    return ODBCWrapperCall(m_pfnExtendedFetch, hstmt, orientation, offset, pRowCount, pRowStatus);
}

// Columns count from 1. With a null pIndicator a NULL cannot be reported, so such a column gives
// an error and pValue stays as it was.
SQLRETURN CODBCWrapper::SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT type,
                                   SQLPOINTER pValue, SQLLEN bufferLength, SQLLEN* pIndicator)
{
    return ODBCWrapperCall(m_pfnGetData, hstmt, column, type, pValue, bufferLength, pIndicator);
}

SQLRETURN CODBCWrapper::SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* pCount)
{
    return ODBCWrapperCall(m_pfnNumResultCols, hstmt, pCount);
}

// The answer is a result set on hstmt, fetched like a query's, so a cursor already open there has
// to be closed first.
SQLRETURN CODBCWrapper::SQLTables(SQLHSTMT hstmt, SQLCHAR* pCatalog, SQLSMALLINT catalogLength,
                                  SQLCHAR* pSchema, SQLSMALLINT schemaLength, SQLCHAR* pTable,
                                  SQLSMALLINT tableLength, SQLCHAR* pType, SQLSMALLINT typeLength)
{
    return ODBCWrapperCall(m_pfnTables, hstmt, pCatalog, catalogLength, pSchema, schemaLength,
                           pTable, tableLength, pType, typeLength);
}

// nameMax counts the terminator, and *pNameLength is the full length: a 12-letter name with
// nameMax 10 leaves 9 letters and reports 12.
SQLRETURN CODBCWrapper::SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* pName,
                                       SQLSMALLINT nameMax, SQLSMALLINT* pNameLength,
                                       SQLSMALLINT* pType, SQLULEN* pSize, SQLSMALLINT* pDigits,
                                       SQLSMALLINT* pNullable)
{
    return ODBCWrapperCall(m_pfnDescribeCol, hstmt, column, pName, nameMax, pNameLength, pType,
                           pSize, pDigits, pNullable);
}

SQLRETURN CODBCWrapper::SQLGetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER pValue,
                                       SQLINTEGER bufferLength, SQLINTEGER* pLength)
{
    return ODBCWrapperCall(m_pfnGetStmtAttr, hstmt, attribute, pValue, bufferLength, pLength);
}

// Integer attributes travel in the pointer itself, the way CDataBaseResource::SQLExecute casts
// SQL_CURSOR_STATIC.
SQLRETURN CODBCWrapper::SQLSetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value,
                                       SQLINTEGER length)
{
    return ODBCWrapperCall(m_pfnSetStmtAttr, hstmt, attribute, value, length);
}

SQLRETURN CODBCWrapper::SQLGetDescField(SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT field,
                                        SQLPOINTER pValue, SQLINTEGER bufferLength,
                                        SQLINTEGER* pLength)
{
    return ODBCWrapperCall(m_pfnGetDescField, hdesc, record, field, pValue, bufferLength, pLength);
}

SQLRETURN CODBCWrapper::SQLColumns(SQLHSTMT hstmt, SQLCHAR* pCatalog, SQLSMALLINT catalogLength,
                                   SQLCHAR* pSchema, SQLSMALLINT schemaLength, SQLCHAR* pTable,
                                   SQLSMALLINT tableLength, SQLCHAR* pColumn,
                                   SQLSMALLINT columnLength)
{
    return ODBCWrapperCall(m_pfnColumns, hstmt, pCatalog, catalogLength, pSchema, schemaLength,
                           pTable, tableLength, pColumn, columnLength);
}

// Keeps the statement for another execution; with no cursor open it is an error.
SQLRETURN CODBCWrapper::SQLCloseCursor(SQLHSTMT hstmt)
{
    return ODBCWrapperCall(m_pfnCloseCursor, hstmt);
}

// Meant for changed rows; after a SELECT a driver may report -1.
SQLRETURN CODBCWrapper::SQLRowCount(SQLHSTMT hstmt, SQLLEN* pCount)
{
    return ODBCWrapperCall(m_pfnRowCount, hstmt, pCount);
}

SQLRETURN CODBCWrapper::SQLColAttribute(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                        SQLPOINTER pText, SQLSMALLINT bufferLength,
                                        SQLSMALLINT* pLength, SQLLEN* pNumber)
{
    return ODBCWrapperCall(m_pfnColAttribute, hstmt, column, field, pText, bufferLength, pLength,
                           pNumber);
}

// Returns a BOOL, not an SQLRETURN, so 0 stands for failure and also for a setup library that did
// not load.
BOOL CODBCWrapper::SQLManageDataSources(HWND hwnd)
{
    return m_pfnManageDataSources ? m_pfnManageDataSources(hwnd) : 0;
}
