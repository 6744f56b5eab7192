#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Moves the mouse cursor to a point over a duration.
class PX8IMPEXP_EXPORT CMoveCursorAction : public CAction
{
public:
    CMoveCursorAction() = default;

    BEGIN_COM_MAP(CMoveCursorAction)
    END_COM_MAP()

    static const char* _GetType() { return "MoveCursorAction"; }

    // Made on first use as 0, 0 and 999 milliseconds.
    CExpression* GetXExpression() { return MakeConstant(m_x, 0); }
    CExpression* GetYExpression() { return MakeConstant(m_y, 0); }
    CExpression* GetDurationExpression() { return MakeConstant(m_duration, 999); }

    /// The expressions as they stand: one holding only its text writes no tree.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        for (ExpressionSlot* pSlot : {&m_x, &m_y, &m_duration})
            DeleteSlot(*pSlot);
        CAction::Destroy();
    }

private:
    CExpression* MakeConstant(ExpressionSlot& slot, long value);

    ExpressionSlot m_x;
    ExpressionSlot m_y;
    ExpressionSlot m_duration;
};
