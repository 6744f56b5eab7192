/*
 * Offers the ODBC calls as methods of one object, each with the parameters of the C function it is
 * named after. Behind each of them stands a function pointer of the same signature, so the calls
 * need no link to the driver manager. The object keeps two module handles and those pointers but
 * no ODBC handles: environments, connections and statements belong to the caller. ODBC wants them
 * made in that order and freed in reverse.
 */
#pragma once

#include <px8impexp_export.h>
#include <sql.h>
#include <windows.h>

/// The driver manager's entry points, loaded at run time: a system without it still runs
/// presentations, and every call then answers SQL_ERROR.
class PX8IMPEXP_EXPORT CODBCWrapper
{
public:
    /// Loads the driver manager and, only when it loads, its setup library.
    explicit CODBCWrapper(const char* pszDriverManager = "odbc32.dll",
                          const char* pszSetup = "odbccp32.dll");
    // A copy would hold the same two module handles, and unloading through one object would leave
    // the other's function pointers dangling.
    CODBCWrapper(const CODBCWrapper&) = delete;
    CODBCWrapper& operator=(const CODBCWrapper&) = delete;
    ~CODBCWrapper();

    /// The one the library loads with itself.
    static CODBCWrapper& Instance();
    // Speaks for the driver manager alone: it can be true while the setup library is absent and
    // SQLManageDataSources answers 0.
    bool IsLoaded() const { return m_hDriverManager != nullptr; }

    // Text is SQLCHAR, so names and statements go in as narrow strings; a length counts bytes, or
    // is SQL_NTS for text that ends in a null.
    SQLRETURN SQLConnect(SQLHDBC hdbc, SQLCHAR* pDsn, SQLSMALLINT dsnLength, SQLCHAR* pUser,
                         SQLSMALLINT userLength, SQLCHAR* pAuth, SQLSMALLINT authLength);
    SQLRETURN SQLAllocConnect(SQLHENV henv, SQLHDBC* phdbc);
    // With a window handle and a completion mode that allows it, the driver may ask the user for
    // what pIn lacks; pOut then receives the completed connection string.
    SQLRETURN SQLDriverConnect(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* pIn, SQLSMALLINT inLength,
                               SQLCHAR* pOut, SQLSMALLINT outMax, SQLSMALLINT* pOutLength,
                               SQLUSMALLINT completion);
    // Must come before SQLFreeConnect, which fails on a connection that is still open.
    SQLRETURN SQLDisconnect(SQLHDBC hdbc);
    SQLRETURN SQLFreeConnect(SQLHDBC hdbc);
    // Each call takes one diagnostic record off the handle, so a caller loops until SQL_NO_DATA.
    // Read the records before the next call on that handle, which clears them.
    SQLRETURN SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* pState,
                       SQLINTEGER* pNative, SQLCHAR* pMessage, SQLSMALLINT messageMax,
                       SQLSMALLINT* pMessageLength);
    SQLRETURN SQLBrowseConnect(SQLHDBC hdbc, SQLCHAR* pIn, SQLSMALLINT inLength, SQLCHAR* pOut,
                               SQLSMALLINT outMax, SQLSMALLINT* pOutLength);
    SQLRETURN SQLAllocEnv(SQLHENV* phenv);
    SQLRETURN SQLFreeEnv(SQLHENV henv);
    SQLRETURN SQLAllocStmt(SQLHDBC hdbc, SQLHSTMT* phstmt);
    SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle);
    SQLRETURN SQLPrepare(SQLHSTMT hstmt, SQLCHAR* pText, SQLINTEGER textLength);
    SQLRETURN SQLExecute(SQLHSTMT hstmt);
    SQLRETURN SQLExecDirect(SQLHSTMT hstmt, SQLCHAR* pText, SQLINTEGER textLength);
    // pRowStatus needs one element for each row of the rowset, since the driver fills the whole
    // array.
    SQLRETURN SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT orientation, SQLLEN offset,
                               SQLULEN* pRowCount, SQLUSMALLINT* pRowStatus);
    // A value longer than the buffer arrives in pieces: SQL_SUCCESS_WITH_INFO can mean that more
    // is left for another call on the same column. SQL_NULL_DATA in pIndicator marks a null.
    SQLRETURN SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER pValue,
                         SQLLEN bufferLength, SQLLEN* pIndicator);
    SQLRETURN SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* pCount);
    SQLRETURN SQLTables(SQLHSTMT hstmt, SQLCHAR* pCatalog, SQLSMALLINT catalogLength,
                        SQLCHAR* pSchema, SQLSMALLINT schemaLength, SQLCHAR* pTable,
                        SQLSMALLINT tableLength, SQLCHAR* pType, SQLSMALLINT typeLength);
    // Columns count from 1. pNameLength gives the full length of the name, which can exceed what
    // nameMax let through.
    SQLRETURN SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* pName,
                             SQLSMALLINT nameMax, SQLSMALLINT* pNameLength, SQLSMALLINT* pType,
                             SQLULEN* pSize, SQLSMALLINT* pDigits, SQLSMALLINT* pNullable);
    SQLRETURN SQLGetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER pValue,
                             SQLINTEGER bufferLength, SQLINTEGER* pLength);
    SQLRETURN SQLSetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value,
                             SQLINTEGER length);
    SQLRETURN SQLGetDescField(SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT field,
                              SQLPOINTER pValue, SQLINTEGER bufferLength, SQLINTEGER* pLength);
    SQLRETURN SQLColumns(SQLHSTMT hstmt, SQLCHAR* pCatalog, SQLSMALLINT catalogLength,
                         SQLCHAR* pSchema, SQLSMALLINT schemaLength, SQLCHAR* pTable,
                         SQLSMALLINT tableLength, SQLCHAR* pColumn, SQLSMALLINT columnLength);
    SQLRETURN SQLCloseCursor(SQLHSTMT hstmt);
    SQLRETURN SQLRowCount(SQLHSTMT hstmt, SQLLEN* pCount);
    // Text fields come back through pText and numeric ones through pNumber, so the field decides
    // which of the two to read.
    SQLRETURN SQLColAttribute(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                              SQLPOINTER pText, SQLSMALLINT bufferLength, SQLSMALLINT* pLength,
                              SQLLEN* pNumber);
    /// 0 without the setup library.
    BOOL SQLManageDataSources(HWND hwnd);

private:
    // F is deduced from the member as its function type, and the reference lets the member itself
    // be set; one template thus serves every signature below.
    template <class F> void Bind(F*& pfn, const char* pszName);

    HMODULE m_hDriverManager = nullptr;
    HMODULE m_hSetup = nullptr;
    // Null until bound. An address is good only while the module it came from stays loaded.
    SQLRETURN(*m_pfnConnect)
    (SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
    SQLRETURN (*m_pfnAllocConnect)(SQLHENV, SQLHDBC*) = nullptr;
    SQLRETURN(*m_pfnDriverConnect)
    (SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
     SQLUSMALLINT) = nullptr;
    SQLRETURN (*m_pfnDisconnect)(SQLHDBC) = nullptr;
    SQLRETURN (*m_pfnFreeConnect)(SQLHDBC) = nullptr;
    SQLRETURN(*m_pfnError)
    (SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
     SQLSMALLINT*) = nullptr;
    SQLRETURN(*m_pfnBrowseConnect)
    (SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
    SQLRETURN (*m_pfnAllocEnv)(SQLHENV*) = nullptr;
    SQLRETURN (*m_pfnFreeEnv)(SQLHENV) = nullptr;
    SQLRETURN (*m_pfnAllocStmt)(SQLHDBC, SQLHSTMT*) = nullptr;
    SQLRETURN (*m_pfnFreeHandle)(SQLSMALLINT, SQLHANDLE) = nullptr;
    SQLRETURN (*m_pfnPrepare)(SQLHSTMT, SQLCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN (*m_pfnExecute)(SQLHSTMT) = nullptr;
    SQLRETURN (*m_pfnExecDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER) = nullptr;
    SQLRETURN(*m_pfnExtendedFetch)
    (SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*) = nullptr;
    SQLRETURN(*m_pfnGetData)
    (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
    SQLRETURN (*m_pfnNumResultCols)(SQLHSTMT, SQLSMALLINT*) = nullptr;
    SQLRETURN(*m_pfnTables)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
     SQLSMALLINT) = nullptr;
    SQLRETURN(*m_pfnDescribeCol)
    (SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
     SQLSMALLINT*, SQLSMALLINT*) = nullptr;
    SQLRETURN(*m_pfnGetStmtAttr)
    (SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) = nullptr;
    SQLRETURN (*m_pfnSetStmtAttr)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER) = nullptr;
    SQLRETURN(*m_pfnGetDescField)
    (SQLHDESC, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLINTEGER, SQLINTEGER*) = nullptr;
    SQLRETURN(*m_pfnColumns)
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,
     SQLSMALLINT) = nullptr;
    SQLRETURN (*m_pfnCloseCursor)(SQLHSTMT) = nullptr;
    SQLRETURN (*m_pfnRowCount)(SQLHSTMT, SQLLEN*) = nullptr;
    SQLRETURN(*m_pfnColAttribute)
    (SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*,
     SQLLEN*) = nullptr;
    BOOL (*m_pfnManageDataSources)(HWND) = nullptr;
};
