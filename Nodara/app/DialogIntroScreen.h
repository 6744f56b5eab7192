#pragma once

#include <afxwin.h>

#include <vector>

class CRecentFileList;

/// The welcome screen at start-up: hot areas for a new map, an existing map and the recently
/// used maps on the welcome picture, and a box to stop it from showing again.
class CDialogIntroScreen : public CDialog
{
public:
    enum Area { AREA_NONE = -1, AREA_NEW = 0, AREA_OPEN = 1, AREA_RECENT = 2 };

    explicit CDialogIntroScreen(CWnd* pParent = nullptr);
    ~CDialogIntroScreen() override;

    /// Shows the file names of the list's entries.
    void SetRecentFiles(CRecentFileList* pList);
    /// The area chosen, AREA_NONE when none.
    int GetSelectedArea() const { return m_nSelectedArea; }
    /// The full path of the recent map chosen; empty when none.
    CString GetSelectedRecentFile() const;

    /// The area under the point (the last one that holds it) and the recent entry there.
    int HitTest(CPoint point, int& nEntry) const;
    /// What a click at the point chooses: the area, or AREA_NONE when it chooses nothing.
    int Choose(CPoint point);

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    int m_nHoverArea = AREA_NONE;
    int m_nHoverEntry = -1;
    int m_nSelectedArea = AREA_NONE;
    int m_nSelectedEntry = -1;
    std::vector<CString> m_names;
    std::vector<CString> m_paths;
    CBitmap m_background;
    CBitmap m_highlight;
};
