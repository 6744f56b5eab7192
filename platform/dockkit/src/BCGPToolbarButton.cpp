// A plain toolbar button: its image, text and how the visual manager draws it.

#include "BCGCBProInc.h"

// Holds one toolbar button's command, style bits, text and image index, and measures and paints
// the button. SetRect and SetVisible store the new state first and then call OnMove and OnShow,
// where the combo and edit buttons bring their child windows into line. OnDraw takes its images
// from the parent bar stored by OnChangeParentWnd and leaves colours and borders to the visual
// manager.
IMPLEMENT_SERIAL(CBCGPToolbarButton, CObject, 1)

CBCGPToolbarButton::CBCGPToolbarButton() = default;

CBCGPToolbarButton::CBCGPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText, BOOL bUserButton,
                                       BOOL bLocked)
    : m_nID(uiID)
    , m_strText(lpszText ? lpszText : "")
    , m_bUserButton(bUserButton)
    , m_bLocked(bLocked)
    , m_iImage(iImage)
{
    // A negative index asks the command manager for the image of uiID. A locked button skips the
    // lookup, keeps the negative index and so draws no image.
    if (m_iImage < 0 && !bLocked)
        m_iImage = GetCmdMgr()->GetCmdImage(uiID, bUserButton);
}

CBCGPToolbarButton::~CBCGPToolbarButton() = default;

// The rectangle and the parent window stay untouched, since they describe where this button sits
// and not what it shows.
void CBCGPToolbarButton::CopyFrom(const CBCGPToolbarButton& src)
{
    m_nID = src.m_nID;
    m_nStyle = src.m_nStyle;
    m_strText = src.m_strText;
    m_bText = src.m_bText;
    m_bImage = src.m_bImage;
    m_bUserButton = src.m_bUserButton;
    m_bLocked = src.m_bLocked;
    m_iImage = src.m_iImage;
}

void CBCGPToolbarButton::SetRect(const CRect& rect)
{
    m_rect = rect;
    OnMove();
}

void CBCGPToolbarButton::SetVisible(BOOL bShow)
{
    if (bShow)
        m_nStyle &= ~TBBS_HIDDEN;
    else
        m_nStyle |= TBBS_HIDDEN;
    OnShow(bShow);
}

void CBCGPToolbarButton::OnChangeParentWnd(CWnd* pWndParent)
{
    m_pWndParent = pWndParent;
}

SIZE CBCGPToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz)
{
    if (m_nStyle & TBBS_SEPARATOR)
        return bHorz ? CSize(8, sizeDefault.cy) : CSize(sizeDefault.cx, 8);
    CSize size = sizeDefault;
    if (m_bText && !m_strText.IsEmpty() && pDC) {
        CString text = m_strText;
        // The ampersand only marks the mnemonic and must not count towards the width. A text 40
        // wide needs 48; with an image on a default width of 23 the button becomes 71 wide,
        // without one 48, and never less than 16.
        text.Remove('&');
        const int cxText = pDC->GetTextExtent(text).cx + 8;
        size.cx = (m_bImage && m_iImage >= 0) ? size.cx + cxText : std::max<int>(cxText, 16);
    }
    return size;
}

BOOL CBCGPToolbarButton::OnClick(CWnd*, BOOL)
{
    return FALSE;
}

void CBCGPToolbarButton::OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz, BOOL bHighlight)
{
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    auto* pBar = dynamic_cast<CBCGPToolBar*>(m_pWndParent);
    if (m_nStyle & TBBS_SEPARATOR) {
        pVM->OnDrawSeparator(pDC, pBar, rect, bHorz);
        return;
    }
    // Disabled wins over pressed and highlighted, so a disabled button is painted in the regular
    // state.
    const bool bDisabled = (m_nStyle & TBBS_DISABLED) != 0;
    CBCGPVisualManager::BCGBUTTON_STATE state = CBCGPVisualManager::ButtonsIsRegular;
    if (!bDisabled && (m_nStyle & TBBS_PRESSED))
        state = CBCGPVisualManager::ButtonsIsPressed;
    else if (!bDisabled && bHighlight)
        state = CBCGPVisualManager::ButtonsIsHighlighted;
    pVM->OnFillButtonInterior(pDC, this, rect, state);
    pVM->OnDrawButtonBorder(pDC, this, rect, state);

    int x = rect.left;
    if (m_bImage && m_iImage >= 0 && pBar) {
        const CBCGPToolBarImages* pImages = pBar->GetImagesOfBar();
        const CBCGPToolBarImages* pDisabled = pBar->GetDisabledImagesOfBar();
        const CSize sizeImage = pImages ? pImages->GetImageSize() : CSize(16, 15);
        // Beside text the image gets its own width plus 6, so a 16 wide image sits 3 in from the
        // left; alone it is centred in the whole button.
        const int cxImageArea = m_bText ? sizeImage.cx + 6 : rect.Width();
        const int xImage = rect.left + (cxImageArea - sizeImage.cx) / 2;
        const int yImage = rect.top + (rect.Height() - sizeImage.cy) / 2;
        // A separate disabled strip is drawn as it is, with the same index as the normal one.
        // Without it the normal strip is greyed while drawing.
        if (bDisabled && pDisabled && pDisabled->IsValid())
            pDisabled->Draw(pDC, xImage, yImage, m_iImage);
        else if (pImages)
            pImages->Draw(pDC, xImage, yImage, m_iImage, bDisabled);
        x += cxImageArea;
    }
    if (m_bText && !m_strText.IsEmpty()) {
        CRect rectText(x + 2, rect.top, rect.right - 2, rect.bottom);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(pVM->GetToolbarButtonTextColor(this, state));
        pDC->DrawText(m_strText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}
