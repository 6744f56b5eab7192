#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

class CReference;

/// Moves the current row of a database resource named by reference; a player does the move.
class PX8IMPEXP_EXPORT CDbMoveAction : public CAction
{
public:
    CDbMoveAction() = default;

    BEGIN_COM_MAP(CDbMoveAction)
    END_COM_MAP()

    static const char* _GetType() { return "DbMoveAction"; }

    /// Made on first use; its names are those of the action's page.
    CReference* GetObjReference();
    /// The resource's name; empty without a reference.
    CStringEx GetDatabaseName();

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// A CDataBaseResource::MoveEnum value.
    int m_move = 0;

protected:
    void Destroy() override
    {
        DeleteSlot(m_database);
        CAction::Destroy();
    }

private:
    ObjectSlot m_database;
};
