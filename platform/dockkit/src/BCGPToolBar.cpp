// The kit's toolbar: button objects from TOOLBAR resources, the shared image collection, the
// layout and drawing of the buttons, clicks and update handlers.

#include "BCGCBProInc.h"

#include <afxpriv.h>

#include <algorithm>
#include <map>
#include <utility>

// Runs a toolbar whose buttons are heap objects owned by the bar. Buttons come from a TOOLBAR
// resource or from copies handed to InsertButton, and edits to the set end in ButtonsChanged,
// which lays the bar out again and tells the frame. Layout stores a rectangle in each button, and
// painting, hit testing and tooltips all read those rectangles, so they must be current before any
// of the three runs. A press only marks a button; the release sends the command, while update
// handlers reach the buttons through a CCmdUI subclass. Images, sizes and customize flags are
// static and shared between bars, except that a locked bar has its own images.
IMPLEMENT_DYNCREATE(CBCGPToolBar, CBCGPBaseControlBar)

CBCGPToolBarImages CBCGPToolBar::m_Images;
CBCGPToolBarImages CBCGPToolBar::m_DisabledImages;
// The defaults keep the same margin of seven pixels that LoadImages adds: an image of 16 by 15
// gives a button of 23 by 22.
CSize CBCGPToolBar::m_sizeButton{23, 22};
CSize CBCGPToolBar::m_sizeImage{16, 15};
CSize CBCGPToolBar::m_sizeMenuButton{23, 22};
CSize CBCGPToolBar::m_sizeMenuImage{16, 15};
BOOL CBCGPToolBar::m_bCustomizeMode = FALSE;
BOOL CBCGPToolBar::m_bAltCustomization = TRUE;

namespace {

constexpr int kGripperWidth = 6;
constexpr int kCustomizeWidth = 12;

// Holds the bars between OnCreate and OnDestroy, without owning them. The list is a local static,
// so it is built on first use and does not depend on the order in which static objects are
// constructed.
CObList& AllToolbars()
{
    static CObList list;
    return list;
}

// Each bar with CBRS_TOOLTIPS has a tip window whose tools are its buttons (id: index + 1).
struct BarTips
{
    HWND m_hTip = nullptr;
    // The highest tool id handed out at the last refresh, counting the ids that were skipped, so
    // that the next refresh can delete the whole range.
    int m_nTools = 0;
};

// Keyed by the bar's address, so an entry has to go before the bar does; OnDestroy sees to that
// through DestroyTips.
std::map<const CBCGPToolBar*, BarTips>& TipsOfBars()
{
    static std::map<const CBCGPToolBar*, BarTips> tips;
    return tips;
}

// A button's tip: the second line of its command's string ("prompt\ntip"), else its text.
CString TipOf(const CBCGPToolbarButton& button)
{
    CString text;
    if (button.m_nID != 0 && text.LoadString(button.m_nID)) {
        const int newline = text.Find('\n');
        // "Open a file\nOpen" gives "Open". A string without a line break falls through to the
        // button's own text, while an empty second line gives an empty tip, which UpdateTips
        // leaves out.
        if (newline >= 0) {
            CString tip = text.Mid(newline + 1);
            // Text after a second line break is cut off: "a\nb\nc" gives "b".
            if (const int next = tip.Find('\n'); next >= 0)
                tip = tip.Left(next);
            return tip;
        }
    }
    text = button.m_strText;
    // The ampersand marks the keyboard mnemonic in a caption and would show up literally in the
    // tip, as the tip window is made with TTS_NOPREFIX.
    text.Remove('&');
    return text;
}

void DestroyTips(const CBCGPToolBar* pBar)
{
    auto it = TipsOfBars().find(pBar);
    if (it == TipsOfBars().end())
        return;
    if (::IsWindow(it->second.m_hTip))
        ::DestroyWindow(it->second.m_hTip);
    TipsOfBars().erase(it);
}

// Rebuilds the tools from the buttons' current rectangles. It must therefore run after the layout
// has set them, which is why AdjustLayout calls it last.
void UpdateTips(CBCGPToolBar* pBar, BOOL bMenuBar)
{
    if (!(pBar->GetBarStyle() & CBRS_TOOLTIPS) || bMenuBar) {
        DestroyTips(pBar);
        return;
    }
    BarTips& tips = TipsOfBars()[pBar];
    // Covers both a new entry, whose handle is null, and a tip window that has been destroyed
    // meanwhile. A fresh window has no tools, so the count starts again at zero.
    if (!::IsWindow(tips.m_hTip)) {
        tips.m_hTip = ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                                       pBar->m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
        tips.m_nTools = 0;
        if (!tips.m_hTip)
            return;
    }
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pBar->m_hWnd;
    // Old tools are deleted first, by the count of the previous refresh: if five buttons became
    // three, ids 4 and 5 would otherwise keep tips over empty space. Deleting an id that was
    // skipped does nothing.
    for (int id = 1; id <= tips.m_nTools; ++id) {
        ti.uId = static_cast<UINT_PTR>(id);
        ::SendMessage(tips.m_hTip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
    tips.m_nTools = pBar->GetCount();
    for (int i = 0; i < pBar->GetCount(); ++i) {
        const CBCGPToolbarButton* pButton = pBar->GetButton(i);
        if (pButton->IsHidden() || (pButton->m_nStyle & TBBS_SEPARATOR))
            continue;
        const CString tip = TipOf(*pButton);
        if (tip.IsEmpty())
            continue;
        // TTF_SUBCLASS lets the tip window watch the bar's mouse messages itself, so the bar's
        // handlers do not have to relay them.
        ti.uFlags = TTF_SUBCLASS;
        // The id follows the button's index even when earlier buttons were skipped, which keeps
        // ids within 1 to m_nTools. The button at index 0 gets id 1.
        ti.uId = static_cast<UINT_PTR>(i + 1);
        ti.rect = pButton->Rect();
        ti.lpszText = const_cast<LPTSTR>(tip.GetString());
        ::SendMessage(tips.m_hTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

// The button's state as update handlers see it.
class CBCGPToolCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        // Tells CCmdUI::DoUpdate that the handler has decided the state. Without it DoUpdate would
        // go on to enable or disable the button by whether a handler exists.
        m_bEnableChanged = TRUE;
        const int i = static_cast<int>(m_nIndex);
        const UINT nStyle = m_pBar->GetButtonStyle(i);
        UINT nNew = bOn ? (nStyle & ~TBBS_DISABLED) : (nStyle | TBBS_DISABLED);
        // A button disabled while held down must not go on looking pressed.
        if (!bOn)
            nNew &= ~TBBS_PRESSED;
        m_pBar->SetButtonStyle(i, nNew);
        // A control of a disabled button is disabled too.
        if (CBCGPToolbarButton* pButton = m_pBar->GetButton(i)) {
            if (auto* pCombo = dynamic_cast<CBCGPToolbarComboBoxButton*>(pButton);
                pCombo && pCombo->GetComboBox() && pCombo->GetComboBox()->m_hWnd)
                pCombo->GetComboBox()->EnableWindow(bOn);
        }
    }
    // Clears both check bits before setting one, so checked and indeterminate never stand
    // together. 1 sets checked, 2 sets indeterminate, and any other value leaves the button plain.
    void SetCheck(int nCheck) override
    {
        const int i = static_cast<int>(m_nIndex);
        const UINT nStyle = m_pBar->GetButtonStyle(i);
        UINT nNew = nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNew |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNew |= TBBS_INDETERMINATE;
        m_pBar->SetButtonStyle(i, nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR lpszText) override
    {
        // Only buttons that show their text take it.
        if (CBCGPToolbarButton* pButton = m_pBar->GetButton(static_cast<int>(m_nIndex));
            pButton && pButton->m_bText && lpszText && pButton->m_strText != lpszText) {
            // Reached only when the text differs, so a handler that sets the same text at each
            // idle update causes no new layout.
            pButton->m_strText = lpszText;
            m_pBar->AdjustLayout();
        }
    }

    CBCGPToolBar* m_pBar = nullptr;
};

} // namespace

BEGIN_MESSAGE_MAP(CBCGPToolBar, CBCGPBaseControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {

// A toolbar's mouse drag in a frame whose docking manager lays the toolbars out in rows.
class CBCGPToolBarDockContext : public CDockContext
{
public:
    using CDockContext::CDockContext;

protected:
    CBCGPDockManager* Manager() const
    {
        auto* pFrame = dynamic_cast<CBCGPMDIFrameWnd*>(m_pDockSite);
        return pFrame ? pFrame->GetDockManager() : nullptr;
    }
    // Returns the side the dragged bar would dock at, or 0 to float it. A forced frame or a frame
    // without a docking manager always floats.
    DWORD CanDock() override
    {
        m_pOverDockBar = nullptr;
        CBCGPDockManager* pManager = Manager();
        if (m_bForceFrame || !pManager)
            return 0;
        // Both the bar and the manager must allow a side. A manager with no enabled style, 0,
        // counts as allowing all of them, so then the bar's own style decides alone.
        const DWORD allowed =
            m_pBar->m_dwDockStyle
            & (pManager->GetEnabledDockStyle() ? pManager->GetEnabledDockStyle() : CBRS_ALIGN_ANY);
        return pManager->FindToolbarSide(m_rectDragHorz, m_rectDragVert, allowed);
    }
    void EndDrag() override
    {
        if (!m_bDragging)
            return;
        // The outcome is copied to locals before CancelDrag ends the drag, so the docking or
        // floating below does not depend on the context's drag state.
        const BOOL bMoved = m_bMoved;
        const DWORD dwSide = m_dwOverDockStyle;
        const CRect rect = (dwSide & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
        const CRect rectFloat = m_rectFrameDrag;
        CancelDrag();
        // A plain click on the gripper, without movement, leaves the bar where it is.
        if (!bMoved)
            return;
        auto* pBar = static_cast<CBCGPBaseControlBar*>(m_pBar);
        if (CBCGPDockManager* pManager = Manager(); pManager && dwSide)
            pManager->DockToolbarAt(pBar, dwSide, rect);
        else
            pBar->FloatControlBar(rectFloat, DM_MOUSE);
    }
};

} // namespace

// A context that already exists is kept, so repeated calls do not replace it.
void CBCGPToolBar::EnableDocking(DWORD dwDockStyle)
{
    CBCGPBaseControlBar::EnableDocking(dwDockStyle);
    if (!m_pDockContext)
        m_pDockContext = new CBCGPToolBarDockContext(this);
}

// Tells whether a press at this point starts a drag of the bar. With a left border of 1 and the
// gripper's 6, a horizontal bar accepts x from 0 to 6. A floating bar has no such zone.
BOOL CBCGPToolBar::IsDragPoint(CPoint point) const
{
    if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating())
        return FALSE;
    CRect client;
    GetClientRect(&client);
    return IsHorz() ? point.x < m_cxLeftBorder + kGripperWidth
                    : point.y < m_cyTopBorder + kGripperWidth;
}

CBCGPToolBar::CBCGPToolBar()
{
    SetBorders(1, 1, 1, 1);
}

// Looks in the list again because a bar may be deleted without OnDestroy having taken it out. The
// button objects live until here, even though their window may be long gone.
CBCGPToolBar::~CBCGPToolBar()
{
    if (POSITION pos = AllToolbars().Find(this))
        AllToolbars().RemoveAt(pos);
    for (CBCGPToolbarButton* pButton : m_buttons)
        delete pButton;
}

BOOL CBCGPToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CBCGPToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // The borders are set before the window exists, so the first size calculation already includes
    // them.
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    if (!CreateBar(nullptr, dwStyle, pParentWnd, nID))
        return FALSE;
    // The bar's place among the frame's bars comes from the docking manager, not its style.
    return TRUE;
}

int CBCGPToolBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPBaseControlBar::OnCreate(lpcs) == -1)
        return -1;
    // The check keeps the bar from being listed twice, which would make GetCommandButtons return
    // its buttons twice.
    if (!AllToolbars().Find(this))
        AllToolbars().AddTail(this);
    return 0;
}

void CBCGPToolBar::OnDestroy()
{
    DestroyTips(this);
    if (POSITION pos = AllToolbars().Find(this))
        AllToolbars().RemoveAt(pos);
    // Buttons are only detached here, while the bar's window still exists, so those with controls
    // can react. They are not deleted: the bar object keeps them until they are removed or it is
    // destroyed.
    for (CBCGPToolbarButton* pButton : m_buttons)
        pButton->OnChangeParentWnd(nullptr);
    CBCGPBaseControlBar::OnDestroy();
}

const CObList& CBCGPToolBar::GetAllToolbars()
{
    return AllToolbars();
}

// Affects every bar that is not locked, as the sizes and both image collections are shared. Bars
// already laid out are not laid out again by this call.
void CBCGPToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    m_Images.SetImageSize(sizeImage);
    m_DisabledImages.SetImageSize(sizeImage);
}

void CBCGPToolBar::SetMenuSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeMenuButton = sizeButton;
    m_sizeMenuImage = sizeImage;
}

void CBCGPToolBar::SetLockedSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButtonLocked = sizeButton;
    m_sizeImageLocked = sizeImage;
    m_ImagesLocked.SetImageSize(sizeImage);
    m_DisabledImagesLocked.SetImageSize(sizeImage);
}

// Locked sizes count only once their width is positive; until then a locked bar falls back on the
// shared size.
CSize CBCGPToolBar::GetButtonSize() const
{
    return m_bLocked && m_sizeButtonLocked.cx > 0 ? m_sizeButtonLocked : m_sizeButton;
}

CSize CBCGPToolBar::GetImageSize() const
{
    return m_bLocked && m_sizeImageLocked.cx > 0 ? m_sizeImageLocked : m_sizeImage;
}

const CBCGPToolBarImages* CBCGPToolBar::GetImagesOfBar() const
{
    return m_bLocked ? &m_ImagesLocked : &m_Images;
}

const CBCGPToolBarImages* CBCGPToolBar::GetDisabledImagesOfBar() const
{
    return m_bLocked ? &m_DisabledImagesLocked : &m_DisabledImages;
}

void CBCGPToolBar::SetCustomizeMode(BOOL bSet)
{
    m_bCustomizeMode = bSet;
    // Hot and pressed looks do not outlive the switch.
    POSITION pos = AllToolbars().GetHeadPosition();
    while (pos) {
        auto* pBar = dynamic_cast<CBCGPToolBar*>(AllToolbars().GetNext(pos));
        if (pBar && pBar->m_hWnd) {
            pBar->m_iHighlighted = -1;
            pBar->Invalidate();
        }
    }
}

void CBCGPToolBar::CleanUpImages()
{
    m_Images.Clear();
    m_DisabledImages.Clear();
}

// Reads the resource as 16-bit words and leaves out untouched on failure. Both size checks come
// before the reads they guard: the header takes 8 bytes, and three items need 8 + 2 * 3 = 14 bytes
// in all.
BOOL CBCGPToolBar::ReadToolBarResource(UINT uiResID, ResourceButtons& out)
{
    LPCTSTR name = MAKEINTRESOURCE(uiResID);
    HINSTANCE hInst = AfxFindResourceHandle(name, RT_TOOLBAR);
    HRSRC hRsrc = ::FindResource(hInst, name, RT_TOOLBAR);
    if (!hRsrc)
        return FALSE;
    const DWORD size = ::SizeofResource(hInst, hRsrc);
    const auto* data = static_cast<const WORD*>(::LockResource(::LoadResource(hInst, hRsrc)));
    // Version, image width and height, count, then one id per item.
    if (!data || size < 8 || data[0] != 1)
        return FALSE;
    const WORD count = data[3];
    if (size < 8 + 2U * count)
        return FALSE;
    out.ids.assign(data + 4, data + 4 + count);
    out.sizeImage = CSize(data[1], data[2]);
    return TRUE;
}

// Adds the resource's strip to the bar's own collections or the shared ones, and gives back one
// image index per item. A separator takes no picture in the strip: with 10 images already loaded,
// the items command, separator, command give 10, -1, 11.
BOOL CBCGPToolBar::LoadImages(const ResourceButtons& res, UINT uiResID, UINT uiColdResID,
                              UINT uiDisabledResID, BOOL bLocked, std::vector<int>& images)
{
    CBCGPToolBarImages& normal = bLocked ? m_ImagesLocked : m_Images;
    CBCGPToolBarImages& disabled = bLocked ? m_DisabledImagesLocked : m_DisabledImages;
    if (bLocked) {
        SetLockedSizes(CSize(res.sizeImage.cx + 7, res.sizeImage.cy + 7), res.sizeImage);
        // A locked bar's collections hold a single resource, so its indexes start at 0 again on
        // each load.
        normal.Clear();
        disabled.Clear();
    } else if (normal.GetCount() == 0) {
        // Only the first resource put into the empty shared collection sets the sizes; later ones
        // must live with them, since a change would affect the images already there.
        SetSizes(CSize(res.sizeImage.cx + 7, res.sizeImage.cy + 7), res.sizeImage);
    }
    const int iFirst = normal.GetCount();
    // Taken before anything is loaded, so that the two counts can be compared. Once a shared
    // resource comes without a disabled strip, this count lags behind and later disabled strips
    // are skipped too, until the counts are even again, as after CleanUpImages.
    const int iFirstDisabled = disabled.GetCount();
    if (!normal.Load(uiColdResID ? uiColdResID : uiResID))
        return FALSE;
    // Disabled images line up with the normal ones: a strip that does not is left out.
    if (uiDisabledResID && iFirstDisabled == iFirst) {
        if (!disabled.Load(uiDisabledResID))
            return FALSE;
    }
    int iImage = iFirst;
    for (UINT id : res.ids) {
        if (id == ID_SEPARATOR) {
            images.push_back(-1);
            continue;
        }
        images.push_back(iImage);
        // Indexes into a locked bar's own collection would point at the wrong pictures in the
        // shared one, so the command manager is told only about shared images.
        if (!bLocked)
            GetCmdMgr()->SetCmdImage(id, iImage, FALSE);
        ++iImage;
    }
    return TRUE;
}

BOOL CBCGPToolBar::AddToolBarForImageCollection(UINT uiResID, UINT uiBmpResID, UINT uiColdResID,
                                                UINT, UINT uiDisabledResID, UINT)
{
    ResourceButtons res;
    if (!ReadToolBarResource(uiResID, res))
        return FALSE;
    // This bar never gets a window or a place in the list of toolbars. It only lends its
    // LoadImages, which with bLocked FALSE writes to the static collections that outlive it.
    CBCGPToolBar collector;
    std::vector<int> images;
    return collector.LoadImages(res, uiResID,
                                uiColdResID ? uiColdResID : (uiBmpResID ? uiBmpResID : uiResID),
                                uiDisabledResID, FALSE, images);
}

BOOL CBCGPToolBar::LoadBitmap(UINT uiResID, UINT uiColdResID, UINT, BOOL bLocked,
                              UINT uiDisabledResID, UINT)
{
    m_bLocked = bLocked;
    CBCGPToolBarImages& normal = bLocked ? m_ImagesLocked : m_Images;
    if (!normal.Load(uiColdResID ? uiColdResID : uiResID))
        return FALSE;
    if (uiDisabledResID)
        (bLocked ? m_DisabledImagesLocked : m_DisabledImages).Load(uiDisabledResID);
    return TRUE;
}

// Everything that can fail comes before RemoveAllButtons, so a missing resource or bitmap leaves
// the present buttons in place.
BOOL CBCGPToolBar::LoadToolBar(UINT uiResID, UINT uiColdResID, UINT, BOOL bLocked,
                               UINT uiDisabledResID, UINT, UINT)
{
    ResourceButtons res;
    if (!ReadToolBarResource(uiResID, res))
        return FALSE;
    std::vector<int> images;
    if (!LoadImages(res, uiResID, uiColdResID, uiDisabledResID, bLocked, images))
        return FALSE;
    m_bLocked = bLocked;
    m_uiOriginalResID = uiResID;
    RemoveAllButtons();
    for (size_t i = 0; i < res.ids.size(); ++i) {
        if (res.ids[i] == ID_SEPARATOR) {
            InsertSeparator();
            continue;
        }
        CBCGPToolbarButton button(res.ids[i], images[i], nullptr, FALSE, bLocked);
        InsertButton(button);
    }
    // The frame may now put buttons of its own kinds in place of plain ones.
    if (CFrameWnd* pFrame = GetDockingFrame(); pFrame && pFrame->m_hWnd)
        pFrame->SendMessage(BCGM_RESETTOOLBAR, uiResID, 0);
    ButtonsChanged();
    return TRUE;
}

// Stores a copy and leaves the caller's button alone. The copy is created through the runtime
// class, so a combo or menu button keeps its derived type; a class that cannot be created this way
// gives -1. An index below 0 or beyond the end appends, and the index actually used is returned.
int CBCGPToolBar::InsertButton(const CBCGPToolbarButton& button, INT_PTR iInsertAt)
{
    CObject* pObject = button.GetRuntimeClass()->CreateObject();
    auto* pButton = dynamic_cast<CBCGPToolbarButton*>(pObject);
    if (!pButton) {
        delete pObject;
        return -1;
    }
    pButton->CopyFrom(button);
    if (iInsertAt < 0 || iInsertAt > static_cast<INT_PTR>(m_buttons.size()))
        iInsertAt = static_cast<INT_PTR>(m_buttons.size());
    m_buttons.insert(m_buttons.begin() + iInsertAt, pButton);
    // The button must be in the vector and know its bar before the layout in ButtonsChanged asks
    // for its size.
    pButton->OnChangeParentWnd(this);
    ButtonsChanged();
    return static_cast<int>(iInsertAt);
}

int CBCGPToolBar::InsertSeparator(INT_PTR iInsertAt)
{
    CBCGPToolbarButton separator;
    separator.m_nStyle = TBBS_SEPARATOR;
    return InsertButton(separator, iInsertAt);
}

BOOL CBCGPToolBar::RemoveButton(int iIndex)
{
    if (iIndex < 0 || iIndex >= GetCount())
        return FALSE;
    CBCGPToolbarButton* pButton = m_buttons[static_cast<size_t>(iIndex)];
    // Taken out of the vector before it is detached and deleted, so nothing that walks the buttons
    // meanwhile can reach it.
    m_buttons.erase(m_buttons.begin() + iIndex);
    pButton->OnChangeParentWnd(nullptr);
    delete pButton;
    if (m_iHighlighted >= GetCount())
        m_iHighlighted = -1;
    // Removal shifts the indexes behind it, so a remembered press could now mean another button;
    // it is dropped altogether.
    m_iPressed = -1;
    ButtonsChanged();
    return TRUE;
}

void CBCGPToolBar::RemoveAllButtons()
{
    for (CBCGPToolbarButton* pButton : m_buttons) {
        pButton->OnChangeParentWnd(nullptr);
        delete pButton;
    }
    m_buttons.clear();
    m_iHighlighted = m_iPressed = -1;
    ButtonsChanged();
}

// Swaps in a copy at the same index and returns the number replaced. As the loop moves on after
// each swap, a new button with the same command is not replaced again.
int CBCGPToolBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll)
{
    int nReplaced = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CBCGPToolbarButton* pOld = m_buttons[static_cast<size_t>(i)];
        if (pOld->m_nID != uiCmd || (pOld->m_nStyle & TBBS_SEPARATOR))
            continue;
        // The new button inherits whether the old one was disabled, checked or hidden. A pressed
        // look is not carried over, in line with RemoveButton forgetting the press.
        const UINT nState = pOld->m_nStyle & (TBBS_DISABLED | TBBS_CHECKED | TBBS_HIDDEN);
        RemoveButton(i);
        if (InsertButton(button, i) >= 0)
            m_buttons[static_cast<size_t>(i)]->m_nStyle |= nState;
        ++nReplaced;
        if (!bAll)
            break;
    }
    return nReplaced;
}

CBCGPToolbarButton* CBCGPToolBar::GetButton(int iIndex) const
{
    return iIndex >= 0 && iIndex < GetCount() ? m_buttons[static_cast<size_t>(iIndex)] : nullptr;
}

// Separators are passed over even when their id matches, and a negative start is treated as 0. To
// find the next match, call again with the last result plus one.
int CBCGPToolBar::CommandToIndex(UINT nIDFind, int iIndexFirst) const
{
    for (int i = std::max(0, iIndexFirst); i < GetCount(); ++i) {
        const CBCGPToolbarButton* pButton = m_buttons[static_cast<size_t>(i)];
        if (pButton->m_nID == nIDFind && !(pButton->m_nStyle & TBBS_SEPARATOR))
            return i;
    }
    return -1;
}

UINT CBCGPToolBar::GetItemID(int nIndex) const
{
    const CBCGPToolbarButton* pButton = GetButton(nIndex);
    return pButton ? pButton->m_nID : 0;
}

void CBCGPToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const CBCGPToolbarButton* pButton = GetButton(nIndex);
    if (pButton)
        *lpRect = pButton->Rect();
    else
        ::SetRectEmpty(lpRect);
}

UINT CBCGPToolBar::GetButtonStyle(int nIndex) const
{
    const CBCGPToolbarButton* pButton = GetButton(nIndex);
    return pButton ? pButton->m_nStyle : 0;
}

// Update handlers call this at idle time, so an unchanged style returns at once and causes no
// flicker.
void CBCGPToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    CBCGPToolbarButton* pButton = GetButton(nIndex);
    if (!pButton || pButton->m_nStyle == nStyle)
        return;
    // The exclusive or leaves only the bits that differ. Turning hidden on or off moves the other
    // buttons and needs a full layout; a change such as checked or disabled only repaints this
    // button.
    const bool bLayout = ((pButton->m_nStyle ^ nStyle) & (TBBS_SEPARATOR | TBBS_HIDDEN)) != 0;
    pButton->m_nStyle = nStyle;
    if (!m_hWnd)
        return;
    if (bLayout)
        ButtonsChanged();
    else
        InvalidateRect(&pButton->Rect());
}

CString CBCGPToolBar::GetButtonText(int nIndex) const
{
    const CBCGPToolbarButton* pButton = GetButton(nIndex);
    return pButton ? pButton->m_strText : CString();
}

BOOL CBCGPToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    CBCGPToolbarButton* pButton = GetButton(nIndex);
    if (!pButton)
        return FALSE;
    pButton->m_strText = lpszText ? lpszText : "";
    ButtonsChanged();
    return TRUE;
}

void CBCGPToolBar::EnableCustomizeButton(BOOL bEnable, UINT uiCustomizeCmd,
                                         const CString& strCustomizeText, BOOL)
{
    m_bCustomizeButton = bEnable;
    m_uiCustomizeCmd = uiCustomizeCmd;
    m_strCustomizeText = strCustomizeText;
    ButtonsChanged();
}

// The common end of changes to the button set. The count is kept up to date even without a window;
// the rest needs one. The bar's rectangles are set first, then the docking frame is asked for a
// later layout, and a floating bar's small frame is fitted at once.
void CBCGPToolBar::ButtonsChanged()
{
    m_nCount = GetCount();
    if (!m_hWnd)
        return;
    AdjustLayout();
    Invalidate();
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame())
        pMini->SizeToBar();
}

// Adds up the visible buttons along the bar and takes the largest across it, without borders. If
// three buttons each take the default 23 by 22 and there is a gripper, the result is 75 by 22
// horizontally and 23 by 72 vertically. It needs the bar's window for the device context.
CSize CBCGPToolBar::CalcSize(BOOL bVertDock)
{
    const BOOL bHorz = !bVertDock;
    CClientDC dc(this);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    const CSize sizeDefault = GetButtonSize();
    int length = 0;
    // Starts from the default height, so a bar with no visible buttons still has some thickness.
    int across = sizeDefault.cy;
    for (CBCGPToolbarButton* pButton : m_buttons) {
        if (pButton->IsHidden())
            continue;
        const CSize size = pButton->OnCalculateSize(&dc, sizeDefault, bHorz);
        length += bHorz ? size.cx : size.cy;
        across = std::max<int>(across, bHorz ? size.cy : size.cx);
    }
    dc.SelectObject(pOld);
    if (m_dwStyle & CBRS_GRIPPER)
        length += kGripperWidth;
    if (m_bCustomizeButton)
        length += kCustomizeWidth;
    if (bHorz)
        return CSize(length, across);
    return CSize(across, length);
}

// Adds the borders to CalcSize: 75 by 22 becomes 77 by 24 with borders of 1. A stretched bar
// reports 32767 along its length, as MFC's own bars do, to ask for all the room there is.
CSize CBCGPToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CalcSize(!bHorz);
    size.cx += m_cxLeftBorder + m_cxRightBorder;
    size.cy += m_cyTopBorder + m_cyBottomBorder;
    if (bStretch) {
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CBCGPToolBar::CalcDynamicLayout(int, DWORD dwMode)
{
    constexpr DWORD kLMHorz = 0x04;
    return CalcFixedLayout(FALSE, (dwMode & kLMHorz) != 0 || IsFloating());
}

// Places the buttons one after another in a single row or column. With a left border of 1 and a
// gripper of 6, buttons 23 wide get 7 to 30, 30 to 53 and so on.
void CBCGPToolBar::AdjustLayout()
{
    if (!m_hWnd)
        return;
    const BOOL bHorz = IsHorz() || IsFloating();
    CClientDC dc(this);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    const CSize sizeDefault = GetButtonSize();
    int pos =
        (bHorz ? m_cxLeftBorder : m_cyTopBorder) + ((m_dwStyle & CBRS_GRIPPER) ? kGripperWidth : 0);
    for (CBCGPToolbarButton* pButton : m_buttons) {
        if (pButton->IsHidden()) {
            // An empty rectangle contains no point, so a button that was hidden leaves no stale
            // area behind.
            pButton->SetRect(CRect());
            continue;
        }
        const CSize size = pButton->OnCalculateSize(&dc, sizeDefault, bHorz);
        if (bHorz)
            pButton->SetRect(CRect(pos, m_cyTopBorder, pos + size.cx, m_cyTopBorder + size.cy));
        else
            pButton->SetRect(CRect(m_cxLeftBorder, pos, m_cxLeftBorder + size.cx, pos + size.cy));
        pos += bHorz ? size.cx : size.cy;
    }
    dc.SelectObject(pOld);
    // Last, because the tips copy the rectangles just set.
    UpdateTips(this, m_bMenuBar);
}

void CBCGPToolBar::OnSize(UINT nType, int cx, int cy)
{
    CBCGPBaseControlBar::OnSize(nType, cx, cy);
    AdjustLayout();
}

// Returns -1 for a separator as well as for empty space, so callers never press, drag or highlight
// a separator. PtInRect leaves out the right and bottom edges, so a point on the border of two
// neighbours belongs to the second one.
int CBCGPToolBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CBCGPToolbarButton* pButton = m_buttons[static_cast<size_t>(i)];
        if (!pButton->IsHidden() && pButton->Rect().PtInRect(point))
            return (pButton->m_nStyle & TBBS_SEPARATOR) ? -1 : i;
    }
    return -1;
}

void CBCGPToolBar::DrawCustomizeButton(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const BOOL bHorz = IsHorz() || IsFloating();
    CRect rect =
        bHorz ? CRect(client.right - kCustomizeWidth, client.top, client.right, client.bottom)
              : CRect(client.left, client.bottom - kCustomizeWidth, client.right, client.bottom);
    // A small arrow at the end of the bar.
    const CPoint c = rect.CenterPoint();
    // Draws three rows that shrink by a pixel on each side: widths 5, 3 and 1, starting at 2 and 1
    // pixels left of the centre and then on it.
    for (int i = 0; i < 3; ++i)
        pDC->FillSolidRect(c.x - 2 + i, c.y + i, 5 - 2 * i, 1, ::GetSysColor(COLOR_BTNTEXT));
}

void CBCGPToolBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    // The background covers the whole client area, so it has to come before the gripper, the
    // buttons and the customize arrow.
    pVM->OnFillBarBackground(&dc, this, client, client);
    OnFillBackground(&dc);
    const BOOL bHorz = IsHorz() || IsFloating();
    if (m_dwStyle & CBRS_GRIPPER) {
        CRect gripper =
            bHorz ? CRect(client.left, client.top, client.left + kGripperWidth, client.bottom)
                  : CRect(client.left, client.top, client.right, client.top + kGripperWidth);
        pVM->OnDrawBarGripper(&dc, gripper, bHorz, this);
    }
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    for (int i = 0; i < GetCount(); ++i) {
        CBCGPToolbarButton* pButton = m_buttons[static_cast<size_t>(i)];
        if (pButton->IsHidden())
            continue;
        CRect rect = pButton->Rect();
        // The frame may draw a menu item's image itself.
        pButton->OnDraw(&dc, rect, bHorz, i == m_iHighlighted);
    }
    dc.SelectObject(pOld);
    if (m_bCustomizeButton)
        DrawCustomizeButton(&dc);
}

// Picks the window that gets commands. Without routing through the frame it is the owner, else the
// parent; with it, the topmost frame above the docking frame, or the owner if there is no docking
// frame.
CWnd* CBCGPToolBar::GetCommandTarget() const
{
    if (!m_bRouteCommandsViaFrame) {
        CWnd* pOwner = GetOwner();
        return pOwner ? pOwner : GetParent();
    }
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame) {
        // A bar inside a panel still sends to the top frame.
        while (CFrameWnd* pParent = pFrame->GetParentFrame())
            pFrame = pParent;
        return pFrame;
    }
    return GetOwner();
}

void CBCGPToolBar::SendCommand(UINT nID, int nCode, HWND hWndCtrl)
{
    // SendMessage returns only after the command has been handled, so callers must have finished
    // with their own state beforehand.
    if (CWnd* pTarget = GetCommandTarget(); pTarget && pTarget->m_hWnd)
        pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode),
                             reinterpret_cast<LPARAM>(hWndCtrl));
}

void CBCGPToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int i = HitTest(point);
    CBCGPToolbarButton* pButton = GetButton(i);
    // Alt and a press start moving a button to another place or bar. This comes before the test
    // for disabled buttons, so these can be moved too.
    if (pButton && !m_bMenuBar && m_bAltCustomization && (::GetKeyState(VK_MENU) & 0x8000)) {
        m_iDragged = i;
        SetCapture();
        return;
    }
    if (!pButton || (pButton->m_nStyle & TBBS_DISABLED)) {
        CBCGPBaseControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    // Menu buttons open their menus on the press.
    if (auto* pMenuButton = dynamic_cast<CBCGPToolbarMenuButton*>(pButton)) {
        // Decides whether the press opens the menu. The 10 pixels at the right matter only for a
        // button that draws an arrow, is not in menu mode and has no menu from GetMenu: with its
        // right edge at 60, x from 50 opens and anything left of it is an ordinary press.
        const bool bArrow = pMenuButton->m_bMenuMode || !pMenuButton->m_bDrawDownArrow
                            || point.x >= pMenuButton->Rect().right - 10
                            || pMenuButton->GetMenu() != nullptr;
        if (bArrow && pMenuButton->OnClick(this)) {
            Invalidate();
            return;
        }
    } else if (m_bCustomizeMode || pButton->OnClick(this)) {
        return;
    }
    if (m_bCustomizeMode)
        return;
    // The press is remembered by index and the mouse captured, so that the release arrives here
    // even outside the bar.
    m_iPressed = i;
    SetButtonStyle(i, GetButtonStyle(i) | TBBS_PRESSED);
    SetCapture();
}

void CBCGPToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // While the button is held, its pressed look follows the cursor on and off it. The remembered
    // index stays, so moving back presses it again.
    if (m_iPressed >= 0 && GetCapture() == this) {
        const UINT nStyle = GetButtonStyle(m_iPressed);
        const bool bOver = HitTest(point) == m_iPressed;
        SetButtonStyle(m_iPressed, bOver ? (nStyle | TBBS_PRESSED) : (nStyle & ~TBBS_PRESSED));
    }
    const int iHot = HitTest(point);
    if (iHot != m_iHighlighted) {
        if (CBCGPToolbarButton* pOld = GetButton(m_iHighlighted))
            InvalidateRect(&pOld->Rect());
        // The old button is invalidated before the index changes and the new one after it, so both
        // get repainted; an index of -1 yields no button and is skipped.
        m_iHighlighted = iHot;
        if (CBCGPToolbarButton* pNew = GetButton(iHot))
            InvalidateRect(&pNew->Rect());
    }
    CBCGPBaseControlBar::OnMouseMove(nFlags, point);
}

void CBCGPToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_iDragged >= 0) {
        if (GetCapture() == this)
            ::ReleaseCapture();
        // The drop may land on another bar, so the point goes on in screen coordinates.
        ClientToScreen(&point);
        DropDraggedButton(point);
        return;
    }
    if (m_iPressed < 0) {
        CBCGPBaseControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int i = m_iPressed;
    // The press is forgotten and the capture released before the command goes out, as its handler
    // may open a dialog or change the buttons.
    m_iPressed = -1;
    if (GetCapture() == this)
        ::ReleaseCapture();
    const UINT nStyle = GetButtonStyle(i);
    SetButtonStyle(i, nStyle & ~TBBS_PRESSED);
    // Letting go elsewhere cancels the click, and so does a button that was disabled while it was
    // held.
    if (HitTest(point) != i || (nStyle & TBBS_DISABLED))
        return;
    SendCommand(GetItemID(i));
}

void CBCGPToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click on the gripper floats a docked bar.
    if ((m_dwStyle & CBRS_GRIPPER) && HitTest(point) < 0 && IsDocked()
        && point.x < m_cxLeftBorder + kGripperWidth && (m_dwBCGStyle & CBRS_BCGP_FLOAT || TRUE)) {
        CRect rect;
        GetWindowRect(&rect);
        rect.OffsetRect(0, 20);
        FloatControlBar(rect, DM_DBL_CLICK);
        return;
    }
    // Windows sends this message in place of the second press, so it is passed on as one;
    // otherwise every other click of a fast series would be lost.
    OnLButtonDown(nFlags, point);
}

// Ends an Alt drag: the button moves to the bar under the cursor, or is removed from its own bar
// if no toolbar is there.
void CBCGPToolBar::DropDraggedButton(CPoint ptScreen)
{
    // The drag index is cleared first, so each early return below leaves no drag pending.
    const int iFrom = std::exchange(m_iDragged, -1);
    CBCGPToolbarButton* pButton = GetButton(iFrom);
    if (!pButton)
        return;
    // The kit toolbar under the point, if any.
    CBCGPToolBar* pTarget = nullptr;
    // Climbs from the window under the cursor, as that may be a control sitting on a bar. The
    // permanent map gives only windows that already have an MFC object, so other windows are
    // simply passed.
    for (HWND hWnd = ::WindowFromPoint(ptScreen); hWnd && !pTarget; hWnd = ::GetParent(hWnd)) {
        pTarget = dynamic_cast<CBCGPToolBar*>(CWnd::FromHandlePermanent(hWnd));
        if (pTarget && pTarget->m_bMenuBar)
            return; // menu bars take no buttons
    }
    CPoint pt = ptScreen;
    int iTo = -1;
    if (pTarget) {
        pTarget->ScreenToClient(&pt);
        // On another bar, -1 means its empty space or a separator, and InsertButton then appends
        // the button.
        iTo = pTarget->HitTest(pt);
        if (pTarget == this && (iTo == iFrom || iTo < 0))
            return; // let go on itself, or between buttons of its own bar
    }
    // The copy goes in first, so the drop index still means what was under the cursor.
    if (pTarget && pTarget->InsertButton(*pButton, iTo) < 0)
        return;
    // Inserting at or before the old place in the same bar pushes the original one further. With A
    // B C D, dropping D (3) on B (1) gives A D B C D, so 4 is removed; dropping A (0) on C (2)
    // gives A B A C D, so 0 is removed.
    RemoveButton(pTarget == this && iTo >= 0 && iTo <= iFrom ? iFrom + 1 : iFrom);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
}

// Gives up a drag or press when the system takes the mouse away, as when a dialog opens. No button
// is moved and no command is sent.
void CBCGPToolBar::OnCancelMode()
{
    if (m_iDragged >= 0) {
        m_iDragged = -1;
        if (GetCapture() == this)
            ::ReleaseCapture();
    }
    if (m_iPressed >= 0) {
        SetButtonStyle(m_iPressed, GetButtonStyle(m_iPressed) & ~TBBS_PRESSED);
        m_iPressed = -1;
    }
    if (GetCapture() == this)
        ::ReleaseCapture();
    CBCGPBaseControlBar::OnCancelMode();
}

BOOL CBCGPToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notices of the buttons' own controls: a combo's new selection goes through its button.
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl) {
        for (CBCGPToolbarButton* pButton : m_buttons) {
            if (!pButton->IsOwnerOf(hWndCtrl))
                continue;
            // Only a changed selection is acted on, but every other notice from a button's control
            // also stops here and does not reach the base class as a command.
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                if (auto* pCombo = dynamic_cast<CBCGPToolbarComboBoxButton*>(pButton))
                    pCombo->OnSelChange();
            }
            return TRUE;
        }
    }
    return CBCGPBaseControlBar::OnCommand(wParam, lParam);
}

void CBCGPToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdTarget* pCmdTarget = pTarget;
    if (!m_bRouteCommandsViaFrame)
        pCmdTarget = GetCommandTarget();
    UpdateButtons(pCmdTarget, bDisableIfNoHndler);
}

void CBCGPToolBar::UpdateButtons(CCmdTarget* pCmdTarget, BOOL bDisableIfNoHndler)
{
    if (!pCmdTarget)
        return;
    CBCGPToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // The loop counts with the state's own m_nIndex because Enable, SetCheck and SetText look up
    // their button by it.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const CBCGPToolbarButton* pButton = m_buttons[state.m_nIndex];
        if (pButton->m_nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nID = pButton->m_nID;
        // A button that only opens a menu is never disabled for want of a handler, nor one of
        // the system's commands (the MDI window list's among them), which the frame's default
        // handling takes.
        const auto* pMenuButton = dynamic_cast<const CBCGPToolbarMenuButton*>(pButton);
        // A button counts as menu-only if it has a menu, even with a command id, or if it is a
        // menu button without an id.
        const BOOL bOnlyMenu = pMenuButton && (pMenuButton->GetMenu() || !pButton->m_nID);
        state.DoUpdate(pCmdTarget, bDisableIfNoHndler && !bOnlyMenu && state.m_nID < 0xF000);
    }
    // The hot button goes when the mouse has left the bar.
    ForgetHotButtonOffCursor();
}

// The message map has no message for the mouse leaving, so the cursor is checked at each update
// instead. A held button keeps its highlight until it is released.
void CBCGPToolBar::ForgetHotButtonOffCursor()
{
    if (m_iHighlighted < 0 || m_iPressed >= 0 || !m_hWnd)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (HitTest(pt) == m_iHighlighted)
        return;
    if (CBCGPToolbarButton* pOld = GetButton(m_iHighlighted))
        InvalidateRect(&pOld->Rect());
    m_iHighlighted = -1;
}

// Fills the list with the matching buttons of all bars that have a window and returns their
// number. The pointers still belong to the bars, so they are valid only until a button is removed
// or replaced.
int CBCGPToolBar::GetCommandButtons(UINT uiCmd, CObList& listButtons)
{
    listButtons.RemoveAll();
    POSITION pos = AllToolbars().GetHeadPosition();
    while (pos) {
        auto* pBar = dynamic_cast<CBCGPToolBar*>(AllToolbars().GetNext(pos));
        if (!pBar)
            continue;
        for (CBCGPToolbarButton* pButton : pBar->m_buttons)
            if (pButton->m_nID == uiCmd && !(pButton->m_nStyle & TBBS_SEPARATOR))
                listButtons.AddTail(pButton);
    }
    return static_cast<int>(listButtons.GetCount());
}

BOOL CBCGPToolBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    return CBCGPBaseControlBar::LoadState(lpszProfileName, nIndex, uiID);
}

BOOL CBCGPToolBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    return CBCGPBaseControlBar::SaveState(lpszProfileName, nIndex, uiID);
}
