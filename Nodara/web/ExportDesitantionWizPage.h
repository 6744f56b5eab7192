#pragma once

#include "designer/WizPageBase.h"

#include <winext/NewIconButton.h>

class CMindMapBaseDoc;

/// The export wizard's last page: the folder the site goes to and the picture optimisation;
/// leaving it runs the export.
class CExportDesitantionWizPage : public CWizPageBase
{
public:
    explicit CExportDesitantionWizPage(CWnd* pParent = nullptr);
    ~CExportDesitantionWizPage() override = default;

    /// Stores the document and proposes its export's folder.
    void SetDocument(CMindMapBaseDoc* pDocument);
    void SetMode(int nMode) override;
    /// Exports the template of the storage manager into the folder chosen, under the progress
    /// dialog; false keeps the page when the folder or the export fails or the user declines.
    bool Apply() override;

    /// The folder a stored export folder proposes: the parent of its "NDHtmlExport", else the
    /// folder itself up to its last separator.
    static CString ProposedFolder(CString stored);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    /// Empties the export's temporary folder; false after a message when that fails.
    bool RenewTemporaryFolder();

    CMindMapBaseDoc* m_pDocument = nullptr;
    CNewIconButton m_browseButton;
};
