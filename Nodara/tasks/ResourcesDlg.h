#pragma once

// The map's list of resources: renamed, added and deleted in place, with every change taken
// back on Cancel through the undo manager.

#include <Tools/IObserver.h>
#include <winext/EDialog.h>

#include <afxcmn.h>

class CMindMapBaseDoc;
struct IMAPISession;
struct IDsObjectPicker;

class CResourcesDlg : public EDialog, public IObserver
{
public:
    /// The messaging library, loaded and initialised once for the whole program and let go at
    /// its end.
    class CMAPIsingleton
    {
    public:
        ~CMAPIsingleton();
        /// Loads "mapi32.dll" once; whether it is loaded.
        bool Load();
        /// E_FAIL when the library or the entry is missing.
        HRESULT Initialize();
        void Uninitialize();
        HRESULT LogonEx(ULONG_PTR ulUIParam, LPTSTR lpszProfileName, LPTSTR lpszPassword,
                        ULONG ulFlags, IMAPISession** lppSession);
        bool IsInitialized() const { return m_bInitialized; }

    private:
        /// The export of that name, else the one of that ordinal.
        FARPROC Entry(LPCSTR name, WORD ordinal);

        HMODULE m_hMapi = nullptr;
        bool m_bInitialized = false;
    };
    static CMAPIsingleton& GetMAPI();

    explicit CResourcesDlg(CWnd* pParent = nullptr, CMindMapBaseDoc* pDoc = nullptr);
    ~CResourcesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    /// Code 1: the map's resources changed.
    void OnNotify(unsigned int code) override;

    /// The list again from the map's resources, with the empty add row last.
    void Fill();
    /// A label edit's end: whether the new text is taken.
    bool EndLabelEdit(int nItem, const CString& text);
    /// Deletes the resources of the selected rows.
    void DeleteSelected();

    CListCtrl& GetList() { return m_list; }

protected:
    afx_msg void OnDestroy();
    afx_msg void OnDelete();
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnImport();
    afx_msg void OnExport();
    afx_msg void OnAddressBook();
    afx_msg void OnDirectory();
    DECLARE_MESSAGE_MAP()

    /// The XML file to import (bOpen) or export to, with the chosen filter's sheet; false when
    /// the user cancelled.
    virtual bool AskFile(BOOL bOpen, CString& path, CString& xsl);

    /// The active map when none was given.
    virtual CMindMapBaseDoc* FindActiveDocument();
    /// A message box of the program; its answer.
    virtual int ShowMessage(const CString& text, UINT nType);

    /// The directory object picker, or null with *pHr telling why.
    virtual IDsObjectPicker* CreateObjectPicker(HRESULT* pHr);
    /// A person of that name, given the address when there is one.
    void AddPerson(const CString& name, const CString& email);

    CListCtrl m_list;
    CMindMapBaseDoc* m_pDoc;
    IMAPISession* m_pSession = nullptr; // logged on at the first use of the address book
};
