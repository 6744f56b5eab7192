// The plain look of the kit's bars, and the choice of the current look.

#include "BCGCBProInc.h"

// Draws bars, buttons, menus, captions and tabs in the system's own colours, and holds the one
// object through which the current look is reached. GetInstance creates that object on first use
// from the class SetDefaultManager stored, and falls back on this base class when there is none or
// it cannot be created. SetDefaultManager deletes the old object and builds the next, so a pointer
// got from GetInstance must not be kept across it. The drawing methods store nothing between
// calls; they work from their arguments and the system colours of the moment.
IMPLEMENT_DYNCREATE(CBCGPVisualManager, CObject)

CBCGPVisualManager* CBCGPVisualManager::m_pVisManager = nullptr;
CRuntimeClass* CBCGPVisualManager::m_pRTIDefault = nullptr;

CBCGPVisualManager::CBCGPVisualManager() = default;

CBCGPVisualManager::~CBCGPVisualManager()
{
    // Only the current object clears the shared pointer, so deleting some other manager leaves the
    // look alone. When DestroyInstance does the deleting, the pointer is already null and this
    // test fails.
    if (m_pVisManager == this)
        m_pVisManager = nullptr;
}

// Null goes back to the plain look. A class that does not derive from this one is ignored and the
// present look stays.
void CBCGPVisualManager::SetDefaultManager(CRuntimeClass* pRTI)
{
    if (pRTI && !pRTI->IsDerivedFrom(RUNTIME_CLASS(CBCGPVisualManager)))
        return;
    // Stored before the rebuild, because GetInstance reads it to decide what to create.
    m_pRTIDefault = pRTI;
    DestroyInstance();
    GetInstance();
    // Everything on screen takes the new look.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->m_hWnd)
        pMain->RedrawWindow(nullptr, nullptr,
                            RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

CBCGPVisualManager* CBCGPVisualManager::GetInstance()
{
    if (!m_pVisManager) {
        CObject* pObject = m_pRTIDefault ? m_pRTIDefault->CreateObject() : nullptr;
        // CreateObject gives null for a class without dynamic creation, and the cast of null is
        // null too, so the one test below covers both failures.
        m_pVisManager = dynamic_cast<CBCGPVisualManager*>(pObject);
        if (!m_pVisManager) {
            delete pObject;
            m_pVisManager = new CBCGPVisualManager;
        }
    }
    return m_pVisManager;
}

void CBCGPVisualManager::DestroyInstance()
{
    // The pointer is cleared before the delete, so nothing that runs during destruction can find
    // the dying object through it.
    CBCGPVisualManager* p = m_pVisManager;
    m_pVisManager = nullptr;
    delete p;
}

void CBCGPVisualManager::OnFillBarBackground(CDC* pDC, CControlBar*, CRect rectClient, CRect, BOOL)
{
    pDC->FillSolidRect(&rectClient, ::GetSysColor(COLOR_BTNFACE));
}

void CBCGPVisualManager::OnDrawBarGripper(CDC* pDC, CRect rect, BOOL bHorz, CControlBar*)
{
    // Two raised lines across the bar.
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (bHorz) {
        // A box three pixels wide, lit on its left and dark on its right: with rect.left 0 the
        // light line is at x 2 and the dark one at x 4.
        CRect r(rect.left + 2, rect.top + 2, rect.left + 5, rect.bottom - 2);
        pDC->Draw3dRect(&r, light, shadow);
    } else {
        CRect r(rect.left + 2, rect.top + 2, rect.right - 2, rect.top + 5);
        pDC->Draw3dRect(&r, light, shadow);
    }
}

void CBCGPVisualManager::OnDrawSeparator(CDC* pDC, CControlBar*, CRect rect, BOOL bIsHoriz)
{
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (bIsHoriz) {
        // For a separator from x 10 to 16 this gives 10 + 3 - 1 = 12: the shadow is drawn at 12
        // and the light at 13, a groove about the middle.
        const int x = rect.left + rect.Width() / 2 - 1;
        pDC->FillSolidRect(x, rect.top + 2, 1, rect.Height() - 4, shadow);
        pDC->FillSolidRect(x + 1, rect.top + 2, 1, rect.Height() - 4, light);
    } else {
        const int y = rect.top + rect.Height() / 2 - 1;
        pDC->FillSolidRect(rect.left + 2, y, rect.Width() - 4, 1, shadow);
        pDC->FillSolidRect(rect.left + 2, y + 1, rect.Width() - 4, 1, light);
    }
}

void CBCGPVisualManager::OnFillButtonInterior(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                                              BCGBUTTON_STATE state)
{
    const bool bChecked = pButton && (pButton->m_nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE));
    // Pressed or checked is tested first, so a checked button keeps its pale fill under the mouse.
    // A regular, unchecked button is not filled and shows the bar behind it.
    if (state == ButtonsIsPressed || bChecked) {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // Each channel goes halfway to white, rounded down: 200 becomes (200 + 255) / 2 = 227.
        pDC->FillSolidRect(&rect, RGB((GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2,
                                      (GetBValue(face) + 255) / 2));
    } else if (state == ButtonsIsHighlighted) {
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    }
}

void CBCGPVisualManager::OnDrawButtonBorder(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                                            BCGBUTTON_STATE state)
{
    const bool bChecked = pButton && (pButton->m_nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE));
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Dark above and light below makes the button look sunk; the highlighted case swaps the two
    // and looks raised.
    if (state == ButtonsIsPressed || bChecked)
        pDC->Draw3dRect(&rect, shadow, light);
    else if (state == ButtonsIsHighlighted)
        pDC->Draw3dRect(&rect, light, shadow);
}

COLORREF CBCGPVisualManager::GetToolbarButtonTextColor(CBCGPToolbarButton* pButton, BCGBUTTON_STATE)
{
    // A null button counts as enabled.
    const bool bDisabled = pButton && (pButton->m_nStyle & TBBS_DISABLED);
    return ::GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

void CBCGPVisualManager::OnHighlightMenuItem(CDC* pDC, CBCGPToolbarMenuButton*, CRect rect,
                                             COLORREF& clrText)
{
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_HIGHLIGHT));
    clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}

void CBCGPVisualManager::OnDrawMenuBorder(CDC* pDC, CBCGPPopupMenu*, CRect rect)
{
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
}

void CBCGPVisualManager::OnFillMenuImageRect(CDC*, CRect) {}

void CBCGPVisualManager::OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea)
{
    pDC->FillSolidRect(&rectWorkArea, ::GetSysColor(COLOR_BTNFACE));
}

COLORREF CBCGPVisualManager::OnDrawControlBarCaption(CDC* pDC, CBCGPDockingControlBar*,
                                                     BOOL bActive, CRect rectCaption, CRect)
{
    pDC->FillSolidRect(&rectCaption,
                       ::GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    return ::GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
}

void CBCGPVisualManager::OnDrawCaptionButton(CDC* pDC, CBCGPCaptionButton* pButton, BOOL bActive,
                                             BOOL, BOOL, BOOL bDisabled, int)
{
    CRect rect = pButton->GetRect();
    if (pButton->m_bPushed && pButton->m_bFocused)
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (pButton->m_bFocused)
        pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    // Disabled wins over active, so a greyed button looks the same on both kinds of caption.
    const COLORREF clr = bDisabled ? ::GetSysColor(COLOR_GRAYTEXT)
                                   : ::GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT);
    CPen pen(PS_SOLID, 1, clr);
    CPen* pOld = pDC->SelectObject(&pen);
    rect.DeflateRect(4, 4);
    if (pButton->GetHit() == HTCLOSE_BCG) {
        // The second pass is one pixel to the right and thickens the cross. LineTo leaves out its
        // end point, hence the -1s: in a box from 0 to 8 the strokes cover (0,0) to (7,7) and
        // (7,0) to (0,7).
        for (int d = 0; d < 2; ++d) {
            pDC->MoveTo(rect.left + d, rect.top);
            pDC->LineTo(rect.right + d, rect.bottom);
            pDC->MoveTo(rect.right - 1 + d, rect.top);
            pDC->LineTo(rect.left - 1 + d, rect.bottom);
        }
    } else {
        // A pin: a box on a stem.
        pDC->Rectangle(rect.left + 1, rect.top, rect.right - 1, rect.top + rect.Height() / 2 + 1);
        pDC->MoveTo(rect.CenterPoint().x, rect.top + rect.Height() / 2);
        pDC->LineTo(rect.CenterPoint().x, rect.bottom);
    }
    // The pen must leave the device context before it goes out of scope and is deleted.
    pDC->SelectObject(pOld);
}

void CBCGPVisualManager::OnDrawSlider(CDC* pDC, CBCGPSlider*, CRect rect, BOOL)
{
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CBCGPVisualManager::OnEraseTabsArea(CDC* pDC, CRect rect, const CBCGPTabWnd*)
{
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CBCGPVisualManager::OnDrawTab(CDC* pDC, CRect rectTab, int, BOOL bIsActive, const CBCGPTabWnd*)
{
    pDC->FillSolidRect(&rectTab,
                       bIsActive ? ::GetSysColor(COLOR_WINDOW) : ::GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(&rectTab, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CBCGPVisualManager::OnDrawStatusBarPaneBorder(CDC* pDC, CStatusBar*, CRect rectPane, UINT,
                                                   UINT nStyle)
{
    if (!(nStyle & SBPS_NOBORDERS))
        pDC->Draw3dRect(&rectPane, ::GetSysColor(COLOR_BTNSHADOW),
                        ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

COLORREF CBCGPVisualManager::GetMenuItemTextColor(BOOL bHighlighted, BOOL bDisabled)
{
    // Tested first, so a disabled item stays grey even when highlighted.
    if (bDisabled)
        return ::GetSysColor(COLOR_GRAYTEXT);
    return ::GetSysColor(bHighlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}
