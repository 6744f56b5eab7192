/*
 * Holds a tree node's children, maps the visible ones to list box rows, measures and paints a row,
 * and stores and loads the node's state and look. Expand and Collapse change only a flag;
 * UpdateList then turns the tree into rows. For painting, Update must run before Draw, because it
 * picks the current icon on which the icon and text rectangles depend. Draw in turn records the
 * row's rectangle and index, which mouse clicks are later tested against. Icons are numbers into
 * one image list shared by all nodes, and loading them works only while that list exists.
 */
#include "ArborNode.h"

#include "NodeNameEdit.h"
#include "StateManagerArbor.h"
#include "internal/OwnModule.h"
#include "resource.h"

#include <Vault/Storage.h>

#include <afxwinapp.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

using arbor::internal::PathExists;

// Created by the CArborCtrl constructor, not here. Until then AddIcon returns -1, which stands for
// "no icon" throughout.
CImageList CArborNode::m_IconList;
// Maps a file path as it was passed, or a resource id in decimal such as "101", to an index in
// m_IconList. The two must be emptied together.
std::map<CString, int> CArborNode::m_mapIcons;
CStringArray CArborNode::m_saSearchPaths;
// "-1" means not read yet. An empty string is a valid result and is not read again.
CString CArborNode::m_sLanguagePrefix = "-1";

namespace {

constexpr char Section[] = "Settings";
// Widths in pixels, laid out from the left. At indent 2 the collapser starts at 2 * 10 = 20, the
// icon at 33 and the text at 50, or at 33 without an icon.
constexpr int CollapserWidth = 13;
constexpr int IconWidth = 17;
constexpr int IconHeight = 16;
constexpr int IndentStep = 10;

CString FolderOf(const CString& path)
{
    // ReverseFind gives -1 when there is no separator, so "skins/a.ini" yields "skins/" and
    // "a.ini" yields an empty string.
    const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Left(cut + 1);
}

} // namespace

CArborNode::CArborNode()
    : m_selTxtColor(GetSysColor(COLOR_HIGHLIGHTTEXT))
    , m_selBgColor(GetSysColor(COLOR_HIGHLIGHT))
{
    // The cast picks the overload that takes a resource id rather than a path.
    m_nCollapserOpen = AddIcon(static_cast<UINT>(IDI_ARBOR_COLLAPSER_OPEN));
    m_nCollapserClose = AddIcon(static_cast<UINT>(IDI_ARBOR_COLLAPSER_CLOSED));
}

CArborNode::~CArborNode() = default;

// Null unless the state manager's window is a list box with a live handle. Callers then change
// only the tree and leave rows alone, so nodes can be used without a window.
CListBox* CArborNode::GetListBox() const
{
    CStateManagerArbor* manager = CStateArbor::GetStateManager();
    CWnd* window = manager ? manager->GetCWnd() : nullptr;
    auto* list = dynamic_cast<CListBox*>(window);
    return list && list->GetSafeHwnd() ? list : nullptr;
}

ArborNodeList& CArborNode::GetChildList()
{
    return m_children;
}

void CArborNode::SetIndex(int index)
{
    m_nIndex = index;
}

bool CArborNode::HasChildren()
{
    return !m_children.empty();
}

// Counts the rows this node takes: itself plus, if it is open, those of its children. A collapsed
// node counts 1 whatever lies below it.
int CArborNode::GetItemCount()
{
    int count = 1;
    if (m_bExpanded)
        for (CArborNode* child : m_children)
            count += child->GetItemCount();
    return count;
}

bool CArborNode::AddChild(CArborNode* pChild)
{
    // The manager has to be set for the child to find the list box through GetListBox.
    pChild->SetStateManager(CStateArbor::GetStateManager());
    pChild->SetOwner(this);
    m_children.push_back(pChild);
    int row = -1;
    if (m_bExpanded) {
        if (CListBox* list = GetListBox()) {
            // The child is already in m_children and so is counted. For a node at row 3 that had
            // one leaf child, the count is now 3 and the new row is 3 + 3 - 1 = 5, just below that
            // leaf.
            const int at = m_nIndex + GetItemCount() - 1;
            row = static_cast<int>(
                ::SendMessage(list->GetSafeHwnd(), LB_INSERTSTRING, at,
                              reinterpret_cast<LPARAM>(static_cast<LPCSTR>(pChild->m_sNodeName))));
            // Failures such as LB_ERR and LB_ERRSPACE are negative; they are all stored as -1,
            // meaning no row.
            if (row >= 0)
                list->SetItemDataPtr(row, pChild);
            else
                row = -1;
        }
    }
    pChild->m_nIndent = m_nIndent + 1;
    pChild->SetIndex(row);
    return true;
}

// Takes the child out of the list without deleting it. False means it was not a child of this
// node.
bool CArborNode::RemoveChild(CChild* pChild)
{
    const auto found = std::find_if(m_children.begin(), m_children.end(), [pChild](CArborNode* n) {
        // Compared as CChild pointers, because converting a node to one of its bases can change
        // the address.
        return static_cast<CChild*>(n) == pChild;
    });
    if (found == m_children.end())
        return false;
    m_children.erase(found);
    return true;
}

void CArborNode::DeleteAllChildren()
{
    // Works on a copy with m_children already empty, so nothing a child does while being deleted
    // can disturb the loop. ClearOwner cuts its link to this node first.
    const std::vector<CArborNode*> children(m_children.begin(), m_children.end());
    m_children.clear();
    // Goes from the last child to the first, so a row removed by index does not shift the rows of
    // the siblings still to go.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        (*child)->ClearOwner();
        (*child)->CPersistentObject::Delete();
    }
    // The row removed here is this node's own; a node with index -1, such as the root, has none.
    if (m_nIndex != -1 && CStateArbor::GetStateManager())
        if (CListBox* list = GetListBox())
            ::SendMessage(list->GetSafeHwnd(), LB_DELETESTRING, m_nIndex, 0);
}

void CArborNode::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}

void CArborNode::SortChildren(ArborSortFunk fn)
{
    // Without a function the children stay in the order they were added. The function must be a
    // strict ordering, false for equal nodes, as std::sort requires; equal nodes may change
    // places.
    if (fn)
        std::sort(m_children.begin(), m_children.end(), fn);
}

// Sets flags only; the caller has to run UpdateList on the root to show the result.
void CArborNode::Expand(bool recursive)
{
    if (m_bExpanded && !recursive)
        return;
    if (recursive && GetListBox())
        for (CArborNode* child : m_children)
            if (!child->IsExpanded())
                child->Expand(true);
    // A leaf thus never counts as expanded, even after a call to Expand.
    m_bExpanded = HasChildren();
}

void CArborNode::Collapse(bool recursive)
{
    if (!m_bExpanded && !recursive)
        return;
    if (recursive && GetListBox())
        for (CArborNode* child : m_children)
            if (child->IsExpanded())
                child->Collapse(true);
    // Without recursive the children keep their own flags, so reopening this node brings back the
    // view below it as it was.
    m_bExpanded = false;
}

// Walks the visible nodes in display order, with row as the running position shared by the whole
// recursion. Take rows A, A1, A2, B with A just collapsed: A is kept, B is inserted at row 1, and
// the walk ends with row 2. The old A1, A2 and B now lie at rows 2 to 4, where
// CArborCtrl::UpdateList deletes them.
void CArborNode::UpdateList(int& row)
{
    SortChildren(m_pSortFunk);
    CListBox* list = GetListBox();
    if (!list)
        return;
    for (CArborNode* child : m_children) {
        // The stored pointer is only compared, not followed, since it may belong to a node already
        // deleted.
        const bool kept = row < list->GetCount() && list->GetItemDataPtr(row) == child;
        if (!kept) {
            ::SendMessage(list->GetSafeHwnd(), LB_INSERTSTRING, row,
                          reinterpret_cast<LPARAM>(static_cast<LPCSTR>(child->m_sNodeName)));
            list->SetItemDataPtr(row, child);
            child->m_nIndent = m_nIndent + 1;
            child->SetIndex(row);
        }
        // Moves past the child before descending, so its own children land directly below it.
        ++row;
        if (child->IsExpanded())
            child->UpdateList(row);
    }
}

CRect CArborNode::GetCollapserRect(const CRect* pBase)
{
    // A null base measures at the origin with no height. The collapser rectangle is then empty and
    // has no part in the row height that Update works out.
    const CRect base = pBase ? *pBase : CRect(0, 0, 0, 0);
    const int left = base.left + m_nIndent * IndentStep;
    return CRect(left, base.top, left + CollapserWidth, base.bottom);
}

CRect CArborNode::GetIconRect(const CRect* pBase)
{
    const CRect base = pBase ? *pBase : CRect(0, 0, 0, 0);
    const int left = base.left + CollapserWidth + m_nIndent * IndentStep;
    // Without an icon the rectangle has no width, so GetItemsRect skips it and the text moves
    // left.
    if (m_nCurrentIcon == -1)
        return CRect(left, base.top, left, base.bottom);
    return CRect(left, base.top, left + IconWidth, base.top + IconHeight);
}

// Measures the name with the same font DrawTextA uses, creating the font and a memory DC on each
// call. The result is right only if m_nCurrentIcon is up to date, because an icon shifts the text
// by 17 pixels.
CRect CArborNode::GetTextRect(const CRect* pBase)
{
    const CRect base = pBase ? *pBase : CRect(0, 0, 0, 0);
    CFont font;
    CreateFontA(font);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    // An empty name is measured as two spaces, so the row keeps its height and there is still an
    // area to click for renaming.
    const CSize extent = dc.GetTextExtent(m_sNodeName.IsEmpty() ? CString("  ") : m_sNodeName);
    // GDI does not delete a font that is still selected, so the old one goes back first.
    dc.SelectObject(old);
    font.DeleteObject();
    const int left = base.left + CollapserWidth + (m_nCurrentIcon == -1 ? 0 : IconWidth)
                     + m_nIndent * IndentStep;
    return CRect(left, base.top, left + extent.cx, base.top + extent.cy);
}

CRect CArborNode::GetItemsRect(const CRect* pBase)
{
    CRect items(0, 0, 0, 0);
    for (const CRect& part : {GetCollapserRect(pBase), GetIconRect(pBase), GetTextRect(pBase)}) {
        if (part.IsRectEmpty())
            continue;
        if (items.IsRectEmpty())
            items = part;
        else
            items.UnionRect(&items, &part);
    }
    return items;
}

int CArborNode::GetCurrentIcon()
{
    // A selected node without an icon for that state keeps its normal one.
    m_nCurrentIcon = m_bSelected && m_nSelIcon != -1 ? m_nSelIcon : m_nIcon;
    return m_nCurrentIcon;
}

void CArborNode::Update()
{
    m_nCurrentIcon = GetCurrentIcon();
    // The icon and the text both start at the top, so the height is that of the taller one plus
    // the gap. With gap 2, a 16-pixel icon and 13-pixel text this gives 18; since the text does
    // not outgrow the icon, 3 more make it 21. With 20-pixel text it stays at 22.
    m_rcBounding.bottom = m_rcBounding.top + GetItemsRect(nullptr).Height() + m_nVertGap;
    if (m_rcBounding.Height() - m_nVertGap <= GetIconRect(nullptr).Height())
        m_rcBounding.bottom += 3;
}

void CArborNode::CreateFontA(CFont& font)
{
    // A negative height asks GDI for the character height without internal leading. The abs makes
    // the sign of the stored value irrelevant.
    font.CreateFont(-std::abs(m_nFontHeight), 0, 0, 0, m_nFontWeight, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    DEFAULT_PITCH, m_sFontFace);
}

void CArborNode::Draw(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const CRect item(lpDrawItemStruct->rcItem);
    CRect row = item;
    row.bottom -= m_nVertGap;
    lpDrawItemStruct->rcItem = row;
    // The helpers below lay themselves out in m_rcBounding, so it leaves out the gap while they
    // run. Afterwards it is set back to the full row, which Update and later clicks work with.
    m_rcBounding = row;
    // Rows inserted or removed above shift this one, so each drawing refreshes the index.
    m_nIndex = static_cast<int>(lpDrawItemStruct->itemID);
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    dc->FillSolidRect(&row, m_bgColor);
    DrawCollapser(lpDrawItemStruct);
    DrawIcon(lpDrawItemStruct);
    DrawTextA(lpDrawItemStruct);
    m_rcBounding = item;
    // The gap belongs to the bottom of the row: for a row from 100 to 121 with gap 2, the node
    // fills 100 to 119 and the gap colour 119 to 121.
    dc->FillSolidRect(item.left, item.bottom - m_nVertGap, item.Width(), m_nVertGap, m_gapColor);
}

void CArborNode::DrawCollapser(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!HasChildren() || !m_IconList.GetSafeHandle())
        return;
    const CRect c = GetCollapserRect(&m_rcBounding);
    // Centres the 12-pixel image, hence half the row height minus 6: in a row 20 high it starts 4
    // pixels down.
    const int y = c.top + m_rcBounding.Height() / 2 - 6;
    const int image = m_bExpanded ? m_nCollapserOpen : m_nCollapserClose;
    if (image != -1)
        m_IconList.DrawEx(CDC::FromHandle(lpDrawItemStruct->hDC), image, CPoint(c.left, y),
                          CSize(12, 12), CLR_DEFAULT, CLR_DEFAULT, ILD_TRANSPARENT);
}

void CArborNode::DrawIcon(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_nCurrentIcon == -1 || !m_IconList.GetSafeHandle())
        return;
    const CRect i = GetIconRect(&m_rcBounding);
    m_IconList.Draw(CDC::FromHandle(lpDrawItemStruct->hDC), m_nCurrentIcon,
                    CPoint(i.left, i.top + (m_rcBounding.Height() - IconHeight) / 2),
                    ILD_TRANSPARENT);
}

void CArborNode::DrawTextA(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CRect t = GetTextRect(&m_rcBounding);
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF oldText = dc->SetTextColor(selected ? m_selTxtColor : m_txtColor);
    // Draw has filled the whole row with the normal background, so the highlight colour appears
    // only behind the name.
    const COLORREF oldBack = dc->SetBkColor(selected ? m_selBgColor : m_bgColor);
    CFont font;
    CreateFontA(font);
    CFont* oldFont = dc->SelectObject(&font);
    // GetTextRect places the name at the top of the row; this centres it when the row is taller.
    if (m_rcBounding.Height() > t.Height())
        t.OffsetRect(0, (m_rcBounding.Height() - t.Height()) / 2);
    // DT_NOPREFIX shows an ampersand in a name as it is instead of underlining the next letter.
    dc->DrawText(m_sNodeName, &t, DT_NOPREFIX | DT_NOCLIP);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    font.DeleteObject();
}

// Rectangles are taken from the origin, not stacked at their row positions, so r.right ends up as
// the right edge of the widest visible row. CArborCtrl::OnPaint derives the horizontal extent from
// it.
void CArborNode::GetGlobalRect(CRect& r)
{
    const CRect items = GetItemsRect(nullptr);
    if (r.IsRectEmpty())
        r = items;
    else if (!items.IsRectEmpty())
        r.UnionRect(&r, &items);
    if (m_bExpanded)
        for (CArborNode* child : m_children)
            child->GetGlobalRect(r);
    r.bottom += m_nVertGap;
}

void CArborNode::LButtonDown(UINT, CPoint& point)
{
    // m_rcBounding is the rectangle from the last drawing, so a node can be hit only where it was
    // last painted.
    if (GetCollapserRect(&m_rcBounding).PtInRect(point)) {
        if (m_bExpanded)
            Collapse(false);
        else
            Expand(false);
        CStateManagerArbor* manager = CStateArbor::GetStateManager();
        if (CWnd* window = manager ? manager->GetCWnd() : nullptr)
            window->Invalidate(TRUE);
        // The manager of a tree window is a CArborCtrl, which is also the root node, so the cast
        // across its bases finds the root. The rebuild has to start there, because row numbers
        // count from the top of the tree.
        if (auto* root = dynamic_cast<CArborNode*>(manager)) {
            int row = 0;
            root->UpdateList(row);
        }
        return;
    }
    // A click on the name of the node already selected renames it.
    if (GetTextRect(&m_rcBounding).PtInRect(point) && m_bSelected)
        ActivateEditPopup();
}

void CArborNode::ActivateEditPopup()
{
    CStateManagerArbor* manager = CStateArbor::GetStateManager();
    CWnd* window = manager ? manager->GetCWnd() : nullptr;
    if (!window || !window->GetSafeHwnd())
        return;
    auto* editor = new CNodeNameEdit; // deletes itself when closed
    editor->Create(window, this);
}

CPoint CArborNode::ConvertToClient(CPoint& p)
{
    CListBox* list = GetListBox();
    // Adds the horizontal scroll position: x 15 in a list scrolled by 30 becomes 45. The argument
    // keeps its value here, while the overload for rectangles changes its argument.
    return CPoint(p.x + (list ? list->GetScrollPos(SB_HORZ) : 0), p.y);
}

CRect& CArborNode::ConvertToClient(CRect& r)
{
    CListBox* list = GetListBox();
    r.OffsetRect(list ? list->GetScrollPos(SB_HORZ) : 0, 0);
    return r;
}

// Scrolls only as far as needed, and not at all when r is already in view. The caller has to
// select the row first, because vertical scrolling goes by the selection.
void CArborNode::EnsureVisible(CRect r, bool alignLeft)
{
    CListBox* list = GetListBox();
    if (!list)
        return;
    const int position = list->GetScrollPos(SB_HORZ);
    CRect client;
    list->GetClientRect(&client);
    // Shifted by the scroll position, so that the client area and r are compared in the same
    // unscrolled coordinates.
    client.OffsetRect(position, 0);
    int dx = 0;
    // A rectangle wider than the window cannot fit, so alignLeft decides which edge is shown.
    // Otherwise the nearer move wins: at position 0 with a width of 100, a rectangle from 80 to
    // 130 needs dx = 30.
    if (client.Width() < r.Width()) {
        dx = alignLeft ? r.left - client.left : r.right - client.right;
    } else {
        if (r.left < client.left)
            dx = r.left - client.left;
        if (dx == 0 && r.right > client.right)
            dx = r.right - client.right;
    }
    if (dx != 0) {
        const int target = std::min(position + dx, list->GetScrollLimit(SB_HORZ));
        list->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(0, target)), 0);
    }
    int dy = r.top < client.top ? r.top - client.top : 0;
    if (dy == 0 && r.bottom > client.bottom)
        dy = r.bottom - client.bottom;
    // The distance dy only decides whether to scroll. The target is the selected row's index,
    // since a list box scrolls vertically by rows; max turns a missing selection into row 0.
    if (dy != 0)
        list->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(0, list->GetCurSel())),
                          0);
}

bool CArborNode::Save(CStorage* pStorage, bool bDeep)
{
    // Each key has to match the one in Load. Children are stored under their own key, and bDeep is
    // handed on to them.
    m_children.Save(pStorage, "ChildNodes", bDeep);
    pStorage->Save("gapColor", static_cast<DWORD>(m_gapColor));
    pStorage->Save("txtColor", static_cast<DWORD>(m_txtColor));
    pStorage->Save("SelTxtColor", static_cast<DWORD>(m_selTxtColor));
    pStorage->Save("BgColor", static_cast<DWORD>(m_bgColor));
    pStorage->Save("SelBgColor", static_cast<DWORD>(m_selBgColor));
    pStorage->Save("VertGap", static_cast<LONG>(m_nVertGap));
    pStorage->Save("NodeName", static_cast<LPCSTR>(m_sNodeName));
    pStorage->Save("Index", static_cast<LONG>(m_nIndex));
    pStorage->Save("Indent", static_cast<LONG>(m_nIndent));
    pStorage->Save("Selected", m_bSelected);
    pStorage->Save("BoundingRect", static_cast<const RECT&>(m_rcBounding));
    pStorage->Save("ShowExpanded", m_bExpanded);
    pStorage->Save("SettingsFile", static_cast<LPCSTR>(m_sSettingsFile));
    pStorage->Save("FontFacename", static_cast<LPCSTR>(m_sFontFace));
    pStorage->Save("FontHeight", static_cast<LONG>(m_nFontHeight));
    pStorage->Save("FontWeight", static_cast<LONG>(m_nFontWeight));
    return CChild::Save(pStorage, bDeep);
}

bool CArborNode::Load(CStorage* pStorage)
{
    m_children.Load(pStorage, "ChildNodes");
    // Reads into a temporary of the stored type, so a missing key leaves the field at its current
    // value.
    const auto loadColor = [pStorage](const char* key, COLORREF& color) {
        DWORD value = 0;
        if (pStorage->Load(key, value))
            color = value;
    };
    const auto loadInt = [pStorage](const char* key, int& field) {
        LONG value = 0;
        if (pStorage->Load(key, value))
            field = value;
    };
    loadColor("gapColor", m_gapColor);
    loadColor("txtColor", m_txtColor);
    loadColor("SelTxtColor", m_selTxtColor);
    loadColor("BgColor", m_bgColor);
    loadColor("SelBgColor", m_selBgColor);
    loadInt("VertGap", m_nVertGap);
    pStorage->Load("NodeName", m_sNodeName);
    loadInt("Index", m_nIndex);
    loadInt("Indent", m_nIndent);
    pStorage->Load("Selected", m_bSelected);
    RECT bounding;
    if (pStorage->Load("BoundingRect", bounding))
        m_rcBounding = bounding;
    pStorage->Load("ShowExpanded", m_bExpanded);
    // Has to be read before the LoadIconA calls below, which look up their keys in this file.
    pStorage->Load("SettingsFile", m_sSettingsFile);
    pStorage->Load("FontFacename", m_sFontFace);
    loadInt("FontHeight", m_nFontHeight);
    loadInt("FontWeight", m_nFontWeight);
    // Icons are not stored: they come back from the settings file.
    m_nCollapserOpen = LoadIconA("CollapserIcon_Open", m_nCollapserOpen);
    m_nCollapserClose = LoadIconA("CollapserIcon_Close", m_nCollapserClose);
    m_nIcon = LoadIconA("Icon", m_nIcon);
    m_nSelIcon = LoadIconA("SelectIcon", m_nSelIcon);
    return CChild::Load(pStorage);
}

int CArborNode::AddIcon(CString path)
{
    if (!m_IconList.GetSafeHandle())
        return -1;
    // The key is the path exactly as given, so one file reached by two spellings is loaded twice.
    // Failures are not cached and are tried again on the next call.
    const auto cached = m_mapIcons.find(path);
    if (cached != m_mapIcons.end())
        return cached->second;
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, path, IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    if (!icon)
        return -1;
    const int index = m_IconList.Add(icon);
    // The image list keeps its own copy, so the icon handle is released whether or not Add
    // succeeded.
    DestroyIcon(icon);
    if (index >= 0)
        m_mapIcons[path] = index;
    return index;
}

int CArborNode::AddIcon(UINT id)
{
    if (!m_IconList.GetSafeHandle())
        return -1;
    CString key;
    key.Format("%d", id);
    const auto cached = m_mapIcons.find(key);
    if (cached != m_mapIcons.end())
        return cached->second;
    LPCSTR name = MAKEINTRESOURCEA(id);
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    // AfxFindResourceHandle can return a module that lacks the resource, so this is checked before
    // falling back to the library's own module.
    if (!module || !::FindResource(module, name, RT_GROUP_ICON))
        module = arbor::internal::OwnModule();
    HICON icon =
        module ? static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 16, 16, 0)) : nullptr;
    if (!icon)
        return -1;
    const int index = m_IconList.Add(icon);
    DestroyIcon(icon);
    if (index >= 0)
        m_mapIcons[key] = index;
    return index;
}

// Only looks in the cache and loads nothing; -1 means the icon has not been added.
int CArborNode::GetIconIndex(CString key)
{
    const auto cached = m_mapIcons.find(key);
    return cached == m_mapIcons.end() ? -1 : cached->second;
}

// Cuts entries off the front until the caller's string is empty. If both folders exist,
// "icons;;skins/" adds "icons/" and "skins/"; the empty entry is skipped, and folders that do not
// exist are left out.
void CArborNode::InitSearchPaths(CString& list)
{
    while (!list.IsEmpty()) {
        const int cut = list.Find(';');
        CString entry = cut < 0 ? list : list.Left(cut);
        list = cut < 0 ? CString() : list.Mid(cut + 1);
        if (entry.IsEmpty())
            continue;
        const char last = entry[entry.GetLength() - 1];
        if (last != '/' && last != '\\')
            entry += '/';
        if (PathExists(entry))
            m_saSearchPaths.Add(entry);
    }
}

CString CArborNode::ExtractFilePath(const CString& file)
{
    // An empty result means either that the file exists as given or that it was found nowhere.
    // LoadIconA rules out the first case before it calls.
    if (PathExists(file))
        return CString();
    for (INT_PTR i = 0; i < m_saSearchPaths.GetSize(); ++i) {
        const CString candidate = m_saSearchPaths[i] + file;
        if (PathExists(candidate))
            return candidate;
    }
    return CString();
}

CString CArborNode::GetLanguagePrefix()
{
    // Without an application object the marker stays, is returned as it is, and the next call
    // tries again.
    if (m_sLanguagePrefix == "-1")
        if (CWinApp* app = AfxGetApp())
            m_sLanguagePrefix = app->GetProfileString("Options", "Language", "");
    return m_sLanguagePrefix;
}

CString CArborNode::LoadStringA(CString key, CString defaultValue)
{
    char value[260] = {};
    GetPrivateProfileStringA(Section, key, "", value, sizeof(value), m_sSettingsFile);
    // An empty value counts as missing and gives the default. The buffer holds 259 characters, and
    // longer values are cut.
    return value[0] ? CString(value) : defaultValue;
}

int CArborNode::LoadInteger(CString key, int defaultValue)
{
    // The API returns an unsigned number; the cast restores negative defaults such as the INT_MIN
    // used for the font height.
    return static_cast<int>(GetPrivateProfileIntA(Section, key, defaultValue, m_sSettingsFile));
}

// Looks for the file as written, then beside the settings file, then in the search paths. With
// "skins/a.ini" and the value "open.ico", the second try is "skins/open.ico". A missing key or
// file keeps the default, but a file that exists and cannot be loaded gives -1.
int CArborNode::LoadIconA(CString key, int defaultValue)
{
    const CString value = LoadStringA(key, "");
    if (value.IsEmpty())
        return defaultValue;
    if (PathExists(value))
        return AddIcon(value);
    const CString beside = FolderOf(m_sSettingsFile) + value;
    if (PathExists(beside))
        return AddIcon(beside);
    const CString found = ExtractFilePath(value);
    return found.IsEmpty() ? defaultValue : AddIcon(found);
}

bool CArborNode::LoadSettingsFromFile(CString path)
{
    if (!PathExists(path))
        return false;
    // Set first, because all the loaders below read from this file. Each passes the current value
    // as its default, so a file with few keys changes only those settings.
    m_sSettingsFile = path;
    // The key includes the language: with the prefix "DE" the name is read from "NameDE".
    m_sNodeName = LoadStringA("Name" + GetLanguagePrefix(), m_sNodeName);
    m_txtColor = LoadInteger("TextColor", m_txtColor);
    m_selTxtColor = LoadInteger("SelectTextColor", m_selTxtColor);
    m_bgColor = LoadInteger("BackgroundColor", m_bgColor);
    m_selBgColor = LoadInteger("SelectBackgroundColor", m_selBgColor);
    m_gapColor = LoadInteger("GapColor", m_gapColor);
    m_nVertGap = LoadInteger("VertGap", m_nVertGap);
    m_nCollapserOpen = LoadIconA("CollapserIcon_Open", m_nCollapserOpen);
    m_nCollapserClose = LoadIconA("CollapserIcon_Close", m_nCollapserClose);
    m_nIcon = LoadIconA("Icon", m_nIcon);
    m_nSelIcon = LoadIconA("SelectIcon", m_nSelIcon);
    m_sFontFace = LoadStringA("FontFace", m_sFontFace);
    // INT_MIN marks a missing key, which leaves the old height alone. A height given as 12 or -12
    // is stored as -12.
    const int height = LoadInteger("FontHeight", INT_MIN);
    if (height != INT_MIN)
        m_nFontHeight = -std::abs(height);
    m_nFontWeight = LoadInteger("FontWeight", m_nFontWeight);
    return true;
}
