#pragma once

#include "SQLBase.h"

#include <px8impexp_export.h>
#include <windows.h>

/// A connection of an environment.
class PX8IMPEXP_EXPORT CSQLDatabase : public CSQLBase
{
public:
    explicit CSQLDatabase(CSQLEnviroment* pEnvironment);
    /// Disconnects and frees the connection.
    ~CSQLDatabase() override;

    SQLHANDLE GetHandle() override;
    /// A null user or password is an empty one.
    virtual SQLRETURN Connect(const char* pszSource, const char* pszUser, const char* pszPassword);
    /// The completed connection text is given back when pCompleted is given.
    virtual SQLRETURN DriverConnect(HWND hwnd, const char* pszConnection, CStringEx* pCompleted,
                                    SQLUSMALLINT completion);
    virtual SQLRETURN Disconnect();
    virtual SQLRETURN BrowseConnect(const char* pszIn, CStringEx& out);

    CSQLEnviroment* GetEnvironment() const { return m_pEnvironment; }
};
