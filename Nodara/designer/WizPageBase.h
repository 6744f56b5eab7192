#pragma once

#include <winext/TabCtrlCustom.h>

#include <afxwin.h>

class CNode;
class CXMLStorageManager;

/// A page of the export wizard: a modeless child dialog that the wizard shows in its page area.
/// The wizard's own pages and the pages a caller adds derive from it.
class CWizPageBase : public CDialog
{
public:
    /// The wizard modes: a map, a time-line map, a map with an outline open, a presentation.
    enum Mode {
        MODE_MAP = 0,
        MODE_TIMELINE = 1,
        MODE_OUTLINE = 2,
        MODE_PRESENTATION = 3,
    };

    explicit CWizPageBase(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CWizPageBase() override = default;

    virtual void SetRootNode(CNode* pNode) { m_pRootNode = pNode; }
    virtual void SetStorageManager(CXMLStorageManager* pStorage) { m_pStorageManager = pStorage; }
    /// Called on Next or Finish from this page; false keeps the wizard on it.
    virtual bool Apply() { return true; }
    virtual void SetMode(int nMode) { m_nMode = nMode; }
    virtual int GetMode() const { return m_nMode; }

    CNode* GetRootNode() const { return m_pRootNode; }
    CXMLStorageManager* GetStorageManager() const { return m_pStorageManager; }

    /// Scales every child's rectangle by 96 / the screen's pixels per inch when that is not 96,
    /// so that pages laid out for 96 dpi keep their proportions.
    static void CorrectDialogUnits(CWnd* pParent, bool bMove = true, bool bSize = true);
    /// Resizes pWnd, its position kept, around the union of its children's rectangles; a child
    /// window gets that union's margins on both sides, a popup its frame around the client area.
    static void FitToChildren(CWnd* pWnd, int nExtraWidth, int nExtraHeight);

protected:
    // Enter and Escape inside a page must not close it: only the wizard's buttons move on.
    void OnOK() override {}
    void OnCancel() override {}
    /// The own pages' start: the single tab titled by string `nTitle` on control 1148, the
    /// controls rescaled for the screen and the page fitted around them.
    void InitPageHeader(UINT nTitle);

    CNode* m_pRootNode = nullptr;
    CXMLStorageManager* m_pStorageManager = nullptr;
    int m_nMode = 0;

private:
    CTabCtrlCustom m_tab;
};
