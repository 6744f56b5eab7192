#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Fills a list-box object with the pages of a page group, or from an expression.
class PX8IMPEXP_EXPORT CListboxAction : public CAction
{
public:
    CListboxAction() = default;

    BEGIN_COM_MAP(CListboxAction)
    END_COM_MAP()

    static const char* _GetType() { return "ListboxAction"; }

    LONG m_combine = 0;
    /// 0: the pages of the group; else the expression's values.
    LONG m_dataType = 0;
    CStringEx m_pageGroupName = "Contents";
    bool m_bWholeWordSearch = false;

    /// Made on first use as the empty text.
    virtual CExpression* GetExpression() { return GetSlotExpression(m_expression); }
    /// Made on first use; its names are those of the action's page.
    virtual CReference* GetObjReference();

    /// Only the source the data type chooses is stored: the group or the expression.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_expression);
        DeleteSlot(m_object);
        CAction::Destroy();
    }

private:
    ObjectSlot m_object;
    ExpressionSlot m_expression;
};
