/*
 * Allocates the ODBC environment handle on demand and frees it on destruction; connections must be
 * gone by then.
 */
#include "SQLEnviroment.h"

#include "ODBCWrapper.h"

CSQLEnviroment::~CSQLEnviroment()
{
    if (m_handle)
        CODBCWrapper::Instance().SQLFreeEnv(m_handle);
}

SQLHANDLE CSQLEnviroment::GetHandle()
{
    if (!m_handle) {
        SQLHENV handle = nullptr;
        if (IsSuccess(CODBCWrapper::Instance().SQLAllocEnv(&handle)))
            m_handle = handle;
    }
    return m_handle;
}
