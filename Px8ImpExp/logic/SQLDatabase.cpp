/*
 * Owns one ODBC connection handle and opens, browses and closes the connection through
 * CODBCWrapper. The connecting calls go through GetHandle, which first obtains the environment's
 * handle, while disconnecting works on a handle that already exists. The environment is borrowed
 * and must outlive this object.
 */
#include "SQLDatabase.h"

#include "ODBCWrapper.h"
#include "SQLEnviroment.h"

#include <vector>

namespace {

// ODBC declares its input texts as non-const, hence the cast; a null pointer becomes empty text.
SQLCHAR* SQLDatabaseText(const char* pszText)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(pszText ? pszText : ""));
}

} // namespace

CSQLDatabase::CSQLDatabase(CSQLEnviroment* pEnvironment)
{
    m_pEnvironment = pEnvironment;
    // Naming itself lets the inherited GetErrorText report errors of this connection.
    m_pDatabase = this;
}

CSQLDatabase::~CSQLDatabase()
{
    if (m_handle) {
        // The order matters: ODBC refuses to free a connection that is still open.
        CODBCWrapper::Instance().SQLDisconnect(m_handle);
        CODBCWrapper::Instance().SQLFreeConnect(m_handle);
    }
}

SQLHANDLE CSQLDatabase::GetHandle()
{
    if (!m_handle && m_pEnvironment) {
        SQLHANDLE hEnvironment = m_pEnvironment->GetHandle();
        SQLHDBC handle = nullptr;
        if (hEnvironment
            && IsSuccess(CODBCWrapper::Instance().SQLAllocConnect(hEnvironment, &handle)))
            m_handle = handle;
    }
    return m_handle;
}

SQLRETURN CSQLDatabase::Connect(const char* pszSource, const char* pszUser, const char* pszPassword)
{
    return CODBCWrapper::Instance().SQLConnect(GetHandle(), SQLDatabaseText(pszSource), SQL_NTS,
                                               SQLDatabaseText(pszUser), SQL_NTS,
                                               SQLDatabaseText(pszPassword), SQL_NTS);
}

SQLRETURN CSQLDatabase::DriverConnect(HWND hwnd, const char* pszConnection, CStringEx* pCompleted,
                                      SQLUSMALLINT completion)
{
    std::vector<SQLCHAR> out(2048, 0);
    SQLSMALLINT length = 0;
    const SQLRETURN result = CODBCWrapper::Instance().SQLDriverConnect(
        GetHandle(), hwnd, SQLDatabaseText(pszConnection), SQL_NTS, out.data(),
        static_cast<SQLSMALLINT>(out.size()), &length, completion);
    // The buffer started zeroed, so pCompleted gets empty text if the driver writes nothing. It is
    // filled on failure too, and holds at most 2047 characters.
    out.back() = 0;
    if (pCompleted)
        *pCompleted = reinterpret_cast<const char*>(out.data());
    return result;
}

SQLRETURN CSQLDatabase::Disconnect()
{
    // The handle is kept, so a later Connect reuses it.
    return m_handle ? CODBCWrapper::Instance().SQLDisconnect(m_handle)
                    : static_cast<SQLRETURN>(SQL_SUCCESS);
}

SQLRETURN CSQLDatabase::BrowseConnect(const char* pszIn, CStringEx& out)
{
    std::vector<SQLCHAR> buffer(2048, 0);
    SQLSMALLINT length = 0;
    // SQL_NEED_DATA means out lists attributes still wanted; the caller then calls again with
    // them.
    const SQLRETURN result = CODBCWrapper::Instance().SQLBrowseConnect(
        GetHandle(), SQLDatabaseText(pszIn), SQL_NTS, buffer.data(),
        static_cast<SQLSMALLINT>(buffer.size()), &length);
    buffer.back() = 0;
    out = reinterpret_cast<const char*>(buffer.data());
    return result;
}
