#pragma once

#include "designer/WizPageBase.h"

class CMindMapBaseDoc;

/// The export wizard's "Select Placement" page: where objects sit on the exported pages by
/// default.
class CObjectPlacementWizPage : public CWizPageBase
{
public:
    explicit CObjectPlacementWizPage(CWnd* pParent = nullptr);
    ~CObjectPlacementWizPage() override = default;

    /// Stores the document and shows its export's default placement.
    void SetDocument(CMindMapBaseDoc* pDocument);
    void SetMode(int nMode) override;
    /// Writes the default placement (1 left, 2 centre, 4 right); false without an export.
    bool Apply() override;

protected:
    BOOL OnInitDialog() override;
    /// Runs the manual placement on the wizard's template, converted to the export's pages.
    afx_msg void OnPlaceObjects();
    DECLARE_MESSAGE_MAP()

private:
    /// 1 left, 4 right, else 2, as the radios show.
    int CheckedPlacement() const;

    CMindMapBaseDoc* m_pDocument = nullptr;
};
