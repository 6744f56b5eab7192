/*
 * Places a bordered frame over a text view on the map and hosts the editor inside it. BeginEdit
 * works out the rectangle and background, creates the frame under the document's first enabled
 * view, and then starts the editor, which reads the background back from the frame. Resize
 * requests from the editor arrive in OnNotify and are handed back to it; a 100 ms timer then fits
 * the frame round the editor's new size. Focus given to the frame goes on to the editor and makes
 * it visible.
 */
#include "editing/EditPopupView.h"

#include "document/MindMapDoc.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextView.h>
#include <Speller/TvSe.h>
#include <winext/MsgHookManager.h>

#include <cmath>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CEditPopupView, CWnd)
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

namespace {

constexpr UINT kFollowTimer = 1;
constexpr UINT kEndEditMessage = 0x8000 + 408;
constexpr DWORD kFrameColour = 0xFF0E347F;

/// The colour of a node's "Background color" property, 0 (transparent) when it has none.
DWORD NodeBackground(CBaseNode* pNode)
{
    if (!pNode)
        return 0;
    const CString value = pNode->GetProperty(PROP_BG_COLOR);
    // The property holds the ARGB value as a decimal number: "4278190335" is 0xFF0000FF, opaque
    // blue. Such values exceed a signed int, hence strtoul.
    return value.IsEmpty() ? 0 : static_cast<DWORD>(std::strtoul(value.GetString(), nullptr, 10));
}

} // namespace

// The left side is widest because it holds the bar. At zoom 1.5 the margins are 12 left, 3 top, 3
// bottom and 2 right, so a 100 by 20 rectangle becomes 114 by 26.
CRect CEditPopupView::GetFrameRect(const CRect& rect) const
{
    CRect frame = rect;
    frame.left -= static_cast<int>(std::ceil(8 * m_dZoom));
    frame.top -= static_cast<int>(std::ceil(2 * m_dZoom));
    frame.bottom += static_cast<int>(std::ceil(2 * m_dZoom));
    frame.right += static_cast<int>(std::ceil(m_dZoom));
    return frame;
}

BOOL CEditPopupView::BeginEdit(CMindMapDoc* pDocument, CTextView* pView)
{
    if (!pDocument || !pView)
        return FALSE;
    m_dZoom = pDocument->GetZoomFactor() * 0.01;
    const Gdiplus::Rect bounds = pView->GetBoundingRect().GetRect();
    const Gdiplus::Point topLeft = pDocument->VDocToPaper(Gdiplus::Point(bounds.X, bounds.Y));
    const CRect text(topLeft.X, topLeft.Y, topLeft.X + static_cast<int>(bounds.Width * m_dZoom),
                     topLeft.Y + static_cast<int>(bounds.Height * m_dZoom));
    const CRect frame = GetFrameRect(text);

    // The first colour with a non-zero alpha wins: the text view's own, then its owner node's.
    // Failing both, the map's background is taken whatever its alpha, or white if there is none.
    m_background = 0;
    if (const Gdiplus::Color* pBG = pView->GetBGColor(); pBG && pBG->GetA() != 0)
        m_background = pBG->GetValue();
    if ((m_background >> 24) == 0)
        m_background = NodeBackground(dynamic_cast<CBaseNode*>(pView->GetOwner()));
    if ((m_background >> 24) == 0) {
        auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
        const Gdiplus::Color* pMapBG = pRoot ? pRoot->GetBGColor() : nullptr;
        m_background = pMapBG ? pMapBG->GetValue() : 0xFFFFFFFF;
    }

    CWnd* pParent = pDocument->GetFirstEnabledView();
    if (!pParent)
        return FALSE;
    // A frame left from an earlier edit goes first, taking its editor along, since the same
    // objects are used again.
    if (GetSafeHwnd())
        DestroyWindow();
    // Created without WS_VISIBLE, so the frame stays hidden until it is shown separately.
    if (!Create(nullptr, nullptr, WS_CHILD | WS_BORDER, frame, pParent, ID_FRAME))
        return FALSE;
    if (m_editor.GetSafeHwnd())
        m_editor.DestroyWindow();
    // The offset repeats the left and top margins of GetFrameRect, plus one pixel across, so the
    // editor lies over the text it replaces: (13, 3) at zoom 1.5.
    m_editor.BeginEdit(this, static_cast<int>(std::ceil(8 * m_dZoom)) + 1,
                       static_cast<int>(std::ceil(2 * m_dZoom)), pDocument, pView);
    m_editor.SetNotifyTarget(pParent, kEndEditMessage);
    // A spelling text view checks the editor as the user types; its state sees the view's
    // messages while the editor is open.
    auto* pSpellEngine = dynamic_cast<CTvSe*>(pView);
    auto* pHooks = dynamic_cast<CMsgHookManager*>(pParent);
    // Checking starts only if the view is both a spelling engine and a message hook and the parent
    // can manage hooks; otherwise the edit runs without it.
    if (auto* pState = dynamic_cast<CMsgHook*>(pView); pSpellEngine && pHooks && pState) {
        pHooks->AddHook(pState);
        pSpellEngine->BackgroundCheckCtrl(m_editor.GetSafeHwnd());
        m_editor.SetSpellEngine(pSpellEngine);
    }
    SetTimer(kFollowTimer, 100, nullptr);
    return TRUE;
}

// The editor is destroyed before its frame, and the focus moves to the parent while the frame
// still exists and GetParent can find it.
BOOL CEditPopupView::DestroyWindow()
{
    if (!GetSafeHwnd())
        return FALSE;
    KillTimer(kFollowTimer);
    if (m_editor.GetSafeHwnd())
        m_editor.DestroyWindow();
    if (CWnd* pParent = GetParent())
        pParent->SetFocus();
    return CWnd::DestroyWindow();
}

void CEditPopupView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // One extra pixel on each side lets the fill run past the edges and puts the outline on the
    // border, where it is partly clipped: a 100 by 40 client area gives 102 by 42 from (-1, -1).
    client.InflateRect(1, 1);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    Gdiplus::SolidBrush face{Gdiplus::Color(m_background)};
    graphics.FillRectangle(&face, client.left, client.top, client.Width(), client.Height());
    Gdiplus::Pen outline(Gdiplus::Color(kFrameColour), 2);
    graphics.DrawRectangle(&outline, client.left, client.top, client.Width() - 1,
                           client.Height() - 1);
    Gdiplus::SolidBrush bar{Gdiplus::Color(kFrameColour)};
    graphics.FillRectangle(&bar, client.left, client.top, static_cast<int>(m_dZoom * 8),
                           client.Height());
}

void CEditPopupView::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (m_editor.GetSafeHwnd()) {
        m_editor.SetFocus();
        // Showing a hidden editor makes it select its text and take the mouse capture.
        m_editor.ShowWindow(SW_SHOW);
    }
}

void CEditPopupView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFollowTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    if (!m_editor.GetSafeHwnd()) {
        KillTimer(kFollowTimer);
        return;
    }
    CRect editor;
    m_editor.GetWindowRect(&editor);
    // The editor's rectangle is in screen coordinates, but only the width and height of the result
    // are used; SWP_NOMOVE keeps the frame where it is.
    const CRect frame = GetFrameRect(editor);
    SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditPopupView::OnShowWindow(BOOL bShow, UINT nStatus)
{
    if (!bShow)
        KillTimer(kFollowTimer);
    CWnd::OnShowWindow(bShow, nStatus);
}

BOOL CEditPopupView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->hwndFrom == m_editor.GetSafeHwnd()
        && pHeader->code == EN_REQUESTRESIZE) {
        // REQRESIZE begins with the NMHDR, so once the code is known the same pointer can be read
        // as the larger structure.
        m_editor.OnRequestResize(reinterpret_cast<const REQRESIZE*>(lParam)->rc);
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}
