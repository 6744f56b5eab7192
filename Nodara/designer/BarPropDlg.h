#pragma once

#include "designer/BackgroundPropTabPage.h"
#include "designer/PropTabDlg.h"
#include "designer/TitlePropTabPage.h"

class CBarDef;
class CPageItemGroupDef;
class CTextDef;

/// What the top-bar and side-bar property dialogs share: the title page (for a title the bar
/// shows), the background page and one page for the bar's links, each under its own tab.
class CBarPropDlg : public CPropTabDlg
{
public:
    /// `pBar` is not owned.
    CBarPropDlg(UINT nIDTemplate, CBarDef* pBar, CWnd* pParent);

    /// The bar's title (its first item) when it exists and shows; null otherwise.
    static CTextDef* VisibleTitle(CBarDef* pBar);
    /// Whether regular, Home or Site Map links may go on the bar.
    static bool CanHaveLinks(CBarDef* pBar);
    /// The bar's link area (its second item) when it is an item group.
    static CPageItemGroupDef* LinkGroup(CBarDef* pBar);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    /// Makes and fills the page for the bar's links; null when the bar has none to show. The
    /// tab for it is titled by `nTabText`.
    virtual CPropTabPage* MakeLinksPage(UINT& nTabText) = 0;
    /// Writes the links page back into the bar.
    virtual void WriteLinks() = 0;

    CWnd* PageOfTab(int nTab) override;
    std::vector<CWnd*> Pages() override;

    CBarDef* m_pBar; // not owned
    CTextDef* m_pTitle = nullptr;

private:
    CTitlePropTabPage m_titlePage;
    CBackgroundPropTabPage m_backgroundPage;
    CPropTabPage* m_pLinksPage = nullptr; // a page of the derived dialog
};
