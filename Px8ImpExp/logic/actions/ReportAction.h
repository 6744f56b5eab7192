#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Builds a report from an input file into an output.
class PX8IMPEXP_EXPORT CReportAction : public CAction
{
public:
    CReportAction() = default;

    BEGIN_COM_MAP(CReportAction)
    END_COM_MAP()

    static const char* _GetType() { return "ReportAction"; }

    CStringEx m_input;

    /// Made on first use as the empty text.
    virtual CExpression* GetOutputExpression() { return GetSlotExpression(m_output); }

    /// The input is taken as beside the document.
    int Prepare(CPage* pPage, CPx8View* pView) override;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// The input read is taken as beside the document.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_output);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_output;
};
