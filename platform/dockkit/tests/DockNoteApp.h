#pragma once

// The note program of the frame tests on the docking kit: the same documents and views in kit
// child frames of a kit MDI frame with a menu bar, a toolbar, a status bar and docking panes.

#include "NoteApp.h"

#include <BCGCBProInc.h>

#include <string>
#include <vector>

namespace docknotes {

constexpr UINT ID_PANE_NOTES = 0x8400;
constexpr UINT ID_PANE_OUTLINE = 0x8401;
constexpr UINT ID_PANE_SEARCH = 0x8402;
constexpr UINT ID_NOTE_ZOOM = 0x8410;

/// What the main frame saw of the kit's messages.
struct FrameLog
{
    std::vector<UINT> resetToolbars;       // BCGM_RESETTOOLBAR, the resource ids
    std::vector<CPoint> toolbarMenus;      // BCGM_TOOLBARMENU, the screen points
    std::vector<std::string> comboNotices; // combo selections seen in PreTranslateMessage
};
FrameLog& Log();

/// A pane that holds an edit control filling its client area.
class CNotePane : public CBCGPDockingControlBar
{
public:
    CEdit m_wndEdit;
    void AdjustLayout() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()
};

/// A toolbar that keeps nothing in the profile.
class CNoSaveToolBar : public CBCGPToolBar
{
public:
    BOOL LoadState(LPCTSTR, int, UINT) override { return TRUE; }
    BOOL SaveState(LPCTSTR, int, UINT) override { return TRUE; }
};

class CDockNoteChildFrame : public CBCGPMDIChildWnd
{
    DECLARE_DYNCREATE(CDockNoteChildFrame)
protected:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CDockNoteMainFrame : public CBCGPMDIFrameWnd
{
    DECLARE_DYNCREATE(CDockNoteMainFrame)
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CBCGPMenuBar m_wndMenuBar;
    CBCGPToolBar m_wndToolBar;
    CNoSaveToolBar m_wndFixedBar;
    CBCGPStatusBar m_wndStatusBar;
    CNotePane m_wndNotes;
    CNotePane m_wndOutline;
    CNotePane m_wndSearch;
    BOOL m_bZoomCombo = FALSE; // the toolbar's Bold button becomes a zoom combo when reset

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg LRESULT OnResetToolbar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CDockNoteApp : public CWinApp, public CBCGPWorkspace
{
public:
    CDockNoteApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    CMultiDocTemplate* m_pTemplate = nullptr;
    BOOL m_bZoomCombo = FALSE;

protected:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

} // namespace docknotes
