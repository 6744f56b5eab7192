#pragma once

#include "InspectorComboList.h"

#include <afxdlg.h>
#include <afxgdi.h>
#include <inspector_export.h>

#include <memory>

class CFontInfo;

/// Sizes of the choice drop-down in pixels, for n choices whose widest text is w wide.
struct INSPECTOR_EXPORT ComboDropLayout
{
    CRect header;   // the closed-box look, at the popup's top left
    CSize popup;    // the popup's size
    CRect list;     // the list, in the popup's client coordinates
    bool scrolling; // the list needs a vertical scroll bar
};

/// The drop-down the property list opens for a choice row: a header that looks like the closed
/// box and a list of the choices below it. A click or Space on an entry takes it; a click
/// outside the list or on the header, or Escape, cancels.
class INSPECTOR_EXPORT CInspectorComboDlg : public CDialog
{
public:
    explicit CInspectorComboDlg(CWnd* pParent = nullptr);
    ~CInspectorComboDlg() override;

    /// One height threshold decides whether the list scrolls; its scroll bar then widens the
    /// header and the popup alike and the list ends at the popup's bottom, so every entry can be
    /// reached.
    /// rowHeight is the list's own row height (14 pixels with the designed font).
    static ComboDropLayout Layout(int choiceCount, int displayWidth, int rowHeight = 14);

    BOOL OnInitDialog() override;

    CString m_strText;                        // the shown text on entry, the chosen one after IDOK
    CRect m_rcCell;                           // the value cell, screen coordinates
    const CStringArray* m_pChoices = nullptr; // display texts, not owned
    CFontInfo* m_pFontInfo = nullptr;         // the property list's font, not owned
    int m_nDisplayWidth = 0;

    CInspectorComboList* GetList() { return m_pList.get(); }

protected:
    void OnOK() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnChoiceTaken(WPARAM, LPARAM);
    afx_msg LRESULT OnClickedOutside(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CRect m_rcHeader;
    CFont m_font;
    std::unique_ptr<CInspectorComboList> m_pList;
};
