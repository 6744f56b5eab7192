/*
 * A panel filled by one child window, the catalogue, which is also the factory for its own items.
 * OnCreate makes the window, settles the repository folder, registers the item types and then
 * loads; OnDestroy saves the state. The rest of the program reaches the panel through g_pShelfDlg.
 */
#include "app/ShelfDlg.h"

#include "app/CustomResourceItemT.h"
#include "app/ResourceItemT.h"
#include "app/UserResourceItemT.h"

#include <Shelf/ImageResourceItem.h>
#include <Shelf/UnknownResourceItem.h>
#include <Shelf/VideoResourceItem.h>

#include <fileapi.h>

CShelfDlg* g_pShelfDlg = nullptr;

IMPLEMENT_DYNAMIC(CShelfDlg, CWnd)

BEGIN_MESSAGE_MAP(CShelfDlg, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Binds one extension to three wrappers of T. For example ".PNG" becomes ".png" and yields
// "shelf.png", "custom.png" and "user.png", while the bare ".png" entry is removed.
template <class T> void ShelfDlgRegister(CFactory& factory, CString extension)
{
    extension.MakeLower();
    factory.UnRegisterObject(extension);
    // A later registration of a name replaces the earlier one.
    for (const char* prefix : {"shelf", "custom", "user"})
        factory.UnRegisterObject(prefix + extension);
    factory.RegisterFactoryClass<CResourceItemT<T>>("shelf" + extension);
    factory.RegisterFactoryClass<CCustomResourceItemT<T>>("custom" + extension);
    factory.RegisterFactoryClass<CUserResourceItemT<T>>("user" + extension);
}

} // namespace

CShelfDlg::CShelfDlg()
{
    g_pShelfDlg = this;
}

CShelfDlg::~CShelfDlg()
{
    // The newest panel holds the pointer, so destroying an older one must not clear it.
    if (g_pShelfDlg == this)
        g_pShelfDlg = nullptr;
}

void CShelfDlg::RegisterItemTypes(CFactory& factory)
{
    for (const char* extension :
         {".png", ".jpg", ".bmp", ".wmf", ".emf", ".gif", ".ico", ".ndshapes"})
        ShelfDlgRegister<CImageResourceItem>(factory, extension);
    for (const char* extension : {".avi", ".mpg", ".wmv"})
        ShelfDlgRegister<CVideoResourceItem>(factory, extension);
    ShelfDlgRegister<CImageResourceItem>(factory, ".ndstyle");
    ShelfDlgRegister<CUnknownResourceItem>(factory, "unknown");
}

int CShelfDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    m_catalogue.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, kCatalogueId);
    if (!m_catalogue.InitRepositoryPath()) {
        char temp[MAX_PATH + 1] = {};
        GetTempPathA(MAX_PATH, temp);
        CString folder = temp;
        if (!folder.IsEmpty() && folder.Right(1) != "/")
            folder += "/";
        folder += "Tarnvale/";
        // CreateDirectoryA makes one level at a time, so the parent has to come first. A folder
        // that already exists only makes the call fail, which does not matter here.
        CreateDirectoryA(folder, nullptr);
        folder += "Shelf/";
        CreateDirectoryA(folder, nullptr);
        m_catalogue.SetRepositoryFolder(folder);
    }
    // Registration precedes Load, so the factory knows the item types by the time the catalogue is
    // read.
    RegisterItemTypes(m_catalogue);
    m_catalogue.Load();
    m_catalogue.ShowWindow(SW_SHOW);
    m_catalogue.SetFocus();
    return 0;
}

void CShelfDlg::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_catalogue.GetSafeHwnd())
        m_catalogue.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CShelfDlg::OnDestroy()
{
    // WM_DESTROY reaches a parent before its children are destroyed, so the catalogue window still
    // exists while its state is saved.
    m_catalogue.SaveState();
    CWnd::OnDestroy();
}

CString CShelfDlg::FindResourceByFileName(CString name)
{
    return m_catalogue.FindResourceByFileName(name);
}

CString CShelfDlg::GetResourceDescription(CString path, bool bUseFileName)
{
    return m_catalogue.GetResourceDescription(path, bUseFileName);
}
