#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

class CReference;

/// Runs an SQL text on a database resource named by reference; a player evaluates the text and
/// hands it to the resource.
class PX8IMPEXP_EXPORT CSQLAction : public CAction
{
public:
    CSQLAction() = default;

    BEGIN_COM_MAP(CSQLAction)
    END_COM_MAP()

    static const char* _GetType() { return "SqlAction"; }

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();
    /// The resource's name; empty without a reference.
    CStringEx GetDatabaseName();
    /// Made on first use as the empty text.
    CExpression* GetSqlExpression() { return GetSlotExpression(m_sql); }

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_database);
        DeleteSlot(m_sql);
        CAction::Destroy();
    }

private:
    ObjectSlot m_database;
    ExpressionSlot m_sql;
};
