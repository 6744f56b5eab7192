#pragma once

#include "designer/BarPropDlg.h"
#include "designer/ButtonsPropTabPage.h"
#include "designer/LevelListPropTabPage.h"
#include "designer/TreelistPropTabPage.h"

/// "Side Bar Properties": the title and background of a template's left bar, and the look of
/// its link area by its kind (links or buttons, a tree list, a level list), written on OK.
class CSideBarPropDlg : public CBarPropDlg
{
public:
    /// `pBar` is not owned.
    explicit CSideBarPropDlg(CBarDef* pBar, CWnd* pParent = nullptr);

protected:
    CPropTabPage* MakeLinksPage(UINT& nTabText) override;
    void WriteLinks() override;

private:
    CButtonsPropTabPage m_buttonsPage;
    CTreelistPropTabPage m_treePage;
    CLevelListPropTabPage m_levelPage;
};
