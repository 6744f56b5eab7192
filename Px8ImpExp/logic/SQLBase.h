#pragma once

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>
#include <sql.h>

class CSQLDatabase;
class CSQLEnviroment;
class CSQLStatement;

/// One handle of the driver manager, allocated on first use, and the objects an error report
/// names.
class PX8IMPEXP_EXPORT CSQLBase
{
public:
    CSQLBase() = default;
    CSQLBase(const CSQLBase&) = delete;
    CSQLBase& operator=(const CSQLBase&) = delete;
    virtual ~CSQLBase() = default;

    /// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
    virtual bool IsSuccess(SQLRETURN code) const { return (code & ~1) == 0; }
    /// The driver manager's text for the last error of the named objects; empty when none.
    virtual CStringEx GetErrorText();
    /// Null when it cannot be allocated; the next call tries again.
    virtual SQLHANDLE GetHandle() = 0;

protected:
    CSQLEnviroment* m_pEnvironment = nullptr;
    CSQLDatabase* m_pDatabase = nullptr;
    CSQLStatement* m_pStatement = nullptr;
    SQLHANDLE m_handle = nullptr;
};
