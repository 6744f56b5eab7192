/*
 * Runs the catalogue panel: a category tree above an item list, with a search field, a scope box
 * and a button, while also creating and deleting the tree's objects. Load restores the stored tree
 * or builds one from folders, then attaches the special categories. Commands act on the selected
 * node or item and call RefreshList, which posts a selection change so that the list refills after
 * the handler has returned. Raw pointers to special nodes and the copied item are cleared in
 * DeleteObject. Rescans and searches may still run when the window goes, so destruction stops them
 * first.
 */
#include "ShelfCWnd.h"

#include "ConnectOptionsDlg.h"
#include "CustomAutoComplete.h"
#include "FileExistDlg.h"
#include "KeywordEditorDlg.h"
#include "RenameFileDlg.h"
#include "ResourceItem.h"
#include "ShelfApp.h"
#include "ShelfConnectNode.h"
#include "ShelfConnectNodeSub.h"
#include "ShelfFavoritesNode.h"
#include "ShelfParasiteNode.h"
#include "ShelfRecentNode.h"
#include "ShelfSearchNode.h"
#include "ShelfTreeNode.h"
#include "ShelfUserNode.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <Vault/BinStorageManager.h>
#include <Vault/FileHandler.h>
#include <Vault/Storage.h>

#include <afxdlgs.h>
#include <afxole.h>
#include <fileapi.h>
#include <shellapi.h>
#include <winuser_clipboard.h>

#include <platform/Failure.h>

#include <algorithm>
#include <memory>
#include <vector>

#pragma GCC diagnostic ignored "-Winaccessible-base"

namespace {

// {D36764F2-EA70-4B69-AA39-FBAE37037104}
constexpr GUID ShelfCWndId = {
    0xD36764F2, 0xEA70, 0x4B69, {0xAA, 0x39, 0xFB, 0xAE, 0x37, 0x03, 0x71, 0x04}};
// {BDA0CDBF-E5AA-4ABC-8455-EAA7ABFFD14C}
constexpr GUID ShelfCWndUserAreaId = {
    0xBDA0CDBF, 0xE5AA, 0x4ABC, {0x84, 0x55, 0xEA, 0xA7, 0xAB, 0xFF, 0xD1, 0x4C}};

// The special categories' own ids, as their classes give them.
constexpr GUID ShelfCWndFavoritesId = {
    0xC745212F, 0x9CF6, 0x47EE, {0xB8, 0xB9, 0x51, 0xA5, 0x52, 0xFA, 0xCC, 0x21}};
constexpr GUID ShelfCWndRecentId = {
    0x5E62022B, 0x5AB2, 0x4702, {0x81, 0xA7, 0x4C, 0x18, 0xA5, 0xF2, 0xE7, 0x8C}};
constexpr GUID ShelfCWndSearchId = {
    0x2BBBE823, 0x85EC, 0x4A1A, {0x98, 0xCC, 0xA0, 0x8C, 0xD2, 0xB4, 0x01, 0x46}};

// Row colours by depth, repeating every four levels: indent index 5 takes entry 1.
constexpr COLORREF ShelfCWndPalette[4] = {0xA5A2A5, 0xBDBABD, 0xCCCCCC, 0xDDDDDD};
constexpr int ShelfCWndMinHeight = 20;

bool ShelfCWndEndsWithSeparator(const CString& path)
{
    // False for an empty path, so after a true result a caller can cut one character without
    // checking the length.
    return !path.IsEmpty() && (path.Right(1) == "/" || path.Right(1) == "\\");
}

CShelfTreeNode* ShelfCWndAsNode(CPersistentObject* pObject)
{
    return dynamic_cast<CShelfTreeNode*>(pObject);
}

/// The wait cursor for as long as it lives.
class ShelfCWndWaitCursor
{
public:
    explicit ShelfCWndWaitCursor(CWnd& window)
        : m_window(window)
    {
        m_window.BeginWaitCursor();
    }
    ~ShelfCWndWaitCursor() { m_window.EndWaitCursor(); }

private:
    CWnd& m_window;
};

/// The files a CF_HDROP block names, each cut at 260 characters.
std::vector<CString> ShelfCWndDroppedFiles(COleDataObject* pDataObject)
{
    std::vector<CString> files;
    if (!pDataObject || !pDataObject->IsDataAvailable(CF_HDROP))
        return files;
    // GetGlobalData hands over a block that the caller has to free, hence the GlobalFree once the
    // names have been copied out.
    HGLOBAL hDrop = pDataObject->GetGlobalData(CF_HDROP);
    if (!hDrop)
        return files;
    auto* pDrop = static_cast<HDROP>(hDrop);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(pDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH + 1] = {};
        if (DragQueryFileA(pDrop, i, name, MAX_PATH) > 0)
            files.emplace_back(name);
    }
    GlobalFree(hDrop);
    return files;
}

UINT ShelfCWndItemMark()
{
    // Registering the same name again gives the same number, so OnItemCopy, which registers it by
    // itself, sets the very format tested here.
    static const UINT mark = RegisterClipboardFormatA("Shelf ResourceItem Available");
    return mark;
}

CString ShelfCWndFileName(const CString& path)
{
    // Both separators may occur in one path, so the later one counts. Without any the result is
    // -1, and Mid(0) returns the whole text.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

CWinApp* ShelfCWndProfile()
{
    // The catalogue shares the program's profile; a program without one reads the module's.
    if (CWinApp* pApp = AfxGetApp())
        return pApp;
    return CShelfApp::GetThis();
}

} // namespace

// In the panel's own messages wParam carries a pointer: an item or node for the deleted, failure
// and recent messages, and a heap GUID for the start and end of a refresh, which the handler
// frees.
BEGIN_MESSAGE_MAP(CShelfCWnd, CWnd)
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_CONTEXTMENU()
ON_COMMAND(30021, OnItemAddtofavorites)
ON_COMMAND(30024, OnItemRemovefromfavorites)
ON_COMMAND(30055, OnItemRemovefromrecent)
ON_COMMAND(30045, OnItemRemove)
ON_COMMAND(30036, OnItemCopy)
ON_COMMAND(30033, OnItemCut)
ON_BN_CLICKED(CShelfCWnd::kSearchButtonId, OnBnClickedSearchButton)
ON_EN_CHANGE(CShelfCWnd::kSearchFieldId, OnChangeSearchEdit)
ON_WM_TIMER()
ON_COMMAND(30043, OnItemPaste)
ON_COMMAND(30041, OnItemProperties)
ON_COMMAND(30051, OnItemAddelement)
ON_COMMAND(30010, OnUserCreatecategory)
ON_COMMAND(30013, OnUserDeletecategory)
ON_COMMAND(30054, OnUserRenamecategory)
ON_COMMAND(30046, OnUserCreatefromfolder)
ON_COMMAND(30058, OnConnectnodeRefresh)
ON_COMMAND(30059, OnConnectnodeOptions)
ON_COMMAND(30062, OnDisconnectNode)
ON_COMMAND(30082, OnStopRefresh)
ON_MESSAGE(CShelfCWnd::WM_RESOURCE_DELETED, OnResourceDeleted)
ON_MESSAGE(CShelfCWnd::WM_RESOURCE_ADDED, OnResourceAdded)
ON_MESSAGE(CShelfCWnd::WM_CATEGORY_DELETED, OnCategoryDeleted)
ON_MESSAGE(CShelfTreeNode::WM_NODE_FAILURE, OnNodeFailure)
ON_MESSAGE(CShelfCWnd::WM_CATEGORY_ADDED, OnCategoryAdded)
ON_MESSAGE(CShelfCWnd::WM_ADD_TO_RECENT, OnAddToRecent)
ON_MESSAGE(CShelfCWnd::WM_START_REFRESH, OnStartRefresh)
ON_MESSAGE(CShelfCWnd::WM_END_REFRESH, OnEndRefresh)
END_MESSAGE_MAP()

CShelfCWnd::CShelfCWnd()
    : m_selectedObjectId(ID_NULL_OBJECT)
{
    // CreateObject and LoadDirectory ask for node classes by these strings, so the classes have to
    // be registered before the first category is made or loaded.
    RegisterFactoryClass<CShelfTreeNode>("CShelfTreeNode");
    RegisterFactoryClass<CShelfSearchNode>("CShelfSearchNode");
    RegisterFactoryClass<CShelfFavoritesNode>("CShelfFavoritesNode");
    RegisterFactoryClass<CShelfRecentNode>("CShelfRecentNode");
    RegisterFactoryClass<CShelfUserNode>("CShelfUserNode");
    RegisterFactoryClass<CShelfConnectNode>("CShelfConnectNode");
    RegisterFactoryClass<CShelfConnectNodeSub>("CShelfConnectNodeSub");
    SetCreator(this);
    m_treeCtrl.Initialize(this, "", ID_NULL_OBJECT);
    Initialize(this, "", ID_NULL_OBJECT);
}

CShelfCWnd::~CShelfCWnd()
{
    // Called here because the object is still a CShelfCWnd: its own DestroyWindow and OnDestroy
    // run. Once the base destructor is reached, those overrides no longer would.
    if (GetSafeHwnd())
        DestroyWindow();
    // The nodes go while the tree that owns them is still here.
    m_treeCtrl.Delete();
    m_treeCtrl.SetPOM(nullptr, ID_NULL_OBJECT);
    SetPOM(nullptr, ID_NULL_OBJECT);
    m_parasites.clear();
    Clear();
    m_labelFont.Detach(); // a stock font
}

GUID CShelfCWnd::CreateObjectId()
{
    return ShelfCWndId;
}

CCreatableObject* CShelfCWnd::CreateObject(const char* pszType)
{
    CCreatableObject* pObject = CFactory::CreateObject(pszType);
    // Objects that keep a state in the tree get the tree control as their manager; others pass
    // through unchanged, and so does null.
    if (auto* pState = dynamic_cast<CStateArbor*>(pObject))
        pState->SetStateManager(&m_treeCtrl);
    return pObject;
}

bool CShelfCWnd::DeleteObject(CPersistentObject* pObject)
{
    if (!pObject)
        return false;
    // Each raw pointer this class keeps to a deletable object has to be cleared here before the
    // base call; a new member of that kind needs its own test.
    if (pObject == m_pSearchNode)
        m_pSearchNode = nullptr;
    // Whichever way the copied item goes (its category deleted or disconnected), a later drop
    // on the favourites must not reach it.
    if (pObject == m_pCopyResourceItem)
        m_pCopyResourceItem = nullptr;
    if (pObject == m_pMainUserNode)
        m_pMainUserNode = nullptr;
    if (pObject == m_pRecentNode)
        m_pRecentNode = nullptr;
    if (pObject == m_pFavoritesNode)
        m_pFavoritesNode = nullptr;
    // A parasite node that goes leaves the set. For any other object the remaining parasites are
    // told, because they list items that belong to other categories.
    if (auto* pParasite = dynamic_cast<CShelfParasiteNode*>(pObject))
        m_parasites.erase(pParasite);
    else
        for (CShelfParasiteNode* pNode : m_parasites)
            pNode->DeleteObjectNotification(pObject);
    // The list's thumbnail worker may be drawing this very item.
    const auto hold = m_listCtrl.HoldItems(dynamic_cast<CResourceItem*>(pObject));
    // The hold lasts until the function returns, so the deletion itself still falls under it.
    return CPOM::DeleteObject(pObject);
}

BOOL CShelfCWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (!lpszClassName)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    const BOOL created =
        CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
    if (!created)
        return created;
    // 0 means that no height has been chosen yet; UpdateObjectPositions then takes half of the
    // space.
    m_nTreeHeight =
        static_cast<int>(ShelfCWndProfile()->GetProfileInt("shelf", "ShelfTreeHeight", 0));
    m_dropTarget.SetPlug(this);
    m_dropTarget.Register(this);

    // The children start with empty rectangles; UpdateObjectPositions at the end gives them their
    // places.
    const CRect none(0, 0, 0, 0);
    m_treeCtrl.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_DLGFRAME | WS_VSCROLL
                          | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE,
                      none, this, kTreeId);
    m_searchButton.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CENTER, none, this,
                          kSearchButtonId);
    m_listCtrl.Create(WS_CHILD | WS_VISIBLE | WS_DLGFRAME | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL
                          | LVS_SHOWSELALWAYS | LVS_ALIGNLEFT,
                      none, this, kItemListId);
    m_categoryBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, none,
                         this, kCategoryBoxId);
    m_treeCtrl.SetBgColor(GetSysColor(COLOR_BTNFACE));

    SetSearchIcon(IDI_SHELF_SEARCH);
    m_searchField.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, none, this,
                         kSearchFieldId);
    m_searchField.ModifyStyleEx(0, WS_EX_STATICEDGE);

    CShelfApp* pModule = CShelfApp::GetThis();
    CString key;
    // %s needs a valid pointer, so a missing registry or profile name is replaced by an empty
    // string.
    key.Format("software\\%s\\%s\\%s\\RecentSearch",
               pModule->m_pszRegistryKey ? pModule->m_pszRegistryKey : "",
               pModule->m_pszProfileName ? pModule->m_pszProfileName : "", "Options");
    m_pAutoComplete = new CCustomAutoComplete(HKEY_CURRENT_USER, key);
    // The reference is held for the life of the window; OnDestroy unbinds the object and gives it
    // back.
    m_pAutoComplete->AddRef();
    m_pAutoComplete->Bind(m_searchField.GetSafeHwnd(), 0x21, nullptr);

    m_searchForLabel.Create(shelf::internal::LoadShelfString(IDS_SHELF_SEARCH_FOR),
                            WS_CHILD | WS_VISIBLE, none, this, kSearchForLabelId);
    m_searchInLabel.Create(shelf::internal::LoadShelfString(IDS_SHELF_SEARCH_IN),
                           WS_CHILD | WS_VISIBLE, none, this, kSearchInLabelId);
    m_labelFont.Attach(GetStockObject(DEFAULT_GUI_FONT));
    for (CWnd* pChild : std::initializer_list<CWnd*>{&m_searchForLabel, &m_searchInLabel,
                                                     &m_categoryBox, &m_searchField})
        pChild->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_labelFont.GetSafeHandle()),
                            TRUE);

    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&m_labelFont);
    CString text;
    m_searchForLabel.GetWindowText(text);
    const CSize searchFor = dc.GetTextExtent(text);
    m_searchInLabel.GetWindowText(text);
    const CSize searchIn = dc.GetTextExtent(text);
    dc.SelectObject(pOldFont);
    // Both labels get the larger size, so the field and the scope box start in the same column:
    // texts 60 and 52 wide make both labels 60.
    const int width = std::max(searchFor.cx, searchIn.cx);
    const int height = std::max(searchFor.cy, searchIn.cy);
    const UINT sizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    m_searchForLabel.SetWindowPos(nullptr, 0, 0, width, height, sizeOnly);
    m_searchInLabel.SetWindowPos(nullptr, 0, 0, width, height, sizeOnly);
    // Only the height matters here. UpdateObjectPositions reads it back from the window and sets
    // the width itself.
    m_searchField.SetWindowPos(nullptr, 0, 0, 10, height + 5, sizeOnly);

    UpdateObjectPositions();
    return created;
}

void CShelfCWnd::SetSearchIcon(UINT id)
{
    // If the icon cannot be loaded, the button keeps the one it has.
    if (HICON hIcon = static_cast<HICON>(
            LoadImageA(shelf::internal::OwnModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0)))
        m_searchButton.SetIcon(hIcon, 16, 16, CNewIconButton::ICONPOS_CENTER);
}

void CShelfCWnd::StopRescans()
{
    // Every rescan is stopped and waited for, however long it takes to reach its next file:
    // a rescan still running would fill nodes and post to a window that are gone.
    CPersistentObjectList objects;
    GetAllObjects(objects);
    for (CPersistentObject* pObject : objects)
        if (auto* pNode = dynamic_cast<CShelfConnectNode*>(pObject)) {
            pNode->StopRefresh();
            pNode->WaitForRefresh();
        }
    m_refreshing.clear();
    // What the rescans posted would never arrive: free the ids they carry.
    MSG msg;
    // Every message in this range is freed as a GUID, so no other message may get a number between
    // WM_START_REFRESH and WM_END_REFRESH. A second call finds the queue empty and does no harm.
    if (GetSafeHwnd())
        while (PeekMessage(&msg, GetSafeHwnd(), WM_START_REFRESH, WM_END_REFRESH, PM_REMOVE))
            delete reinterpret_cast<GUID*>(msg.wParam);
}

BOOL CShelfCWnd::DestroyWindow()
{
    // OnDestroy does this too: when a parent window takes the panel down, only OnDestroy runs and
    // this method does not.
    StopRescans();
    // The list first: its thumbnail worker reads items that go with the tree's window.
    for (CWnd* pChild : std::initializer_list<CWnd*>{&m_listCtrl, &m_treeCtrl, &m_searchButton,
                                                     &m_categoryBox, &m_searchField})
        if (pChild->GetSafeHwnd())
            pChild->DestroyWindow();
    return CWnd::DestroyWindow();
}

void CShelfCWnd::OnDestroy()
{
    // A search pumping messages ends at its next step instead of walking a tree that goes.
    m_bStopRequested = true;
    StopRescans();
    // Gone with a parent, the children would go in the order they were made: the list's
    // thumbnail worker must end before the tree's window takes the items along.
    if (m_listCtrl.GetSafeHwnd())
        m_listCtrl.DestroyWindow();
    m_parasites.clear();
    if (m_pAutoComplete) {
        m_pAutoComplete->Unbind();
        m_pAutoComplete->Release();
        m_pAutoComplete = nullptr;
    }
    CWnd::OnDestroy();
}

void CShelfCWnd::UpdateObjectPositions()
{
    // WM_SIZE already arrives while CWnd::Create is running, before there are any children to
    // place.
    if (!GetSafeHwnd() || !m_categoryBox.GetSafeHwnd())
        return;
    CRect area;
    GetClientRect(&area);
    // Calculating with at least 120 x 120 keeps the widths and heights below from turning negative
    // in a tiny window.
    area.right = std::max<LONG>(area.right, area.left + 120);
    area.bottom = std::max<LONG>(area.bottom, area.top + 120);
    area.DeflateRect(kMargin, kMargin);

    CRect rect;
    // The label and field sizes were fixed in Create from the font; here they are only read back,
    // and the other positions follow from them.
    m_searchForLabel.GetWindowRect(&rect);
    const CSize label = rect.Size();
    m_searchField.GetWindowRect(&rect);
    const int fieldHeight = rect.Height();
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;

    // Centres the label on the field: a field 21 high and a label 13 high put it 4 pixels down.
    m_searchForLabel.SetWindowPos(nullptr, area.left, area.top + (fieldHeight - label.cy) / 2,
                                  label.cx, label.cy, flags);
    const int fieldLeft = area.left + label.cx + kGap;
    m_searchField.SetWindowPos(nullptr, fieldLeft, area.top, area.right - fieldLeft, fieldHeight,
                               flags);

    const int boxTop = area.top + fieldHeight + kGap;
    // The 24 pixels kept free on the right are the button's 20 plus a gap of 4. The height of 116
    // includes the part that drops down.
    m_categoryBox.SetWindowPos(nullptr, fieldLeft, boxTop, area.right - 24 - fieldLeft, 116, flags);
    m_categoryBox.GetWindowRect(&rect);
    // A drop-down list shows only its closed height, whatever height it was given.
    int boxHeight = rect.Height();
    // When the control reports its full height, the closed height is estimated from the field
    // instead: 21 gives 25.
    if (boxHeight >= 116)
        boxHeight = fieldHeight + 4;
    m_searchButton.SetWindowPos(nullptr, area.right - 20, boxTop, 20, 20, flags);
    m_searchInLabel.SetWindowPos(nullptr, area.left, boxTop + (boxHeight - label.cy) / 2, label.cx,
                                 label.cy, flags);

    const int treeTop = boxTop + std::max(boxHeight, 20) + kGap;
    const int below = area.bottom - treeTop - kGap; // tree and list together
    // A panel is made at a makeshift size before it is shown, and shrinks for a moment as the
    // frame closes: the half it first gets on screen is the one kept, and a height cut short
    // to fit is not kept.
    if (m_nTreeHeight == 0 && IsWindowVisible())
        m_nTreeHeight = below / 2;
    // The list's minimum is served first, then the tree's, which wins if both cannot be met. With
    // 400 below, a list minimum of 60 and a stored 380, only 20 would remain, so the tree gets
    // 340. m_nTreeHeight keeps 380 for a larger window.
    int treeHeight = m_nTreeHeight == 0 ? below / 2 : m_nTreeHeight;
    if (below - treeHeight < m_listCtrl.GetMinHeight())
        treeHeight = below - m_listCtrl.GetMinHeight();
    treeHeight = std::max(treeHeight, m_treeCtrl.GetMinHeight());
    m_treeCtrl.SetWindowPos(nullptr, area.left, treeTop, area.Width(), treeHeight, flags);
    const int listTop = treeTop + treeHeight + kGap;
    m_listCtrl.SetWindowPos(nullptr, area.left, listTop, area.Width(),
                            std::max<int>(0, area.bottom - listTop), flags);
}

CRect CShelfCWnd::SplitterRect() const
{
    // The empty rectangle contains no point, so the hit tests fail until both children exist.
    if (!m_treeCtrl.GetSafeHwnd() || !m_listCtrl.GetSafeHwnd())
        return CRect();
    CRect tree;
    m_treeCtrl.GetWindowRect(&tree);
    ScreenToClient(&tree);
    // The splitter is no window of its own, just the gap below the tree, and is calculated from
    // the tree's current place.
    return CRect(tree.left, tree.bottom, tree.right, tree.bottom + kGap);
}

void CShelfCWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    UpdateObjectPositions();
}

BOOL CShelfCWnd::OnEraseBkgnd(CDC* pDC)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (m_bSplitterDragging)
        pDC->FillSolidRect(&m_splitterTracker, face);
    CRect clip;
    pDC->GetClipBox(&clip);
    // The exclusions below change the clipping of a device context that belongs to the caller;
    // restoring the saved state undoes them.
    const int saved = pDC->SaveDC();
    for (CWnd* pChild :
         std::initializer_list<CWnd*>{&m_treeCtrl, &m_searchButton, &m_categoryBox, &m_searchField,
                                      &m_listCtrl, &m_searchForLabel, &m_searchInLabel}) {
        // Children are left out of the fill because they paint themselves; filling below them
        // would make them flicker.
        if (!pChild->GetSafeHwnd())
            continue;
        CRect child;
        pChild->GetWindowRect(&child);
        ScreenToClient(&child);
        pDC->ExcludeClipRect(&child);
    }
    pDC->FillSolidRect(&clip, face);
    pDC->RestoreDC(saved);
    return TRUE;
}

BOOL CShelfCWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // WM_SETCURSOR carries no position, so the current one is asked for.
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (pWnd == this && (m_bSplitterDragging || SplitterRect().PtInRect(point))) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CShelfCWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bSplitterDragging && SplitterRect().PtInRect(point)) {
        m_bSplitterDragging = true;
        m_splitterTracker = SplitterRect();
        // With the capture, moves and the button's release arrive even when the pointer is over a
        // child or outside the window. EndSplitterDrag releases it.
        SetCapture();
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CShelfCWnd::EndSplitterDrag(bool bApply)
{
    InvalidateRect(&m_splitterTracker);
    if (bApply) {
        CRect tree;
        m_treeCtrl.GetWindowRect(&tree);
        ScreenToClient(&tree);
        // The height is the distance from the tree's top to the bar: a tree at 80 and a bar at 260
        // make 180. This value is also what SaveState writes to the profile.
        m_nTreeHeight = m_splitterTracker.top - tree.top;
        UpdateObjectPositions();
        Invalidate();
    }
    m_bSplitterDragging = false;
    ReleaseCapture();
}

void CShelfCWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bSplitterDragging) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // The button came up without this window being told, so the drag ends and the old height
    // stays.
    if (!(nFlags & MK_LBUTTON)) {
        EndSplitterDrag(false);
        return;
    }
    CRect tree;
    CRect list;
    m_treeCtrl.GetWindowRect(&tree);
    m_listCtrl.GetWindowRect(&list);
    ScreenToClient(&tree);
    ScreenToClient(&list);
    // Repainting the old place at once removes the inverted bar before the next one is drawn.
    // Without UpdateWindow the repaint would come later and wipe out the new bar.
    InvalidateRect(&m_splitterTracker);
    UpdateWindow();
    // Beyond either child's minimum height the bar stays at its last allowed place and does not
    // follow the pointer.
    if (point.y > tree.top + m_treeCtrl.GetMinHeight()
        && point.y < list.bottom - m_listCtrl.GetMinHeight())
        m_splitterTracker.MoveToY(point.y);
    CClientDC dc(this);
    // The halftone brush is shared by the framework and must not be deleted, only deselected.
    CBrush* pOldBrush = dc.SelectObject(CDC::GetHalftoneBrush());
    dc.PatBlt(m_splitterTracker.left, m_splitterTracker.top, m_splitterTracker.Width(),
              m_splitterTracker.Height(), PATINVERT);
    dc.SelectObject(pOldBrush);
}

void CShelfCWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bSplitterDragging) {
        EndSplitterDrag(true);
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CShelfCWnd::PreTranslateMessage(MSG* pMsg)
{
    // Enter does the same as the button: it starts a search, or stops the running one whichever
    // control has the focus.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN
        && (::GetFocus() == m_searchField.GetSafeHwnd() || m_bSearching)) {
        OnBnClickedSearchButton();
        return TRUE;
    }
    // Tab goes from the panel to the field, the scope box, the button, the tree and the list; from
    // the list the base class decides.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
        const HWND from = pMsg->hwnd;
        CWnd* pNext = nullptr;
        if (from == GetSafeHwnd())
            pNext = &m_searchField;
        else if (from == m_searchField.GetSafeHwnd())
            pNext = &m_categoryBox;
        else if (from == m_categoryBox.GetSafeHwnd())
            pNext = &m_searchButton;
        else if (from == m_searchButton.GetSafeHwnd())
            pNext = &m_treeCtrl;
        else if (from == m_treeCtrl.GetSafeHwnd())
            pNext = &m_listCtrl;
        if (pNext) {
            pNext->SetFocus();
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CShelfCWnd::SetFilter(CString filter)
{
    // Items keep their filters in lower case and compare exactly, so this one has to be lowered
    // too. An unchanged filter causes no refill.
    filter.MakeLower();
    if (filter == m_sFilter)
        return;
    m_sFilter = filter;
    m_listCtrl.SetFilter(filter);
    RefreshList();
}

void CShelfCWnd::RefreshList()
{
    // Imitates the notification a list box sends when the user selects a row. Posted, not sent, so
    // a handler may call this first and delete the node or item afterwards: the list is refilled
    // when the handler is done.
    if (GetSafeHwnd())
        PostMessage(WM_COMMAND, MAKEWPARAM(kTreeId, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(m_treeCtrl.GetSafeHwnd()));
}

bool CShelfCWnd::SelectNode(CArborNode* pNode)
{
    // A negative index means the node has no row in the list box at the moment, so it cannot be
    // selected.
    if (!pNode || pNode->GetIndex() < 0 || !m_treeCtrl.GetSafeHwnd())
        return false;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so a caller that wants the item list to follow has to
    // call RefreshList as well.
    m_treeCtrl.SendMessage(LB_SETCURSEL, static_cast<WPARAM>(pNode->GetIndex()));
    return true;
}

void CShelfCWnd::AttachTopLevel(CShelfTreeNode* pNode, bool bParasite)
{
    // Taken out of its present owner first, so a node restored from the stored tree moves to the
    // end of the top level and is not listed twice.
    if (COwner* pOwner = pNode->GetOwner())
        pOwner->RemoveChild(pNode);
    m_treeCtrl.AddChild(pNode);
    if (bParasite)
        if (auto* pParasite = dynamic_cast<CShelfParasiteNode*>(pNode))
            m_parasites.insert(pParasite);
    // The colour is chosen after AddChild, when the node has its place in the tree. The max keeps
    // a negative index from reaching outside the palette.
    pNode->SetBgColor(ShelfCWndPalette[std::max(0, pNode->GetIndentIndex()) % 4]);
    pNode->SetGapColor(0xC6C3C6);
}

void CShelfCWnd::CreateFavoritesNode()
{
    // The category has a fixed id, so one restored with the stored tree is found and reused with
    // its contents; a new one is made only if there is none.
    auto* pNode = ShelfCWndAsNode(GetObjectA(ShelfCWndFavoritesId));
    if (!pNode) {
        pNode = ShelfCWndAsNode(CPOM::CreateObject("CShelfFavoritesNode", ID_NULL_OBJECT));
        if (!pNode)
            return;
        pNode->SetNodeName(shelf::internal::LoadShelfString(IDS_SHELF_FAVORITES));
    }
    m_pFavoritesNode = pNode;
    AttachTopLevel(pNode, true);
}

void CShelfCWnd::CreateRecentNode()
{
    // Works like CreateFavoritesNode: the restored node is preferred, and only a new one gets its
    // name from the resources.
    auto* pNode = ShelfCWndAsNode(GetObjectA(ShelfCWndRecentId));
    if (!pNode) {
        pNode = ShelfCWndAsNode(CPOM::CreateObject("CShelfRecentNode", ID_NULL_OBJECT));
        if (!pNode)
            return;
        pNode->SetNodeName(shelf::internal::LoadShelfString(IDS_SHELF_RECENT));
    }
    m_pRecentNode = pNode;
    AttachTopLevel(pNode, true);
}

void CShelfCWnd::CreateStaticCategories()
{
    CreateFavoritesNode();
    CreateRecentNode();
}

void CShelfCWnd::CreateSearchNode()
{
    // Made at the first search and reused by later ones, until DeleteObject clears the pointer or
    // Load drops the stored node.
    if (m_pSearchNode)
        return;
    auto* pNode = ShelfCWndAsNode(CPOM::CreateObject("CShelfSearchNode", ID_NULL_OBJECT));
    if (!pNode)
        return;
    pNode->SetNodeName(shelf::internal::LoadShelfString(IDS_SHELF_SEARCH_RESULTS));
    m_pSearchNode = pNode;
    AttachTopLevel(pNode, true);
    int row = 0;
    m_treeCtrl.UpdateList(row);
}

void CShelfCWnd::CreateUserNode()
{
    // A stored user area already has its place and its folder, so nothing is created or attached.
    if (auto* pStored = ShelfCWndAsNode(GetObjectA(ShelfCWndUserAreaId))) {
        m_pMainUserNode = pStored;
        return;
    }
    auto* pNode = ShelfCWndAsNode(CPOM::CreateObject("CShelfUserNode", ID_NULL_OBJECT));
    if (!pNode)
        return;
    pNode->SetNodeName(shelf::internal::LoadShelfString(IDS_SHELF_USER_AREA));
    // The repository folder ends with a separator, see SetRepositoryFolder, so the name is
    // appended directly: "C:/data/" gives "C:/data/UserArea".
    if (m_sUserCategoryFolder.IsEmpty() && !m_sRepositoryFolder.IsEmpty())
        m_sUserCategoryFolder = m_sRepositoryFolder + "UserArea";
    // Without a folder on disk there is no user area: the new node is deleted and m_pMainUserNode
    // stays null, which its users have to check.
    if (!shelf::internal::FileExists(m_sUserCategoryFolder)
        && CreateDirectoryStructure(m_sUserCategoryFolder) == 0) {
        pNode->Delete();
        return;
    }
    m_pMainUserNode = pNode;
    pNode->SetBaseFolder(m_sUserCategoryFolder, true);
    pNode->LoadDirectory(m_sUserCategoryFolder, true, "CShelfUserNode");
    AttachTopLevel(pNode, false);
    int row = 0;
    m_treeCtrl.UpdateList(row);
}

LRESULT CShelfCWnd::OnResourceDeleted(WPARAM wParam, LPARAM)
{
    // wParam is used as a live pointer, so the item must still exist when the message is handled.
    // The item is only taken out of its node here, not deleted.
    auto* pItem = reinterpret_cast<CResourceItem*>(wParam);
    if (!pItem)
        return 0;
    if (auto* pOwner = dynamic_cast<CShelfTreeNode*>(pItem->GetOwner())) {
        RemoveResourceItem(pOwner, pItem);
        if (pOwner == m_treeCtrl.GetSelectedNode())
            RefreshList();
    }
    return 0;
}

LRESULT CShelfCWnd::OnResourceAdded(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CShelfCWnd::OnCategoryAdded(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CShelfCWnd::OnCategoryDeleted(WPARAM wParam, LPARAM)
{
    auto* pNode = reinterpret_cast<CShelfUserNode*>(wParam);
    if (!pNode)
        return -1;
    // The selection moves to the parent before the node is deleted, so the posted refill finds a
    // category that still exists.
    if (pNode == m_treeCtrl.GetSelectedNode()) {
        if (auto* pParent = dynamic_cast<CArborNode*>(pNode->GetOwner()))
            SelectNode(pParent);
        RefreshList();
    }
    // An exception must not leave a message handler and run through the window procedure, so it is
    // reported here and the message counts as handled.
    try {
        pNode->DeleteCategory();
    } catch (...) {
        platform::ReportFailure("CShelfCWnd: deleting a category");
    }
    return 0;
}

LRESULT CShelfCWnd::OnNodeFailure(WPARAM wParam, LPARAM)
{
    auto* pNode = reinterpret_cast<CShelfTreeNode*>(wParam);
    // A null node or an empty text shows no box.
    const CString failure = pNode ? pNode->TakeFailure() : CString();
    if (!failure.IsEmpty())
        ::MessageBoxA(GetSafeHwnd(), failure, "", MB_OK);
    return 0;
}

LRESULT CShelfCWnd::OnAddToRecent(WPARAM wParam, LPARAM)
{
    if (m_pRecentNode && wParam)
        m_pRecentNode->AddResourceItem(reinterpret_cast<CResourceItem*>(wParam));
    return 0;
}

LRESULT CShelfCWnd::OnStartRefresh(WPARAM wParam, LPARAM)
{
    // The message carries a copy of the id and not the node, because the node may be deleted
    // before the message is handled; the lookup then finds nothing. The unique_ptr frees the copy
    // on every path.
    std::unique_ptr<GUID> pId(reinterpret_cast<GUID*>(wParam));
    if (pId && GetObjectA(*pId)) {
        m_refreshing.insert(*pId);
        if (auto* pNode = dynamic_cast<CArborNode*>(GetObjectA(*pId));
            pNode && pNode->GetIndex() >= 0) {
            CRect row;
            // Only the node's own row is repainted, so the tree does not flicker.
            if (m_treeCtrl.GetItemRect(pNode->GetIndex(), &row) != LB_ERR)
                m_treeCtrl.InvalidateRect(&row);
        }
    }
    return 0;
}

LRESULT CShelfCWnd::OnEndRefresh(WPARAM wParam, LPARAM)
{
    std::unique_ptr<GUID> pId(reinterpret_cast<GUID*>(wParam));
    if (!pId || !m_pMainUserNode)
        return 0;
    auto* pNode = dynamic_cast<CShelfConnectNode*>(GetObjectA(*pId));
    if (pNode) {
        if (pNode->GetIndex() >= 0) {
            CRect row;
            if (m_treeCtrl.GetItemRect(pNode->GetIndex(), &row) != LB_ERR)
                m_treeCtrl.InvalidateRect(&row);
        }
        m_refreshing.erase(*pId);
        // Favourites, recent items and search results may list items of the rescanned folder, so
        // each is told to update. The cast skips those that are null.
        for (CShelfTreeNode* pParasite : {m_pFavoritesNode, m_pRecentNode, m_pSearchNode})
            if (auto* p = dynamic_cast<CShelfParasiteNode*>(pParasite))
                p->UpdateResources(pNode);
    }
    // The list is refilled only when the rescanned folder is the one being shown.
    if (static_cast<CShelfTreeNode*>(pNode) == m_treeCtrl.GetSelectedNode())
        RefreshList();
    return 0;
}

CString CShelfCWnd::FindResourceByFileName(CString name)
{
    CResourceItem* pItem = m_treeCtrl.FindResourceByFileName(name, true, true);
    return pItem ? pItem->GetResource() : CString();
}

CString CShelfCWnd::GetResourceDescription(CString path, bool bUseFileName)
{
    if (path.IsEmpty())
        return CString();
    CResourceItem* pItem = m_treeCtrl.FindResourceByFileName(path, true, false);
    // The full path has to match, letter case aside, so a file of the same name in another folder
    // does not lend its description.
    if (pItem && pItem->GetResource().CompareNoCase(path) == 0)
        return pItem->GetDescription();
    if (!bUseFileName)
        return CString();
    // Falls back to the plain file name: "C:/media/cat.png" gives "cat.png".
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

bool CShelfCWnd::InitRepositoryPath()
{
    CWinApp* pProfile = ShelfCWndProfile();
    const CString stored = pProfile->GetProfileString("Options", "ShelfUserPath", "");
    // A stored folder that has disappeared is created again. Only if that fails does the search go
    // on to the application data folder, or the temporary folder when there is none.
    if (!stored.IsEmpty()
        && (shelf::internal::FileExists(stored) || CreateDirectoryStructure(stored) != 0)) {
        SetRepositoryFolder(stored);
        return true;
    }
    CString folder = CShelfApp::GetThis()->GetAppDataPath();
    if (folder.IsEmpty()) {
        char temp[MAX_PATH + 1] = {};
        GetTempPathA(MAX_PATH, temp);
        folder = temp;
    }
    // Cut off because the part appended next begins with a separator of its own.
    if (ShelfCWndEndsWithSeparator(folder))
        folder.Truncate(folder.GetLength() - 1);
    folder += CString("/Tarnvale/") + (pProfile->m_pszProfileName ? pProfile->m_pszProfileName : "")
              + "/Shelf";
    if (!shelf::internal::FileExists(folder) && CreateDirectoryStructure(folder) == 0)
        return false;
    SetRepositoryFolder(folder);
    return true;
}

void CShelfCWnd::SetRepositoryFolder(CString folder)
{
    // The member is either empty or ends with a separator; "shelf.prj" and "UserArea" are appended
    // on that assumption. The folder is also written to the profile, where InitRepositoryPath
    // looks first.
    if (!folder.IsEmpty() && !ShelfCWndEndsWithSeparator(folder))
        folder += "/";
    m_sRepositoryFolder = folder;
    ShelfCWndProfile()->WriteProfileString("Options", "ShelfUserPath", folder);
}

void CShelfCWnd::SetBaseFolder(CString folder)
{
    // The opposite convention to the repository folder: no separator at the end, and empty when
    // the folder does not exist.
    m_sBaseFolder.Empty();
    if (!shelf::internal::FileExists(folder))
        return;
    if (ShelfCWndEndsWithSeparator(folder))
        folder.Truncate(folder.GetLength() - 1);
    m_sBaseFolder = folder;
}

int CShelfCWnd::CreateDirectoryStructure(CString path)
{
    if (path.IsEmpty())
        return 0;
    if (ShelfCWndEndsWithSeparator(path))
        path.Truncate(path.GetLength() - 1);
    // An existing folder counts as success, and so does the root, which is empty once its
    // separator has been cut.
    if (path.IsEmpty() || shelf::internal::FileExists(path))
        return 1;
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // Parents come first: for "C:/a/b/c" with only "C:/a" present, the inner call makes "C:/a/b"
    // and this one then makes "c". The inner result can be ignored, because without the parent the
    // last CreateDirectoryA fails too.
    if (slash > 0)
        CreateDirectoryStructure(path.Left(slash));
    return CreateDirectoryA(path, nullptr) ? 1 : 0;
}

bool CShelfCWnd::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("BaseFolder", static_cast<LPCSTR>(m_sBaseFolder));
    pStorage->Save("RepositoryFolder", static_cast<LPCSTR>(m_sRepositoryFolder));
    pStorage->Save("UserCategoryFolder", static_cast<LPCSTR>(m_sUserCategoryFolder));
    pStorage->SaveObjectRef("TreeCtrl", &m_treeCtrl, bDeep);
    // The special nodes are children of the tree and are saved with it, so only references are
    // written here.
    pStorage->SaveObjectRef("FavoritesNode", m_pFavoritesNode, false);
    pStorage->SaveObjectRef("MainUserNode", m_pMainUserNode, false);
    pStorage->SaveObjectRef("RecentNode", m_pRecentNode, false);
    pStorage->SaveObjectRef("SearchNode", m_pSearchNode, false);
    if (CShelfTreeNode* pSelected = m_treeCtrl.GetSelectedNode())
        pStorage->Save("SelectedObj", pSelected->GetObjectId());
    return true;
}

bool CShelfCWnd::Load(CStorage* pStorage)
{
    // The folder set before loading has to agree with the stored one. A catalogue saved for
    // another folder is refused before anything else is read; with no folder set, any stored one
    // is let through here and compared again in LoadState.
    const CString kept = m_sBaseFolder;
    pStorage->Load("BaseFolder", m_sBaseFolder);
    if (!kept.IsEmpty() && kept != m_sBaseFolder)
        return false;
    pStorage->Load("RepositoryFolder", m_sRepositoryFolder);
    pStorage->Load("UserCategoryFolder", m_sUserCategoryFolder);
    pStorage->LoadObjectRef("TreeCtrl");
    m_pFavoritesNode = ShelfCWndAsNode(pStorage->LoadObjectRef("FavoritesNode"));
    m_pMainUserNode = ShelfCWndAsNode(pStorage->LoadObjectRef("MainUserNode"));
    m_pRecentNode = ShelfCWndAsNode(pStorage->LoadObjectRef("RecentNode"));
    m_pSearchNode = dynamic_cast<CShelfSearchNode*>(pStorage->LoadObjectRef("SearchNode"));
    m_selectedObjectId = ID_NULL_OBJECT;
    // Only the id is read; the node is looked up by Load() at its end, when the tree is complete.
    pStorage->Load("SelectedObj", m_selectedObjectId);
    return true;
}

bool CShelfCWnd::SaveState()
{
    // The repository folder is determined at first need, either here or in LoadState.
    if (m_sRepositoryFolder.IsEmpty() && !InitRepositoryPath())
        return false;
    ShelfCWndWaitCursor wait(*this);
    {
        CBinStorageManager manager(this);
        if (CStorage* pStorage = manager.CreateStorage(this))
            Save(pStorage, true);
        CFileHandler handler;
        (void)handler.SaveFile(m_sRepositoryFolder + "shelf.prj", &manager);
    }
    ShelfCWndProfile()->WriteProfileInt("shelf", "ShelfTreeHeight", m_nTreeHeight);
    return true;
}

bool CShelfCWnd::LoadState()
{
    if (m_sRepositoryFolder.IsEmpty() && !InitRepositoryPath())
        return false;
    // The base folder comes from the profile before the file is read, because Load(CStorage*)
    // compares it with the stored one.
    SetBaseFolder(ShelfCWndProfile()->GetProfileString("Options", "ShelfBasePath", ""));
    const CString keptBase = m_sBaseFolder;
    const CString keptUserFolder = m_sUserCategoryFolder;
    CFileHandler handler;
    CStorageManager* pManager = nullptr;
    const int status =
        handler.LoadFile(m_sRepositoryFolder + "shelf.prj", this, pManager, false, true);
    if (!pManager)
        return false;
    // LoadFile hands the manager out through the reference and the caller has to free it. A null
    // manager means nothing was loaded, so no folder needs restoring.
    delete pManager;
    // A damaged file is no stored catalogue, whatever it named as base folder.
    if (status == CFileHandler::LOADED && m_sBaseFolder == keptBase)
        return true;
    // A refused file may have overwritten both folders already; they are put back so that the
    // caller can build the tree from the right ones.
    m_sBaseFolder = keptBase;
    m_sUserCategoryFolder = keptUserFolder;
    return false;
}

bool CShelfCWnd::DeleteState()
{
    m_sUserCategoryFolder.Empty();
    m_selectedObjectId = ID_NULL_OBJECT;
    // Back to "not chosen", so the next layout splits the space in halves again.
    m_nTreeHeight = 0;
    return DeleteFileA(m_sRepositoryFolder + "shelf.prj") != FALSE;
}

bool CShelfCWnd::Load()
{
    ShelfCWndWaitCursor wait(*this);
    if (!LoadState()) {
        m_treeCtrl.SetRedraw(FALSE);
        // A load that was refused halfway may have left nodes behind; the tree is emptied before
        // it is built from the folders.
        m_treeCtrl.DeleteAllChildren();
        CreateUserNode();
        // Without an installed catalogue the tree holds the user's own categories only.
        if (shelf::internal::IsFolder(m_sBaseFolder))
            m_treeCtrl.LoadDirectory(m_sBaseFolder, true, "CShelfTreeNode");
        // The user area sorts as "-" and so comes first, then the folders by name.
        m_treeCtrl.SetSortFunkAddress(&CShelfTreeNode::CompareNodes);
        int row = 0;
        m_treeCtrl.UpdateList(row);
        // The sort applies to that one update only; the special categories are attached afterwards
        // and stay behind the sorted folders.
        m_treeCtrl.SetSortFunkAddress(nullptr);
        m_treeCtrl.SetRedraw(TRUE);
    }

    m_categoryBox.ResetContent();
    // Row i of the scope box has to match child i of the tree, because the search uses the row as
    // an index. The special categories are left out here and attached at the end below, so they do
    // not shift the rows.
    for (CArborNode* pNode : m_treeCtrl.GetChildList()) {
        const GUID& id = pNode->GetObjectId();
        if (id == ShelfCWndSearchId || id == ShelfCWndFavoritesId || id == ShelfCWndRecentId)
            continue;
        m_categoryBox.AddString(pNode->GetNodeName());
    }
    // The entry for everything is always the last row; OnBnClickedSearchButton recognises it by
    // that position.
    m_categoryBox.SetCurSel(
        m_categoryBox.AddString(shelf::internal::LoadShelfString(IDS_SHELF_ALL)));

    CreateStaticCategories();
    // Search results are not kept from one run to the next.
    if (m_pSearchNode) {
        m_pSearchNode->Delete();
        m_pSearchNode = nullptr;
    }
    int row = 0;
    m_treeCtrl.UpdateList(row);
    if (!m_treeCtrl.GetChildList().empty())
        m_listCtrl.Update(ShelfCWndAsNode(m_treeCtrl.GetChildList().front()));

    // The stored selection may name a node that no longer exists or has no row; the first row is
    // selected then.
    auto* pSelected = dynamic_cast<CArborNode*>(GetObjectA(m_selectedObjectId));
    if (!pSelected || !SelectNode(pSelected))
        m_treeCtrl.SendMessage(LB_SETCURSEL, 0);
    RefreshList();
    return true;
}

void CShelfCWnd::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (pWnd != &m_listCtrl || !m_treeCtrl.GetSelectedNode())
        return;
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    // This position means the menu was opened from the keyboard. It then appears at the centre of
    // the marked item's icon, or not at all without one.
    if (point == CPoint(-1, -1)) {
        const int mark = m_listCtrl.GetSelectionMark();
        if (!pItem || mark < 0)
            return;
        CRect icon;
        m_listCtrl.GetItemRect(mark, &icon, LVIR_ICON);
        point = icon.CenterPoint();
        m_listCtrl.ClientToScreen(&point);
    }
    CPoint client = point;
    m_listCtrl.ScreenToClient(&client);
    // Beside the icons the category's menu is shown, even while an item is still selected.
    if (!pItem || m_listCtrl.HittestIcon(client) < 0) {
        m_treeCtrl.CArborCtrl::ContextMenu(this, point);
        return;
    }
    // Stopped so that the hover preview does not open over the menu.
    m_listCtrl.KillTimer(CShelfListCtrl::kPreviewTimer);
    CShelfTreeNode* pNode = m_treeCtrl.GetSelectedNode();
    // The index of the submenu in IDR_SHELF_MENU, with 0 for an ordinary category. The order in
    // the resource has to stay the same as in this chain.
    int position = 0;
    if (pNode == m_pFavoritesNode)
        position = 1;
    else if (pNode == m_pSearchNode)
        position = 2;
    else if (pNode == m_pRecentNode)
        position = 3;
    else if (dynamic_cast<CShelfUserNode*>(pNode))
        position = 4;
    CMenu menu;
    // The CMenu owns the loaded menu from here on and destroys it when the function returns.
    if (!menu.Attach(LoadMenuA(shelf::internal::OwnModule(), MAKEINTRESOURCE(IDR_SHELF_MENU))))
        return;
    CMenu* pPopup = menu.GetSubMenu(position);
    if (!pPopup)
        return;
    // The two ids are those of Remove and Cut in the message map. Greying them is for the user;
    // CanDeleteFromSelected decides again when a command arrives.
    if (!pItem->CanUserDelete()) {
        pPopup->EnableMenuItem(30045, MF_BYCOMMAND | MF_GRAYED);
        pPopup->EnableMenuItem(30033, MF_BYCOMMAND | MF_GRAYED);
    }
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CShelfCWnd::OnItemAddtofavorites()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    if (pItem && m_pFavoritesNode)
        m_pFavoritesNode->AddResourceItem(pItem);
}

void CShelfCWnd::OnItemRemovefromfavorites()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    // The list is refilled only if the item really was among the favourites.
    if (pItem && m_pFavoritesNode && m_pFavoritesNode->RemoveResourceItem(pItem))
        RefreshList();
}

void CShelfCWnd::OnItemRemovefromrecent()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    if (pItem && m_pRecentNode && m_pRecentNode->RemoveResourceItem(pItem))
        RefreshList();
}

bool CShelfCWnd::CanDeleteFromSelected(CResourceItem* pItem)
{
    // Decides for both Remove and Cut. The order of the tests matters: the favourites and recent
    // lists come before CanUserDelete, because taking an item off them deletes no file.
    CShelfTreeNode* pNode = m_treeCtrl.GetSelectedNode();
    if (!pItem || !pNode)
        return false;
    // The favourites and recent lists only let go of the item.
    if (pNode == m_pFavoritesNode || pNode == m_pRecentNode)
        return true;
    // Search results offer no Delete: their items are other categories' files.
    return pNode != m_pSearchNode && pItem->CanUserDelete();
}

bool CShelfCWnd::RemoveResourceItem(CShelfTreeNode* pNode, CResourceItem* pItem)
{
    const bool bRemoved = pNode->RemoveResourceItem(pItem);
    // The failure text is asked for whatever the removal returned, so the user also sees trouble
    // that did not prevent it.
    const CString failure = pNode->TakeFailure();
    if (!failure.IsEmpty())
        ::MessageBoxA(GetSafeHwnd(), failure, shelf::internal::LoadShelfString(IDS_SHELF_WARNING),
                      MB_OK | MB_ICONERROR);
    return bRemoved;
}

void CShelfCWnd::OnItemRemove()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    CShelfTreeNode* pNode = m_treeCtrl.GetSelectedNode();
    // Also ends the command when nothing is selected, so the pointers below are not null.
    if (!CanDeleteFromSelected(pItem))
        return;
    if (pNode == m_pFavoritesNode) {
        OnItemRemovefromfavorites();
    } else if (pNode == m_pRecentNode) {
        OnItemRemovefromrecent();
    } else if (RemoveResourceItem(pNode, pItem)) {
        // The item is deleted only after its node has let go of it, and the copy pointer is
        // cleared first so that no later paste or drop reaches it.
        if (m_pCopyResourceItem == pItem)
            m_pCopyResourceItem = nullptr;
        pItem->Delete();
        RefreshList();
    }
}

void CShelfCWnd::OnItemCopy()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    // Set before any check: a copy that fails further down must not leave the previously copied
    // item behind.
    m_pCopyResourceItem = pItem;
    if (!pItem || !shelf::internal::FileExists(pItem->GetResource()))
        return;
    if (!::OpenClipboard(GetSafeHwnd()))
        return;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return;
    }
    // After a successful SetClipboardData the block belongs to the system; only when the call
    // fails is it still ours to free.
    if (HGLOBAL hDrop = CShelfListCtrl::MakeDropFiles(pItem->GetResource()))
        if (!SetClipboardData(CF_HDROP, hDrop))
            GlobalFree(hDrop);
    // A promise without data comes back as no handle even when it was taken, so whether the
    // mark is there decides if the copied item stays known.
    const UINT mark = RegisterClipboardFormatA("Shelf ResourceItem Available");
    SetClipboardData(mark, nullptr);
    if (!IsClipboardFormatAvailable(mark))
        m_pCopyResourceItem = nullptr;
    CloseClipboard();
}

void CShelfCWnd::OnItemCut()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    if (!pItem) {
        OnItemRemove();
        return;
    }
    if (!CanDeleteFromSelected(pItem) || !shelf::internal::FileExists(pItem->GetResource()))
        return;
    // The original is removed at the end of the cut, so the clipboard has to name a copy that
    // outlives it; that copy goes to the temporary folder.
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, temp);
    CString copy = temp;
    if (!ShelfCWndEndsWithSeparator(copy))
        copy += "/";
    copy += pItem->GetResourceFile();
    // FALSE lets the copy replace one left by an earlier cut of the same name. If copying or
    // opening the clipboard fails, the item stays in the catalogue.
    if (!CopyFileA(pItem->GetResource(), copy, FALSE) || !::OpenClipboard(GetSafeHwnd()))
        return;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return;
    }
    if (HGLOBAL hDrop = CShelfListCtrl::MakeDropFiles(copy))
        if (!SetClipboardData(CF_HDROP, hDrop))
            GlobalFree(hDrop);
    CloseClipboard();
    // Comes after the clipboard is closed, because the removal may show a message box, and other
    // programs could not use the clipboard meanwhile.
    OnItemRemove();
}

void CShelfCWnd::OnBnClickedSearchButton()
{
    // DoSearch handles messages while it runs, so a second click arrives here in the middle of the
    // first call. It only sets the flag; the running search sees it and unwinds.
    if (m_bSearching) {
        m_bStopRequested = true;
        return;
    }
    m_bSearching = true;
    m_bStopRequested = false;
    m_nSearchRefreshPeriod = static_cast<int>(
        ShelfCWndProfile()->GetProfileInt("Options", "ShelfSearchRefreshTime", 150));
    CString text;
    m_searchField.GetWindowText(text);
    CArborNode* pScope = &m_treeCtrl;
    const int scope = m_categoryBox.GetCurSel();
    const std::vector<CArborNode*>& topLevel = m_treeCtrl.GetChildList();
    // The whole tree is searched for the last row and for no selection. The second bound guards
    // against a tree that now has fewer children than the box has rows.
    if (scope >= 0 && scope < m_categoryBox.GetCount() - 1
        && scope < static_cast<int>(topLevel.size()))
        pScope = topLevel[scope];

    // The list is emptied first, because it may be showing the very results that are cleared
    // below.
    m_listCtrl.Update(nullptr);
    CreateSearchNode();
    if (!m_pSearchNode) {
        m_bSearching = false;
        return;
    }
    m_pSearchNode->GetResourceList().clear();
    SelectNode(m_pSearchNode);
    m_treeCtrl.MakeSelectedVisible();

    text.MakeLower();
    SetSearchIcon(IDI_SHELF_SEARCH_STOP);
    // The timer repaints the search node's row while results come in. The period comes from the
    // profile and is raised to at least 1 ms.
    SetTimer(kSearchProgressTimer, static_cast<UINT>(std::max(1, m_nSearchRefreshPeriod)), nullptr);
    {
        ShelfCWndWaitCursor wait(*this);
        DoSearch(pScope, text);
    }
    m_bSearching = false;
    // The window may have been destroyed by a message handled during the search, so its handle is
    // checked before it is touched.
    if (GetSafeHwnd()) {
        SetSearchIcon(IDI_SHELF_SEARCH);
        if (m_pSearchNode)
            m_treeCtrl.Invalidate();
    }
}

void CShelfCWnd::DoSearch(CArborNode* pNode, CString text)
{
    if (m_pAutoComplete && !text.IsEmpty())
        m_pAutoComplete->AddItem(text);
    // The tree control is a member and outlives the search, whereas any other node may be deleted
    // during the pump below. Its id is therefore taken now and the node looked up again
    // afterwards.
    const bool bRoot = pNode == &m_treeCtrl;
    const GUID id = pNode->GetObjectId();
    // Typing, a click on the button and the timers are handled in between, so the window stays
    // usable and Enter or the button can stop the search.
    MSG msg;
    while (!m_bStopRequested && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // This loop has swallowed the quit message, so it is posted again for the program's main
        // loop and the search ends.
        if (msg.message == WM_QUIT) {
            m_bStopRequested = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        const HWND hWnd = GetSafeHwnd();
        // Messages taken here bypass the framework's own loop, so PreTranslateMessage has to be
        // called by hand; without it Enter could not stop the search and Tab would not move the
        // focus.
        if (hWnd && (msg.hwnd == hWnd || ::IsChild(hWnd, msg.hwnd)) && PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (m_bStopRequested || !GetSafeHwnd())
        return;
    if (!bRoot && !(pNode = dynamic_cast<CArborNode*>(GetObjectA(id))))
        return;
    if (auto* pCategory = dynamic_cast<CShelfTreeNode*>(pNode); pCategory && m_pSearchNode) {
        // An item has to pass the panel's filter and the text, and it appears in the list only if
        // the search node accepted it.
        for (CResourceItem* pItem : pCategory->GetResourceList())
            if (pItem->IsResourceValid(m_sFilter) && pItem->IsSearchTextValid(text)
                && m_pSearchNode->AddResourceItem(pItem))
                m_listCtrl.AddResourceItem(pItem, true);
    }
    // The children are found again by id after each pump: a category may have gone meanwhile.
    std::vector<GUID> children;
    for (CArborNode* pChild : pNode->GetChildList())
        if (pChild != m_pSearchNode && pChild != m_pFavoritesNode && pChild != m_pRecentNode
            && dynamic_cast<CShelfTreeNode*>(pChild))
            children.push_back(pChild->GetObjectId());
    // Depth first, one call per category, each of which handles waiting messages before it looks
    // at its items. The flag is tested between children so that a stop unwinds all levels quickly.
    for (const GUID& id : children) {
        if (m_bStopRequested)
            return;
        if (auto* pChild = dynamic_cast<CShelfTreeNode*>(GetObjectA(id)))
            DoSearch(pChild, text);
    }
}

void CShelfCWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSearchProgressTimer) {
        // The timer ends itself at the first tick after the search, and that tick still repaints
        // the row once more.
        if (!m_bSearching)
            KillTimer(kSearchProgressTimer);
        if (m_pSearchNode && m_pSearchNode->GetIndex() >= 0) {
            CRect row;
            if (m_treeCtrl.GetItemRect(m_pSearchNode->GetIndex(), &row) != LB_ERR)
                m_treeCtrl.InvalidateRect(&row);
        }
    } else if (nIDEvent == kTypeAheadTimer) {
        // Killed at once to make it fire a single time. The length is tested again because the
        // text may have been shortened since, and a running search is left alone because the
        // button's handler would stop it.
        KillTimer(kTypeAheadTimer);
        CString text;
        m_searchField.GetWindowText(text);
        if (text.GetLength() > 2 && !m_bSearching)
            OnBnClickedSearchButton();
    }
    CWnd::OnTimer(nIDEvent);
}

void CShelfCWnd::OnChangeSearchEdit()
{
    CString text;
    m_searchField.GetWindowText(text);
    if (text.GetLength() <= 2)
        return;
    // While a search runs the button's handler stops it, so this ends the search for the old text.
    if (m_bSearching)
        OnBnClickedSearchButton();
    // Setting the same timer again restarts it, so the search begins 500 ms after the last
    // keystroke and not at every letter.
    SetTimer(kTypeAheadTimer, 500, nullptr);
}

void CShelfCWnd::OnItemPaste()
{
    COleDataObject data;
    if (data.AttachClipboard())
        OnDrop(this, &data, DROPEFFECT_COPY, CPoint(0, 0));
}

void CShelfCWnd::OnItemProperties()
{
    CResourceItem* pItem = m_listCtrl.GetSelectedResourceItem();
    if (!pItem)
        return;
    CKeywordEditorDlg dialog;
    dialog.SetResourceItem(pItem);
    dialog.DoModal();
}

void CShelfCWnd::OnItemAddelement()
{
    CShelfTreeNode* pNode = m_treeCtrl.GetSelectedNode();
    if (!pNode)
        return;
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       CreateFileFilter(pNode->GetValidFileExtentions()), this);
    if (dialog.DoModal() != IDOK)
        return;
    // In a user category the file is copied into the category's folder; in any other the item
    // refers to the file where it lies.
    if (dynamic_cast<CShelfUserNode*>(pNode))
        AddUserElement(dialog.GetPathName(), pNode, true);
    else
        AddTvElement(dialog.GetPathName(), pNode, true);
}

CShelfUserNode* CShelfCWnd::SelectedOwnUserNode()
{
    auto* pNode = dynamic_cast<CShelfUserNode*>(m_treeCtrl.GetSelectedNode());
    // A connected folder is a kind of user node too but mirrors a folder on disk, so creating,
    // renaming and deleting categories leaves it out.
    return pNode && !dynamic_cast<CShelfConnectNode*>(pNode) ? pNode : nullptr;
}

void CShelfCWnd::OnUserCreatecategory()
{
    CShelfUserNode* pParent = SelectedOwnUserNode();
    if (!pParent)
        return;
    auto* pNode =
        dynamic_cast<CShelfUserNode*>(CPOM::CreateObject("CShelfUserNode", ID_NULL_OBJECT));
    if (!pNode)
        return;
    const CString name = shelf::internal::LoadShelfString(IDS_SHELF_NEW_CATEGORY);
    pNode->SetNodeName(name);
    // The node joins the tree before its folder is made, since its colour depends on its depth. If
    // the folder cannot be created, the node is deleted again and the rows are rebuilt.
    pParent->AddChild(pNode);
    pNode->SetBgColor(ShelfCWndPalette[std::max(0, pNode->GetIndentIndex()) % 4]);
    pNode->SetGapColor(0xC6C3C6);
    int row = 0;
    if (!pNode->CreateNewCategory(pParent->GetBaseFolder() + "/" + name)) {
        pNode->Delete();
        m_treeCtrl.UpdateList(row);
        return;
    }
    pParent->Expand(false);
    m_treeCtrl.UpdateList(row);
    m_treeCtrl.Invalidate();
    SelectNode(pNode);
    m_treeCtrl.MakeSelectedVisible();
    // The rows are drawn now: the field opens over the row where the new node was drawn.
    m_treeCtrl.Invalidate();
    m_treeCtrl.UpdateWindow();
    RefreshList();
    pNode->ActivateEditPopup();
}

void CShelfCWnd::OnUserDeletecategory()
{
    CShelfUserNode* pNode = SelectedOwnUserNode();
    // The user area itself cannot be deleted, only categories below it.
    if (!pNode || pNode == m_pMainUserNode)
        return;
    CString question;
    question.Format(shelf::internal::LoadShelfString(IDS_SHELF_DELETE_CATEGORY),
                    static_cast<LPCSTR>(pNode->GetNodeName()));
    if (::MessageBoxA(GetSafeHwnd(), question, shelf::internal::LoadShelfString(IDS_SHELF_WARNING),
                      MB_YESNO)
        != IDYES)
        return;
    // The parent is selected while the node still exists. The refill is only posted and so runs
    // after the deletion, for the parent.
    if (auto* pParent = dynamic_cast<CArborNode*>(pNode->GetOwner()))
        SelectNode(pParent);
    RefreshList();
    pNode->DeleteCategory();
    int row = 0;
    m_treeCtrl.UpdateList(row);
    m_treeCtrl.Invalidate();
}

void CShelfCWnd::OnUserRenamecategory()
{
    if (CShelfUserNode* pNode = SelectedOwnUserNode())
        pNode->ActivateEditPopup();
}

CShelfConnectNode* CShelfCWnd::SelectedConnectNode()
{
    return dynamic_cast<CShelfConnectNode*>(m_treeCtrl.GetSelectedNode());
}

void CShelfCWnd::OnUserCreatefromfolder()
{
    CConnectOptionsDlg dialog(this);
    dialog.DoModal();
}

void CShelfCWnd::OnConnectnodeOptions()
{
    // A subfolder follows its connected folder: only the connected one is modified.
    CShelfConnectNode* pNode = SelectedConnectNode();
    if (!pNode || dynamic_cast<CShelfConnectNodeSub*>(pNode))
        return;
    CConnectOptionsDlg dialog(this, pNode);
    dialog.DoModal();
}

void CShelfCWnd::OnConnectnodeRefresh()
{
    // Emptied first, so the list shows no items of a folder whose contents the rescan is about to
    // change.
    m_listCtrl.Update(nullptr);
    if (CShelfConnectNode* pNode = SelectedConnectNode())
        pNode->StartRefresh();
}

void CShelfCWnd::OnStopRefresh()
{
    if (CShelfConnectNode* pNode = SelectedConnectNode())
        pNode->StopRefresh();
}

void CShelfCWnd::OnDisconnectNode()
{
    // Only a connected folder is let go of; its folder on disk stays as it is.
    CShelfConnectNode* pNode = SelectedConnectNode();
    if (!pNode || dynamic_cast<CShelfConnectNodeSub*>(pNode))
        return;
    ShelfCWndWaitCursor wait(*this);
    // As when deleting a category, the selection moves away before the node goes.
    if (auto* pParent = dynamic_cast<CArborNode*>(pNode->GetOwner()))
        SelectNode(pParent);
    RefreshList();
    pNode->Delete();
    int row = 0;
    m_treeCtrl.UpdateList(row);
    m_treeCtrl.Invalidate();
}

CShelfTreeNode* CShelfCWnd::GetHotItem(CPoint point)
{
    // The point is in this window's client coordinates, so each child's rectangle is brought into
    // the same ones.
    const auto under = [this, point](CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        ScreenToClient(&rect);
        return child.GetSafeHwnd() && rect.PtInRect(point);
    };
    // The list shows the selected category's items, so a drop anywhere on it is meant for that
    // category.
    if (under(m_listCtrl))
        return m_treeCtrl.GetSelectedNode();
    if (!under(m_treeCtrl))
        return nullptr;
    CPoint inTree = point;
    ClientToScreen(&inTree);
    m_treeCtrl.ScreenToClient(&inTree);
    BOOL outside = TRUE;
    const UINT row = m_treeCtrl.ItemFromPoint(inTree, outside);
    // ItemFromPoint returns the nearest row even for a point below the last one; without this test
    // a drop on empty space would hit the last category.
    if (outside || static_cast<int>(row) >= m_treeCtrl.GetCount())
        return nullptr;
    void* pData = m_treeCtrl.GetItemDataPtr(static_cast<int>(row));
    // The list box answers an invalid row with -1 and not with null.
    if (!pData || pData == reinterpret_cast<void*>(-1))
        return nullptr;
    // The row data is an untyped pointer to a CArborNode. It has to be cast back to exactly that
    // type before dynamic_cast may look for the derived class.
    return dynamic_cast<CShelfTreeNode*>(static_cast<CArborNode*>(pData));
}

bool CShelfCWnd::IsDropValid(COleDataObject* pDataObject, CShelfTreeNode* pNode)
{
    if (!pDataObject || !pNode)
        return false;
    // With the mark present the copied item alone decides, even if the data names files too. It
    // cannot go back to the category that owns it.
    if (pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(ShelfCWndItemMark()))) {
        CResourceItem* pItem = m_pCopyResourceItem;
        return pItem && pItem->GetOwner() != pNode && pNode->IsValidFile(pItem->GetResource());
    }
    if (!pDataObject->IsDataAvailable(CF_HDROP))
        return false;
    // One acceptable file is enough for the whole drop, as AddUserElement and AddTvElement test
    // each file again and refuse the others.
    for (int i = 0; i < m_draggedFiles.GetSize(); ++i)
        if (pNode->IsValidFile(m_draggedFiles[i]))
            return true;
    return false;
}

DROPEFFECT CShelfCWnd::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    // The names are read once when the drag enters and kept, because IsDropValid is asked at every
    // movement.
    m_draggedFiles.RemoveAll();
    for (const CString& file : ShelfCWndDroppedFiles(pDataObject))
        m_draggedFiles.Add(file);
    return GetHotItem(point) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
}

void CShelfCWnd::OnDragLeave(CWnd*) {}

DROPEFFECT CShelfCWnd::OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint point)
{
    CShelfTreeNode* pNode = GetHotItem(point);
    if (!pNode || pNode == m_pSearchNode)
        return DROPEFFECT_NONE;
    CPoint screen = point;
    ClientToScreen(&screen);
    // Lets the tree scroll during the drag; it is given screen coordinates.
    m_treeCtrl.UpdateScroll(screen);
    // These two lists take only items copied inside the catalogue, not files from elsewhere.
    if ((pNode == m_pFavoritesNode || pNode == m_pRecentNode)
        && !pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(ShelfCWndItemMark())))
        return DROPEFFECT_NONE;
    if (!IsDropValid(pDataObject, pNode))
        return DROPEFFECT_NONE;
    // The effect shows what the drop will do: user categories receive a copy of the file, others
    // only refer to it.
    return dynamic_cast<CShelfUserNode*>(pNode) ? DROPEFFECT_COPY : DROPEFFECT_LINK;
}

BOOL CShelfCWnd::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point)
{
    // (0, 0) comes from OnItemPaste and stands for the selected category.
    CShelfTreeNode* pNode =
        point == CPoint(0, 0) ? m_treeCtrl.GetSelectedNode() : GetHotItem(point);
    if (!pNode || !pDataObject)
        return FALSE;
    if (pNode == m_pFavoritesNode || pNode == m_pRecentNode) {
        if (!pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(ShelfCWndItemMark()))
            || !m_pCopyResourceItem)
            return FALSE;
        // The item is only listed here as well; it keeps its owner and its file.
        pNode->AddResourceItem(m_pCopyResourceItem);
        return TRUE;
    }
    // Search results hold other categories' items, never a file of their own.
    if (pNode == m_pSearchNode || !pDataObject->IsDataAvailable(CF_HDROP))
        return FALSE;
    const bool bUser = dynamic_cast<CShelfUserNode*>(pNode) != nullptr;
    // Each file is handled by itself, so one that is refused or cancelled does not stop the rest.
    for (const CString& file : ShelfCWndDroppedFiles(pDataObject)) {
        if (bUser)
            AddUserElement(file, pNode, false);
        else
            AddTvElement(file, pNode, false);
    }
    SelectNode(pNode);
    RefreshList();
    return TRUE;
}

INT_PTR CShelfCWnd::AskFileExists(const CString& fileName)
{
    CFileExistDlg dialog(fileName, this);
    return dialog.DoModal();
}

bool CShelfCWnd::AskNewFileName(CString& name)
{
    CRenameFileDlg dialog(this);
    dialog.SetFileName(name);
    // On cancel the caller's name stays untouched, and the false result ends the adding.
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.GetFileName();
    return true;
}

bool CShelfCWnd::AddUserElement(CString path, CShelfTreeNode* pNode, bool bSelect)
{
    // Without a category the file goes into the user area, which may be missing too, hence the
    // next test.
    if (!pNode)
        pNode = m_pMainUserNode;
    if (!pNode || !shelf::internal::FileExists(path) || !pNode->IsValidFile(path))
        return false;
    const CString warning = shelf::internal::LoadShelfString(IDS_SHELF_WARNING);
    const CString fileName = ShelfCWndFileName(path);
    // Split at the last dot: "big.cat.PNG" gives "big.cat" and ".PNG". The extension keeps its
    // letter case for the copy and is lowered only for the choice of class.
    const int dot = fileName.ReverseFind('.');
    const CString name = dot < 0 ? fileName : fileName.Left(dot);
    const CString extension = dot < 0 ? CString() : fileName.Mid(dot);
    if (pNode->FindResourceByFileName(path, false, false)) {
        ::MessageBoxA(GetSafeHwnd(), shelf::internal::LoadShelfString(IDS_SHELF_FILE_EXISTS),
                      warning, MB_OK);
        return false;
    }
    const CString folder = pNode->GetBaseFolder();
    CString destination = folder + "/" + name + extension;
    CString finalName = name;
    // TRUE makes the copy fail if the target exists, so no file is overwritten before the user has
    // been asked. Any other error ends with a message.
    if (!CopyFileA(path, destination, TRUE)) {
        if (GetLastError() != ERROR_FILE_EXISTS) {
            CString message;
            message.Format(shelf::internal::LoadShelfString(IDS_SHELF_CANNOT_COPY),
                           static_cast<LPCSTR>(fileName), static_cast<LPCSTR>(destination));
            ::MessageBoxA(GetSafeHwnd(), message, warning, MB_OK | MB_ICONERROR);
            return false;
        }
        const INT_PTR answer = AskFileExists(fileName);
        if (answer == IDOK) {
            // If the category lists the existing file, that item and its node's hold on it have to
            // go first; then the whole process starts again, now usually with a free name.
            if (CResourceItem* pListed = pNode->FindResourceByFileName(destination, true, false)) {
                if (auto* pOwner = dynamic_cast<CShelfTreeNode*>(pListed->GetOwner()))
                    RemoveResourceItem(pOwner, pListed);
                if (m_pCopyResourceItem == pListed)
                    m_pCopyResourceItem = nullptr;
                pListed->Delete();
                // The file may have stayed (read-only): the question comes again.
                return AddUserElement(path, pNode, bSelect);
            }
            // Replace means the dropped file's content, also over a file the category
            // doesn't list yet.
            if (!CopyFileA(path, destination, FALSE))
                return false;
        } else if (answer == CFileExistDlg::kRename) {
            // Asks until the name is free or the user cancels. Only the name can be changed, the
            // extension stays that of the source file.
            do {
                if (!AskNewFileName(finalName))
                    return false;
                destination = folder + "/" + finalName + extension;
            } while (shelf::internal::FileExists(destination));
            // Still refuses to overwrite, since the file could have been created after the test in
            // the loop.
            if (!CopyFileA(path, destination, TRUE))
                return false;
        } else {
            return false;
        }
    }
    // CopyFile carries the attributes over, so a read-only source would give a read-only copy;
    // both copies are reset to plain archive files.
    SetFileAttributesA(destination, FILE_ATTRIBUTE_ARCHIVE);
    // The side file is read under the source's name and written under the final one:
    // "D:/in/cat.png" renamed to "cat2" takes "D:/in/cat.ini" along as "cat2.ini". It has to be in
    // place before SetResource below, which loads the settings from it.
    const CString sideFile = path.Left(path.GetLength() - fileName.GetLength()) + name + ".ini";
    const CString sideCopy = folder + "/" + finalName + ".ini";
    if (shelf::internal::FileExists(sideFile) && CopyFileA(sideFile, sideCopy, FALSE))
        SetFileAttributesA(sideCopy, FILE_ATTRIBUTE_ARCHIVE);
    CString lowerExtension = extension;
    lowerExtension.MakeLower();
    if (CResourceItem* pItem = pNode->CreateResourceFromExtention(lowerExtension)) {
        pItem->SetResource(destination);
        // Until the node accepts the item it still belongs to this function, so a refused one has
        // to be deleted here.
        if (!pNode->AddResourceItem(pItem)) {
            ::MessageBoxA(GetSafeHwnd(), shelf::internal::LoadShelfString(IDS_SHELF_FILE_EXISTS),
                          warning, MB_OK | MB_ICONERROR);
            pItem->Delete();
            return false;
        }
    }
    if (bSelect) {
        SelectNode(pNode);
        RefreshList();
    }
    return true;
}

bool CShelfCWnd::AddTvElement(CString path, CShelfTreeNode* pNode, bool bSelect)
{
    if (!pNode || !shelf::internal::FileExists(path) || !pNode->IsValidFile(path))
        return false;
    const CString warning = shelf::internal::LoadShelfString(IDS_SHELF_WARNING);
    if (pNode->FindResourceByFileName(path, false, false)) {
        ::MessageBoxA(GetSafeHwnd(), shelf::internal::LoadShelfString(IDS_SHELF_FILE_EXISTS),
                      warning, MB_OK);
        return false;
    }
    // Nothing is copied: the item keeps the path of the file where it lies, and SetResource reads
    // the side file next to it.
    if (CResourceItem* pItem = CreateCustomResource(path)) {
        pItem->SetResource(path);
        if (!pNode->AddResourceItem(pItem)) {
            ::MessageBoxA(GetSafeHwnd(), shelf::internal::LoadShelfString(IDS_SHELF_FILE_EXISTS),
                          warning, MB_OK | MB_ICONERROR);
            pItem->Delete();
            return false;
        }
    }
    if (bSelect) {
        SelectNode(pNode);
        RefreshList();
    }
    return true;
}

CResourceItem* CShelfCWnd::CreateCustomResource(CString path)
{
    const CString fileName = ShelfCWndFileName(path);
    const int dot = fileName.ReverseFind('.');
    CString extension = dot < 0 ? CString() : fileName.Mid(dot);
    extension.MakeLower();
    // The class is chosen by name, first for the extension and then the general one: "cat.PNG"
    // tries "custom.png" and then "customunknown".
    for (const CString& type : {"custom" + extension, CString("customunknown")}) {
        // Without an extension the first name would be just "custom", which names no file type, so
        // it is skipped.
        if (extension.IsEmpty() && type != "customunknown")
            continue;
        CPersistentObject* pObject = CPOM::CreateObject(type, ID_NULL_OBJECT);
        if (!pObject)
            continue;
        if (auto* pItem = dynamic_cast<CResourceItem*>(pObject))
            return pItem;
        // An object that is not a resource item is of no use to the caller and is deleted instead
        // of leaked.
        pObject->Delete();
    }
    return nullptr;
}

CString CShelfCWnd::CreateFileFilter(CString extensions)
{
    CString patterns;
    // Each round jumps to the next dot and takes the text up to a separator, so a leading "*" is
    // dropped and added again: ".jpg;*.png" becomes "*.jpg;*.png;". The round removes what it has
    // read, which ends the loop.
    while (extensions.Find('.') >= 0) {
        extensions.Delete(0, extensions.Find('.'));
        int end = extensions.FindOneOf("; ,");
        if (end < 0)
            end = extensions.GetLength();
        patterns += "*" + extensions.Left(end) + ";";
        extensions.Delete(0, end);
    }
    if (patterns.IsEmpty())
        patterns = "*.*";
    else
        patterns.TrimRight(';');
    // The file dialog expects pairs of description and pattern separated by "|" and closed by
    // "||"; the patterns serve as both, as in "*.jpg;*.png|*.jpg;*.png||".
    CString filter = patterns + "|" + patterns + "||";
    filter.Replace("**", "*");
    return filter;
}
