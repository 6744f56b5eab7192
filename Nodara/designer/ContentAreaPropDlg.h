#pragma once

#include "designer/BackgroundPropTabPage.h"
#include "designer/LinkStylePropTabPage.h"
#include "designer/LinkTypePropTabPage.h"
#include "designer/PropTabDlg.h"

class CContentAreaDef;

/// "Content Area Properties": the background of a template's content area, whether its
/// objects are linked from hypertext or buttons, and the look of both, written on OK.
class CContentAreaPropDlg : public CPropTabDlg
{
public:
    /// `pArea` is not owned.
    explicit CContentAreaPropDlg(CContentAreaDef* pArea, CWnd* pParent = nullptr);

    /// The folder scanned for button styles; by default the template generator's.
    void SetButtonFolder(const CString& folder) { m_linkStylePage.SetButtonFolder(folder); }
    const CLinkStylePropTabPage& GetLinkStylePage() const { return m_linkStylePage; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    CWnd* PageOfTab(int nTab) override;
    std::vector<CWnd*> Pages() override;

private:
    CContentAreaDef* m_pArea; // not owned
    CBackgroundPropTabPage m_backgroundPage;
    CLinkTypePropTabPage m_linkTypePage;
    CLinkStylePropTabPage m_linkStylePage;
};
