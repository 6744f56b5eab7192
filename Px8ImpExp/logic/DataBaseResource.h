#pragma once

#include "Action.h"
#include "BindingList.h"
#include "SQLDatabase.h"
#include "SQLEnviroment.h"
#include "SQLStatement.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// A data source as a page uses it: how to reach it, its main table and the columns of the
/// current row that fill the page's variables. It is an action so that a page can name, keep
/// and prepare it among its resources; a player moves it and runs statements on it.
class PX8IMPEXP_EXPORT CDataBaseResource : public CAction
{
public:
    enum MoveEnum { kMoveFirst = 0, kMovePrevious = 1, kMoveNext = 2, kMoveLast = 3 };

    CDataBaseResource() = default;

    BEGIN_COM_MAP(CDataBaseResource)
    END_COM_MAP()

    static const char* _GetType() { return "DatabaseResource"; }

    /// Makes a file data source's path the document's, binds the variables and, unless it is
    /// to connect only when used, connects; selects the main table when asked to. 0 when the
    /// connection it needs fails.
    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage* pPage, CPx8View* pView) override;
    void FinalRelease() override;

    /// Whether it is connected afterwards.
    virtual bool Open();
    virtual bool Close();
    /// Copies the current row into the bound variables.
    virtual bool Fetch();
    /// Inside quoted literals "*" and "?" become the wildcards "%" and "_"; "/" keeps either.
    virtual CStringEx ParseSQL(const char* pszText);
    /// Runs the text on a new statement with a static cursor and copies its first row.
    virtual void SQLExecute(const char* pszText);
    /// A move past either end copies the row at that end again.
    virtual void MoveTo(int move);

    bool IsOpen() const { return m_bOpen; }

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CStringEx m_dsn;
    /// 0 a data source name; otherwise a file data source, whose path is the document's at 1.
    int m_dsnType = 0;
    bool m_bInitOnUse = true;
    bool m_bInitSelectAll = true;
    CStringEx m_mainTable;
    CBindingList m_bindings;

protected:
    void Destroy() override;

private:
    CSQLEnviroment m_environment;
    CSQLDatabase m_database{&m_environment};
    CSQLStatement m_statement{&m_database};
    bool m_bOpen = false;
};
