#pragma once

#include "designer/WizPageBase.h"

class CMindMapBaseDoc;

/// The export wizard's "Select Objects to Export" page: the kinds of attached objects an export
/// carries, and the additional folders copied with it.
class CObjectsToExportWizPage : public CWizPageBase
{
public:
    explicit CObjectsToExportWizPage(CWnd* pParent = nullptr);
    ~CObjectsToExportWizPage() override = default;

    void SetDocument(CMindMapBaseDoc* pDocument) { m_pDocument = pDocument; }
    /// Refreshes the boxes from the mode's export module.
    void SetMode(int nMode) override;
    /// Writes the boxes into the export module; false without one.
    bool Apply() override;

protected:
    BOOL OnInitDialog() override;
    /// Edits the map's additional folders; the document is modified when they were kept.
    afx_msg void OnSelectFolders();
    DECLARE_MESSAGE_MAP()

private:
    CMindMapBaseDoc* m_pDocument = nullptr;
};
