#pragma once

#include "designer/WizPageBase.h"

#include <winext/NewIconButton.h>

class CMindMapBaseDoc;

/// The presentation export wizard's last page: the presentation file and whether linked files
/// are copied beside it; finishing it runs the export.
class CPx8ExportDesitantionWizPage : public CWizPageBase
{
public:
    explicit CPx8ExportDesitantionWizPage(CWnd* pParent = nullptr);
    ~CPx8ExportDesitantionWizPage() override = default;

    /// Keeps the document and shows its export's path, or a proposed one.
    void SetDocument(CMindMapBaseDoc* pDocument);
    /// Runs the export under the progress dialog and reports it; false keeps the wizard on the
    /// page (no module or template, an overwrite declined, a question cancelled).
    bool Apply() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    CMindMapBaseDoc* m_pDocument = nullptr;
    CNewIconButton m_browseButton;
};
