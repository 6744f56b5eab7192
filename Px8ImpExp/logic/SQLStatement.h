#pragma once

#include "SQLBase.h"

#include <px8impexp_export.h>

/// A statement of a connection. Its handle is allocated by the first call that needs it;
/// freeing, closing the cursor and counting rows use only one that exists.
class PX8IMPEXP_EXPORT CSQLStatement : public CSQLBase
{
public:
    explicit CSQLStatement(CSQLDatabase* pDatabase);
    ~CSQLStatement() override;

    SQLHANDLE GetHandle() override;
    /// The next use allocates a new statement.
    virtual SQLRETURN FreeHandle();
    virtual SQLRETURN Prepare(const char* pszText);
    virtual SQLRETURN Execute();
    virtual SQLRETURN ExecDirect(const char* pszText);
    virtual SQLRETURN ExtendedFetch(SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* pRowCount,
                                    SQLUSMALLINT* pRowStatus);
    virtual SQLRETURN GetData(SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER pValue,
                              SQLLEN bufferLength, SQLLEN* pIndicator);
    /// 0 when the call fails.
    virtual int GetNumResultCols();
    /// Empty when the column cannot be described.
    virtual CStringEx GetColumnName(SQLUSMALLINT column);
    /// The 1-based number of the first column of exactly that name; -1 when none.
    virtual int FindColumn(const char* pszName);
    virtual SQLRETURN Tables(const char* pszCatalog, const char* pszSchema, const char* pszTable,
                             const char* pszType);
    virtual SQLRETURN DescribeCol(SQLUSMALLINT column, CStringEx& name, SQLSMALLINT* pType,
                                  SQLULEN* pSize, SQLSMALLINT* pDigits, SQLSMALLINT* pNullable);
    virtual SQLRETURN Columns(const char* pszCatalog, const char* pszSchema, const char* pszTable,
                              const char* pszColumn);
    virtual SQLRETURN CloseCursor();
    /// -1 without a statement or when the driver cannot tell.
    virtual SQLLEN GetRowCount();
    virtual SQLRETURN SetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
    virtual SQLRETURN ColAttribute(SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER pText,
                                   SQLSMALLINT bufferLength, SQLSMALLINT* pLength, SQLLEN* pNumber);

    bool HasHandle() const { return m_handle != nullptr; }
};
