/*
 * Turns the last ODBC error of the linked environment, connection and statement into text for the
 * derived handle classes.
 */
#include "SQLBase.h"

#include "ODBCWrapper.h"
#include "SQLDatabase.h"
#include "SQLEnviroment.h"
#include "SQLStatement.h"

#include <vector>

CStringEx CSQLBase::GetErrorText()
{
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLCHAR> message(2048, 0);
    SQLSMALLINT length = 0;
    // SQLError looks at the most specific handle that is not null. Calling GetHandle here can
    // itself allocate one.
    const SQLRETURN result = CODBCWrapper::Instance().SQLError(
        m_pEnvironment ? m_pEnvironment->GetHandle() : nullptr,
        m_pDatabase ? m_pDatabase->GetHandle() : nullptr,
        m_pStatement ? m_pStatement->GetHandle() : nullptr, state, &native, message.data(),
        static_cast<SQLSMALLINT>(message.size()), &length);
    if (!IsSuccess(result))
        return CStringEx();
    message.back() = 0;
    return CStringEx(reinterpret_cast<const char*>(message.data()));
}
