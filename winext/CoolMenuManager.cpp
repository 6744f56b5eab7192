#include "CoolMenuManager.h"

#include <afxext.h>
#include <winuser_keyname.h>

#include <algorithm>
#include <utility>

IMPLEMENT_DYNAMIC(CCoolMenuManager, CSubclassWnd)

namespace {

constexpr int kTextLength = 256;

CCoolMenuItemData* RecordOf(ULONG_PTR data)
{
    auto* pmd = reinterpret_cast<CCoolMenuItemData*>(data);
    return pmd && pmd->IsMyData() ? pmd : nullptr;
}

/// Keys whose scan code is the extended one: without the bit their names would be the
/// numeric pad's ("Num 7" for Home).
bool IsExtendedKey(WORD vk)
{
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

/// The resource's command ids, or nothing when it is missing or damaged.
bool ReadToolbar(UINT nID, CSize& size, std::vector<WORD>& ids)
{
    LPCTSTR name = MAKEINTRESOURCE(nID);
    HINSTANCE hInst = AfxFindResourceHandle(name, RT_TOOLBAR);
    HRSRC hRsrc = hInst ? ::FindResource(hInst, name, RT_TOOLBAR) : nullptr;
    if (!hRsrc)
        return false;
    const DWORD bytes = ::SizeofResource(hInst, hRsrc);
    const auto* data = static_cast<const WORD*>(::LockResource(::LoadResource(hInst, hRsrc)));
    if (!data || bytes < 8 || bytes < 8 + 2U * data[3])
        return false;
    size = CSize(data[1], data[2]);
    ids.assign(data + 4, data + 4 + data[3]);
    return true;
}

/// The bitmap with the standard greys, black and white turned into this system's colours.
bool LoadSysColorBitmap(CBitmap& bitmap, UINT nID)
{
    if (!bitmap.LoadBitmap(nID))
        return false;
    const struct
    {
        COLORREF from;
        int to;
    } kMap[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                {RGB(128, 128, 128), COLOR_BTNSHADOW},
                {RGB(192, 192, 192), COLOR_BTNFACE},
                {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    for (int y = 0; y < bm.bmHeight; ++y)
        for (int x = 0; x < bm.bmWidth; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            for (const auto& m : kMap)
                if (c == m.from) {
                    dc.SetPixel(x, y, ::GetSysColor(m.to));
                    break;
                }
        }
    dc.SelectObject(pOld);
    return true;
}

} // namespace

CCoolMenuManager::CCoolMenuManager()
{
    FixMFCDotBitmap();
}

CCoolMenuManager::~CCoolMenuManager()
{
    // Menus whose loop never ended still hold their items' records: back to strings, freed.
    for (HMENU hMenu : std::exchange(m_menuList, {}))
        if (::IsMenu(hMenu))
            ConvertMenu(CMenu::FromHandle(hMenu), 0, FALSE, FALSE);
    Destroy();
    // Still in the frame's chain, the manager would be called after it is gone.
    if (m_pWndHooked)
        SetSubclassedWindow(nullptr);
}

void CCoolMenuManager::Install(CFrameWnd* pFrame)
{
    m_pFrame = pFrame;
    SetSubclassedWindow(pFrame);
}

void CCoolMenuManager::Destroy()
{
    m_imageList.DeleteImageList();
    m_mapIDtoImage.clear();
    m_szBitmap = m_szButton = CSize(0, 0);
    m_arToolbarID.RemoveAll();
    m_fontMenu.DeleteObject();
    DestroyAccel();
}

void CCoolMenuManager::DestroyAccel()
{
    m_mapIDtoAccel.clear();
    m_pAccel.clear();
    m_bHaveAccel = false;
}

void CCoolMenuManager::Refresh()
{
    CUIntArray ids;
    ids.Copy(m_arToolbarID);
    Destroy();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        LoadToolbar(ids[i]);
}

BOOL CCoolMenuManager::LoadToolbars(const UINT* arIDs, int n)
{
    for (int i = 0; i < n; ++i)
        LoadToolbar(arIDs[i]);
    return TRUE;
}

BOOL CCoolMenuManager::LoadToolbar(UINT nID)
{
    auto hbm = static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nID),
                                                IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hbm)
        return FALSE;
    CBitmap bitmap;
    bitmap.Attach(hbm); // freed on every path
    {
        // The pictures' light grey becomes this system's button face.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        if (!pOld)
            return FALSE;
        BITMAP bm{};
        bitmap.GetBitmap(&bm);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                if (dc.GetPixel(x, y) == RGB(192, 192, 192))
                    dc.SetPixel(x, y, face);
        dc.SelectObject(pOld);
    }
    CSize size;
    std::vector<WORD> ids;
    if (!ReadToolbar(nID, size, ids))
        return FALSE;
    if (m_szBitmap.cx == 0) {
        m_szBitmap = size;
        m_szButton = size + CSize(4, 4);
        if (!m_imageList.Create(size.cx, size.cy, ILC_MASK | ILC_COLORDDB, 0, 10))
            return FALSE;
    } else if (m_szBitmap != size) {
        return FALSE; // every toolbar has the images' one size
    }
    int next = m_imageList.GetImageCount();
    m_imageList.Add(&bitmap, ::GetSysColor(COLOR_BTNFACE));
    for (WORD id : ids) {
        if (id == 0)
            continue;
        // The first toolbar that shows a command gives it its image.
        auto it = m_mapIDtoImage.find(id);
        if (it == m_mapIDtoImage.end() || it->second < 0)
            m_mapIDtoImage[id] = next;
        ++next;
    }
    m_arToolbarID.Add(nID);
    return TRUE;
}

BOOL CCoolMenuManager::AddSingleBitmap(UINT nBitmapID, UINT n, UINT* arIDs)
{
    CBitmap bitmap;
    if (!LoadSysColorBitmap(bitmap, nBitmapID))
        return FALSE;
    if (m_szBitmap.cx == 0) {
        m_szBitmap = CSize(16, 15);
        m_szButton = CSize(20, 19);
        if (!m_imageList.Create(m_szBitmap.cx, m_szBitmap.cy, ILC_MASK, 0, 10))
            return FALSE;
    }
    int next = m_imageList.GetImageCount();
    m_imageList.Add(&bitmap, ::GetSysColor(COLOR_BTNFACE));
    for (UINT i = 0; i < n; ++i) {
        const auto id = static_cast<WORD>(arIDs[i]);
        if (id == 0)
            continue;
        auto it = m_mapIDtoImage.find(id);
        if (it == m_mapIDtoImage.end() || it->second < 0)
            m_mapIDtoImage[id] = next++;
    }
    return TRUE;
}

int CCoolMenuManager::GetButtonIndex(WORD nID) const
{
    auto it = m_mapIDtoImage.find(nID);
    return it == m_mapIDtoImage.end() ? -1 : it->second;
}

// Accelerators

void CCoolMenuManager::LoadAccel(HACCEL hAccel)
{
    DestroyAccel();
    if (!hAccel)
        return;
    const int count = ::CopyAcceleratorTable(hAccel, nullptr, 0);
    if (count <= 0)
        return;
    m_pAccel.resize(static_cast<size_t>(count));
    ::CopyAcceleratorTable(hAccel, m_pAccel.data(), count);
    m_bHaveAccel = true;
    // Each entry's command becomes the distance back to the command's entry before it.
    for (int i = 0; i < count; ++i) {
        ACCEL& accel = m_pAccel[static_cast<size_t>(i)];
        const UINT cmd = accel.cmd;
        auto it = m_mapIDtoAccel.find(cmd);
        accel.cmd = static_cast<WORD>(it == m_mapIDtoAccel.end() ? 0 : i - it->second);
        m_mapIDtoAccel[cmd] = i;
    }
}

const ACCEL* CCoolMenuManager::GetAccel(UINT nID) const
{
    auto it = m_mapIDtoAccel.find(nID);
    return it == m_mapIDtoAccel.end() ? nullptr : &m_pAccel[static_cast<size_t>(it->second)];
}

BOOL CCoolMenuManager::AppendAccelName(CString& sItemName, UINT nID)
{
    const int tab = sItemName.Find('\t');
    if (tab > 0)
        sItemName = sItemName.Left(tab);
    auto it = m_mapIDtoAccel.find(nID);
    if (it == m_mapIDtoAccel.end())
        return FALSE;
    int index = it->second;
    bool first = true;
    for (;;) {
        const ACCEL& accel = m_pAccel[static_cast<size_t>(index)];
        sItemName += first ? "\t" : ", ";
        first = false;
        if (accel.fVirt & FALT)
            sItemName += "Alt+";
        if (accel.fVirt & FCONTROL)
            sItemName += "Ctrl+";
        if (accel.fVirt & FSHIFT)
            sItemName += "Shift+";
        if (accel.fVirt & FVIRTKEY) {
            char name[64] = "";
            LONG lParam = static_cast<LONG>(::MapVirtualKey(accel.key, 0) << 16);
            if (IsExtendedKey(accel.key))
                lParam |= 1L << 24;
            ::GetKeyNameText(lParam, name, sizeof name);
            sItemName += name;
        } else {
            sItemName += static_cast<char>(accel.key);
        }
        if (accel.cmd == 0)
            break;
        index -= accel.cmd;
    }
    return TRUE;
}

// Converting popups

void CCoolMenuManager::ConvertMenu(CMenu* pMenu, UINT, BOOL bSysMenu, BOOL bShowButtons)
{
    if (!pMenu || !::IsMenu(pMenu->m_hMenu))
        return;
    const HMENU hMenu = pMenu->m_hMenu;
    const int count = ::GetMenuItemCount(hMenu);
    for (int pos = 0; pos < count; ++pos) {
        char text[kTextLength] = "";
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_SUBMENU | MIIM_DATA | MIIM_ID | MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        if (!::GetMenuItemInfo(hMenu, static_cast<UINT>(pos), TRUE, &info))
            continue;
        CCoolMenuItemData* pmd = RecordOf(info.dwItemData);
        if (bSysMenu || (info.dwItemData && !pmd) || (info.wID >= 0xF000 && !info.hSubMenu))
            continue; // the system's items and other code's records
        MENUITEMINFO changed{};
        changed.cbSize = sizeof changed;
        CString itemText = text;
        if (bShowButtons) {
            if (!(info.fType & MFT_OWNERDRAW)) {
                changed.fMask |= MIIM_TYPE;
                changed.fType = info.fType | MFT_OWNERDRAW;
                if (!pmd) {
                    pmd = new CCoolMenuItemData;
                    pmd->fType = changed.fType;
                    pmd->iButton = GetButtonIndex(static_cast<WORD>(info.wID));
                    changed.fMask |= MIIM_DATA;
                    changed.dwItemData = reinterpret_cast<ULONG_PTR>(pmd);
                }
                pmd->text = itemText;
            }
            if (std::find(m_menuList.begin(), m_menuList.end(), hMenu) == m_menuList.end())
                m_menuList.push_back(hMenu);
            if (pmd && m_bHaveAccel && m_bAccelText)
                AppendAccelName(pmd->text, info.wID);
        } else {
            UINT fType = info.fType;
            if (info.fType & MFT_OWNERDRAW) {
                fType &= ~MFT_OWNERDRAW;
                if (pmd)
                    itemText = pmd->text;
                changed.fMask |= MIIM_TYPE;
            }
            if (pmd) {
                delete pmd;
                changed.fMask |= MIIM_DATA;
                changed.dwItemData = 0;
            }
            if (m_bHaveAccel && m_bAccelText && AppendAccelName(itemText, info.wID))
                changed.fMask |= MIIM_TYPE;
            if (changed.fMask & MIIM_TYPE) {
                itemText = itemText.Left(kTextLength - 1);
                changed.fType = fType;
                changed.dwTypeData = itemText.GetBuffer();
            }
        }
        if (changed.fMask)
            ::SetMenuItemInfo(hMenu, static_cast<UINT>(pos), TRUE, &changed);
        if (changed.dwTypeData)
            itemText.ReleaseBuffer();
    }
}

void CCoolMenuManager::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu)
{
    if (m_bAccelText && m_pFrame) {
        if (HACCEL hAccel = m_pFrame->GetDefaultAccelerator())
            LoadAccel(hAccel);
    }
    ConvertMenu(pMenu, nIndex, bSysMenu, m_bShowImages);
}

void CCoolMenuManager::OnMenuSelect(UINT, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags != 0xFFFF || hSysMenu)
        return;
    // The menu loop is over: every menu converted since it began goes back to strings.
    while (!m_menuList.empty()) {
        HMENU hMenu = m_menuList.back();
        m_menuList.pop_back();
        ConvertMenu(CMenu::FromHandle(hMenu), 0, FALSE, FALSE);
    }
}

// Measuring and drawing

CFont* CCoolMenuManager::GetMenuFont()
{
    if (!m_fontMenu.GetSafeHandle()) {
        NONCLIENTMETRICS info{};
        info.cbSize = sizeof info;
        ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof info, &info, 0);
        m_fontMenu.CreateFontIndirect(&info.lfMenuFont);
    }
    return &m_fontMenu;
}

BOOL CCoolMenuManager::OnMeasureItem(LPMEASUREITEMSTRUCT lpms)
{
    if (!lpms || lpms->CtlType != ODT_MENU)
        return FALSE;
    CCoolMenuItemData* pmd = RecordOf(lpms->itemData);
    if (!pmd)
        return FALSE;
    if (pmd->fType & MFT_SEPARATOR) {
        lpms->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU) / 2);
        lpms->itemWidth = 0;
        return TRUE;
    }
    CWindowDC dc(nullptr);
    CFont* pOld = dc.SelectObject(GetMenuFont());
    CRect rc(0, 0, 0, 0);
    dc.DrawText(pmd->text, &rc, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
    dc.SelectObject(pOld);
    lpms->itemHeight = static_cast<UINT>(std::max<int>(rc.Height(), ::GetSystemMetrics(SM_CYMENU)));
    lpms->itemWidth = static_cast<UINT>(
        std::max<int>(0, rc.Width() + 2 * m_szButton.cx + 6 - ::GetSystemMetrics(SM_CXMENUCHECK)));
    return TRUE;
}

void CCoolMenuManager::DrawMenuText(CDC& dc, CRect rc, CString text, COLORREF color)
{
    CString left = text;
    CString right;
    if (const int tab = text.Find('\t'); tab >= 0) {
        left = text.Left(tab);
        right = text.Mid(tab + 1);
    }
    dc.SetTextColor(color);
    dc.DrawText(left, &rc, DT_SINGLELINE | DT_LEFT | DT_VCENTER);
    if (!right.IsEmpty())
        dc.DrawText(right, &rc, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
}

BOOL CCoolMenuManager::Draw3DCheckmark(CDC& dc, const CRect& rc, BOOL bSelected, HBITMAP hbmCheck)
{
    const bool own = !hbmCheck;
    if (own)
        hbmCheck = ::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK));
    BITMAP bm{};
    ::GetObject(hbmCheck, sizeof bm, &bm);
    CRect target(rc);
    CPoint source(0, 0);
    if (bm.bmWidth < rc.Width()) {
        target = CRect(CPoint(rc.left + (rc.Width() - bm.bmWidth) / 2,
                              rc.top + (rc.Height() - bm.bmHeight) / 2),
                       CSize(bm.bmWidth, bm.bmHeight));
    } else {
        source = CPoint((bm.bmWidth - rc.Width()) / 2, (bm.bmHeight - rc.Height()) / 2);
    }
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(mem.m_hDC, hbmCheck);
    dc.SetBkColor(::GetSysColor(bSelected ? COLOR_MENU : COLOR_3DLIGHT));
    dc.BitBlt(target.left, target.top, target.Width(), target.Height(), &mem, source.x, source.y,
              SRCCOPY);
    ::SelectObject(mem.m_hDC, old);
    if (own)
        ::DeleteObject(hbmCheck);
    target.InflateRect(1, 1);
    ::DrawEdge(dc.m_hDC, &target, BDR_SUNKENOUTER, BF_RECT);
    return TRUE;
}

BOOL CCoolMenuManager::OnDrawItem(LPDRAWITEMSTRUCT lpds)
{
    if (!lpds || lpds->CtlType != ODT_MENU)
        return FALSE;
    CCoolMenuItemData* pmd = RecordOf(lpds->itemData);
    if (!pmd)
        return FALSE;
    CDC& dc = *CDC::FromHandle(lpds->hDC);
    const CRect rcItem(lpds->rcItem);
    if (pmd->fType & MFT_SEPARATOR) {
        CRect rc(rcItem);
        rc.top += rc.Height() / 2;
        ::DrawEdge(dc.m_hDC, &rc, EDGE_ETCHED, BF_TOP);
        return TRUE;
    }
    const bool disabled = (lpds->itemState & ODS_GRAYED) != 0;
    const bool selected = (lpds->itemState & ODS_SELECTED) != 0;
    const bool checked = (lpds->itemState & ODS_CHECKED) != 0;
    bool haveMark = false;
    CRect cell(CPoint(rcItem.left, rcItem.top + (rcItem.Height() - m_szButton.cy) / 2), m_szButton);
    if (pmd->iButton >= 0 && m_imageList.GetSafeHandle()) {
        haveMark = true;
        const CPoint at(cell.left + (cell.Width() - m_szBitmap.cx) / 2,
                        cell.top + (cell.Height() - m_szBitmap.cy) / 2);
        if (disabled) {
            if (m_bDisabledByDrawState) {
                HICON hIcon = m_imageList.ExtractIcon(pmd->iButton);
                dc.DrawState(at, m_szBitmap, hIcon, DSS_DISABLED, static_cast<HBRUSH>(nullptr));
                ::DestroyIcon(hIcon);
            } else {
                DrawEmbossed(dc, m_imageList, pmd->iButton, at, m_bEmbossInColor);
            }
        } else {
            dc.FillSolidRect(&cell,
                             ::GetSysColor(checked && !selected ? COLOR_3DLIGHT : COLOR_MENU));
            if (checked)
                ::DrawEdge(dc.m_hDC, &cell, BDR_SUNKENOUTER, BF_RECT);
            else if (selected)
                ::DrawEdge(dc.m_hDC, &cell, BDR_RAISEDINNER, BF_RECT);
            m_imageList.Draw(&dc, pmd->iButton, at, ILD_TRANSPARENT);
        }
    } else {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_CHECKMARKS;
        ::GetMenuItemInfo(reinterpret_cast<HMENU>(lpds->hwndItem), lpds->itemID, FALSE, &info);
        if (checked || info.hbmpUnchecked) {
            haveMark = true;
            Draw3DCheckmark(dc, cell, selected, checked ? info.hbmpChecked : info.hbmpUnchecked);
        }
    }

    const COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    if (selected || lpds->itemAction == ODA_SELECT) {
        CRect rc(rcItem);
        if (haveMark)
            rc.left += m_szButton.cx + 1;
        dc.FillSolidRect(&rc, back);
    }
    CRect text(rcItem.left + m_szButton.cx + 3, rcItem.top, rcItem.right - m_szButton.cx,
               rcItem.bottom);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = dc.SelectObject(GetMenuFont());
    const COLORREF colour = ::GetSysColor(disabled   ? COLOR_GRAYTEXT
                                          : selected ? COLOR_HIGHLIGHTTEXT
                                                     : COLOR_MENUTEXT);
    if (disabled && (!selected || colour == ::GetSysColor(COLOR_HIGHLIGHT))) {
        CRect shadow(text);
        shadow.OffsetRect(1, 1);
        DrawMenuText(dc, shadow, pmd->text, ::GetSysColor(COLOR_3DHILIGHT));
    }
    DrawMenuText(dc, text, pmd->text, colour);
    dc.SelectObject(pOld);
    return TRUE;
}

LONG CCoolMenuManager::OnMenuChar(UINT nChar, UINT, CMenu* pMenu)
{
    if (!pMenu || !::IsMenu(pMenu->m_hMenu))
        return 0;
    const HMENU hMenu = pMenu->m_hMenu;
    std::vector<int> matches;
    int current = -1;
    const int count = ::GetMenuItemCount(hMenu);
    const char typed = static_cast<char>(::toupper(static_cast<int>(nChar & 0xFF)));
    for (int pos = 0; pos < count; ++pos) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA | MIIM_TYPE | MIIM_STATE;
        ::GetMenuItemInfo(hMenu, static_cast<UINT>(pos), TRUE, &info);
        if (info.fState & MFS_HILITE)
            current = pos;
        CCoolMenuItemData* pmd = RecordOf(info.dwItemData);
        if (!(info.fType & MFT_OWNERDRAW) || !pmd)
            continue;
        const int amp = pmd->text.Find('&');
        if (amp >= 0 && amp + 1 < pmd->text.GetLength()
            && ::toupper(static_cast<unsigned char>(pmd->text[amp + 1])) == typed)
            matches.push_back(pos);
    }
    if (matches.empty())
        return 0;
    if (matches.size() == 1)
        return MAKELONG(matches.front(), MNC_EXECUTE);
    for (int pos : matches)
        if (pos > current)
            return MAKELONG(pos, MNC_SELECT);
    return MAKELONG(matches.front(), MNC_SELECT);
}

LRESULT CCoolMenuManager::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SYSCOLORCHANGE:
    case WM_WININICHANGE:
        Refresh();
        break;
    case WM_DRAWITEM:
        if (OnDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lp)))
            return TRUE;
        break;
    case WM_MEASUREITEM:
        if (OnMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lp)))
            return TRUE;
        break;
    case WM_INITMENUPOPUP:
        CSubclassWnd::WindowProc(msg, wp, lp);
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wp)), LOWORD(lp), HIWORD(lp));
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wp), HIWORD(wp), reinterpret_cast<HMENU>(lp));
        break;
    case WM_MENUCHAR:
        if (const LONG r = OnMenuChar(LOBYTE(LOWORD(wp)), HIWORD(wp),
                                      CMenu::FromHandle(reinterpret_cast<HMENU>(lp))))
            return r;
        break;
    default:
        break;
    }
    return CSubclassWnd::WindowProc(msg, wp, lp);
}

// The framework's radio dot

HBITMAP CCoolMenuManager::GetMFCDotBitmap()
{
    CMenu menu;
    menu.CreateMenu();
    menu.AppendMenu(MF_STRING, 1, "dot");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.m_nID = 1;
    state.SetRadio(TRUE);
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS;
    ::GetMenuItemInfo(menu.m_hMenu, 0, TRUE, &info);
    menu.DestroyMenu();
    return info.hbmpChecked;
}

void CCoolMenuManager::FixMFCDotBitmap()
{
    HBITMAP hbmDot = GetMFCDotBitmap();
    if (!hbmDot)
        return;
    BITMAP bm{};
    ::GetObject(hbmDot, sizeof bm, &bm);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, hbmDot);
    CRect rc(0, 0, bm.bmWidth, bm.bmHeight);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
    rc.DeflateRect(bm.bmWidth / 2 - 2, bm.bmHeight / 2 - 2);
    HGDIOBJ oldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(dc.m_hDC, ::GetStockObject(BLACK_PEN));
    dc.Ellipse(&rc);
    ::SelectObject(dc.m_hDC, oldPen);
    ::SelectObject(dc.m_hDC, oldBrush);
    ::SelectObject(dc.m_hDC, old);
}

void DrawEmbossed(CDC& dc, CImageList& il, int i, CPoint p, BOOL bColor)
{
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(il.GetSafeHandle(), &cx, &cy) || cx <= 0 || cy <= 0)
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, cx, cy);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    il.Draw(&mem, i, CPoint(0, 0), ILD_TRANSPARENT);
    // Monochrome: whatever is not the white background counts as dark.
    std::vector<CPoint> dark;
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            const COLORREF c = mem.GetPixel(x, y);
            if (bColor ? c == RGB(0, 0, 0) : c != RGB(255, 255, 255))
                dark.emplace_back(x, y);
        }
    mem.SelectObject(pOld);
    const COLORREF hilight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    for (const CPoint& d : dark)
        dc.SetPixel(p.x + d.x + 1, p.y + d.y + 1, hilight);
    for (const CPoint& d : dark)
        dc.SetPixel(p.x + d.x, p.y + d.y, shadow);
}
