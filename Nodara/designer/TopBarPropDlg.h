#pragma once

#include "designer/BarPropDlg.h"
#include "designer/ButtonsPropTabPage.h"

/// "Top Bar Properties": the title, background and link colours of a template's top bar,
/// written on OK.
class CTopBarPropDlg : public CBarPropDlg
{
public:
    /// `pBar` is not owned.
    explicit CTopBarPropDlg(CBarDef* pBar, CWnd* pParent = nullptr);

protected:
    CPropTabPage* MakeLinksPage(UINT& nTabText) override;
    void WriteLinks() override;

private:
    CButtonsPropTabPage m_buttonsPage;
};
