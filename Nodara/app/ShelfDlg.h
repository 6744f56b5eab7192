#pragma once

#include <Shelf/ShelfCWnd.h>

#include <afxwin.h>

/// The Media Shelf panel: hosts the catalogue window, registers the program's item kinds in its
/// factory, loads the catalogue when made and stores it when it goes.
class CShelfDlg : public CWnd
{
    DECLARE_DYNAMIC(CShelfDlg)
public:
    static constexpr UINT kCatalogueId = 39320;

    CShelfDlg(); // becomes the program's catalogue pane
    ~CShelfDlg() override;

    /// The full path of a catalogue file of this name; empty when the catalogue has none.
    virtual CString FindResourceByFileName(CString name);
    /// The catalogue's description of the file at `path`; see CShelfCWnd.
    virtual CString GetResourceDescription(CString path, bool bUseFileName);

    CShelfCWnd& GetCatalogue() { return m_catalogue; }
    /// Registers the item types of each media extension in `factory`: "shelf", "custom" and
    /// "user" followed by the extension.
    static void RegisterItemTypes(CFactory& factory);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CShelfCWnd m_catalogue;
};

/// The program's catalogue pane, or null while there is none.
extern CShelfDlg* g_pShelfDlg;
