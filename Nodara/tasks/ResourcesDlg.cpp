/*
 * Edits a map's resources in a list control and can add people from an XML file, a MAPI address
 * book or the directory object picker. Item data ties each row to its resource; the last row holds
 * null and stands for one still to be added. Changes go straight into m_pDoc: OnOK records them as
 * an undo step, OnCancel records them and undoes that step. The dialog observes the document from
 * OnInitDialog to OnDestroy, so its notices refill the list through OnNotify. The MAPI library is
 * shared by all instances, while a logged-on session belongs to one dialog.
 */
#include "tasks/ResourcesDlg.h"

#include "document/IDocumentApp.h"
#include "document/MindMapBaseDoc.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLFileBrowser.h"
#include "exchange/XMLImport.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"

#include <NdBase/HumanResource.h>
#include <NdBase/ResourceBase.h>

#include <comdef.h>
#include <mapitags.h>
#include <mapiutil.h>
#include <mapix.h>
#include <objsel.h>
#include <ole2.h>

#include <platform/Failure.h>

#include <vector>

namespace {

constexpr UINT kResourcesHelpContext = 71;

constexpr const char* kMapiError = "MAPI error";
constexpr const char* kPickerCreateError =
    "Could not create the required COM object in objsel.dll. Are you running Win2K or XP?";
constexpr const char* kPickerInitializeError =
    "Something went wrong trying in the call to Initialze(), bailing out...";
constexpr const char* kPickerInvokeError = "InvokeDialog returned with a failure, bailing out...";

// The session is opened with the dialog's window, no profile and no password.
constexpr ULONG kMapiLogonFlags = MAPI_LOGON_UI | MAPI_ALLOW_OTHERS | MAPI_FORCE_DOWNLOAD;

} // namespace

BEGIN_MESSAGE_MAP(CResourcesDlg, EDialog)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_RESOURCES_DELETE, OnDelete)
ON_BN_CLICKED(IDC_RESOURCES_IMPORT, OnImport)
ON_BN_CLICKED(IDC_RESOURCES_EXPORT, OnExport)
ON_BN_CLICKED(IDC_RESOURCES_ADDRESS_BOOK, OnAddressBook)
ON_BN_CLICKED(IDC_RESOURCES_DIRECTORY, OnDirectory)
ON_NOTIFY(LVN_ENDLABELEDIT, IDC_RESOURCES_LIST, OnEndLabelEdit)
ON_NOTIFY(NM_CLICK, IDC_RESOURCES_LIST, OnListClick)
ON_NOTIFY(LVN_KEYDOWN, IDC_RESOURCES_LIST, OnListKeyDown)
END_MESSAGE_MAP()

CResourcesDlg::CResourcesDlg(CWnd* pParent, CMindMapBaseDoc* pDoc)
    : EDialog(IDD_RESOURCES, pParent, IDC_TASKINFO_HELP, kResourcesHelpContext)
    , m_pDoc(pDoc)
{}

CResourcesDlg::~CResourcesDlg()
{
    // Gone while the window stays (a modeless use): the map must not call it again.
    if (GetSafeHwnd())
        DestroyWindow();
    // Also runs after OnDestroy has removed the observer, and for a dialog whose window was never
    // created, so RemoveObserver has to accept an observer that is not registered.
    if (m_pDoc)
        m_pDoc->RemoveObserver(this);
    if (m_pSession)
        m_pSession->Release();
}

CResourcesDlg::CMAPIsingleton& CResourcesDlg::GetMAPI()
{
    // Built at the first call and destroyed at program exit, so the library stays loaded from one
    // dialog to the next.
    static CMAPIsingleton s_mapi;
    return s_mapi;
}

CResourcesDlg::CMAPIsingleton::~CMAPIsingleton()
{
    // Uninitialize looks its entry up in m_hMapi, so it has to run before FreeLibrary.
    if (m_bInitialized)
        Uninitialize();
    if (m_hMapi)
        FreeLibrary(m_hMapi);
}

bool CResourcesDlg::CMAPIsingleton::Load()
{
    // A failed load leaves the handle null, and the next call tries again.
    if (!m_hMapi)
        m_hMapi = LoadLibrary("mapi32.dll");
    return m_hMapi != nullptr;
}

// Tries the decorated 32-bit name first, where the number after the @ is the size of the arguments
// in bytes: MAPILogonEx@20 takes five of 4 bytes. If the library has no export of that spelling,
// the ordinal is used. Null means that both failed or that the library did not load.
FARPROC CResourcesDlg::CMAPIsingleton::Entry(LPCSTR name, WORD ordinal)
{
    if (!Load())
        return nullptr;
    FARPROC pEntry = GetProcAddress(m_hMapi, name);
    return pEntry ? pEntry : GetProcAddress(m_hMapi, MAKEINTRESOURCE(ordinal));
}

HRESULT CResourcesDlg::CMAPIsingleton::Initialize()
{
    auto initialize =
        reinterpret_cast<LPMAPIINITIALIZE>(reinterpret_cast<void*>(Entry("MAPIInitialize@4", 21)));
    if (!initialize)
        return E_FAIL;
    const HRESULT hr = initialize(nullptr);
    // After a failure the flag stays false, so OnAddressBook initialises again at the next click
    // and the destructor skips Uninitialize.
    if (SUCCEEDED(hr))
        m_bInitialized = true;
    return hr;
}

void CResourcesDlg::CMAPIsingleton::Uninitialize()
{
    auto uninitialize = reinterpret_cast<LPMAPIUNINITIALIZE>(
        reinterpret_cast<void*>(Entry("MAPIUninitialize@0", 23)));
    if (uninitialize)
        uninitialize();
    m_bInitialized = false;
}

HRESULT CResourcesDlg::CMAPIsingleton::LogonEx(ULONG_PTR ulUIParam, LPTSTR lpszProfileName,
                                               LPTSTR lpszPassword, ULONG ulFlags,
                                               IMAPISession** lppSession)
{
    auto logon =
        reinterpret_cast<LPMAPILOGONEX>(reinterpret_cast<void*>(Entry("MAPILogonEx@20", 11)));
    if (!logon)
        return E_FAIL;
    // A session handed back through lppSession carries a reference that the caller must release.
    return logon(ulUIParam, lpszProfileName, lpszPassword, ulFlags, lppSession);
}

// Null when the main window is no MDI frame, no child is active, or the child's document is of
// another type. The dialog still opens then, showing just the add row, and EndLabelEdit refuses
// every edit.
CMindMapBaseDoc* CResourcesDlg::FindActiveDocument()
{
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CMindMapBaseDoc*>(pChild->GetActiveDocument()) : nullptr;
}

int CResourcesDlg::ShowMessage(const CString& text, UINT nType)
{
    return AfxMessageBox(text, nType);
}

BOOL CResourcesDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    // The list calls below need the control attached, and Fill returns at once without it.
    m_list.SubclassDlgItem(IDC_RESOURCES_LIST, this);
    CRect client;
    m_list.GetClientRect(&client);
    CString title;
    title.LoadString(IDS_OUTLINE_TASK_RESOURCES);
    m_list.InsertColumn(0, title, LVCFMT_LEFT, client.Width());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (!m_pDoc)
        m_pDoc = FindActiveDocument();
    if (m_pDoc)
        m_pDoc->AddObserver(this);
    // The list's file needs a map to read into and write from.
    const bool bMap = dynamic_cast<CMindMapDoc*>(m_pDoc) != nullptr;
    for (UINT nID : {IDC_RESOURCES_IMPORT, IDC_RESOURCES_EXPORT})
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->EnableWindow(bMap);
    Fill();
    return TRUE;
}

bool CResourcesDlg::AskFile(BOOL bOpen, CString& path, CString& xsl)
{
    const DWORD flags = bOpen ? OFN_FILEMUSTEXIST : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    CXMLFileBrowser dialog(bOpen, bOpen ? nullptr : ".xml", nullptr, flags, this);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    xsl = dialog.GetSelectedXsl();
    return true;
}

void CResourcesDlg::OnImport()
{
    auto* pMap = dynamic_cast<CMindMapDoc*>(m_pDoc);
    CString path;
    CString xsl;
    // The map is tested first, so no file dialog opens without one. The path and the sheet are
    // filled in when AskFile returns true.
    if (!pMap || !AskFile(TRUE, path, xsl))
        return;
    try {
        CXMLImport reader(pMap);
        reader.ImportTaskResources(path, xsl);
        // Problems arrive in two ways: as text kept by the reader, shown here, or as a _com_error,
        // caught below. The list is refilled after either, since some resources may have been
        // read.
        if (!reader.GetFailure().IsEmpty())
            GetDocumentApp().ShowMessage(reader.GetFailure(), MB_ICONERROR);
    } catch (const _com_error&) {
        // What was read so far stays, Cancel takes it back.
        platform::ReportFailure("CResourcesDlg: importing resources");
    }
    Fill();
}

void CResourcesDlg::OnExport()
{
    auto* pMap = dynamic_cast<CMindMapDoc*>(m_pDoc);
    CString path;
    CString xsl;
    if (!pMap || !AskFile(FALSE, path, xsl))
        return;
    try {
        CXMLExport writer(pMap);
        writer.ExportResources(path, xsl);
    } catch (const _com_error&) {
        platform::ReportFailure("CResourcesDlg: exporting resources");
    }
}

// Shared by the address book and the directory, which both test m_pDoc beforehand, because it is
// used here unchecked. The cast gives null when CreateResource returns nothing or something other
// than a CHumanResource, and then no address is set.
void CResourcesDlg::AddPerson(const CString& name, const CString& email)
{
    auto* pPerson = dynamic_cast<CHumanResource*>(m_pDoc->CreateResource(name, RT_HUMAN));
    // A person already listed keeps the address the map has when none comes with the name.
    if (!pPerson || email.IsEmpty() || pPerson->GetEmail() == email)
        return;
    // Marked, so that Cancel takes a new address of a person already listed back too.
    pPerson->SetDirty();
    pPerson->SetEmail(email);
}

// Goes through stages that each need the one before: library, session, address book, then the
// user's choice. The first two outlive the call, so a second click goes straight to opening the
// book. A failure in the first three shows the same message and leaves the list alone.
void CResourcesDlg::OnAddressBook()
{
    if (!m_pDoc)
        return;
    CMAPIsingleton& mapi = GetMAPI();
    if (!mapi.IsInitialized() && FAILED(mapi.Initialize())) {
        ShowMessage(kMapiError, MB_OK);
        return;
    }
    const auto ulUIParam = reinterpret_cast<ULONG_PTR>(GetSafeHwnd());
    if (!m_pSession
        && (FAILED(mapi.LogonEx(ulUIParam, nullptr, nullptr, kMapiLogonFlags, &m_pSession))
            || !m_pSession)) {
        // Null again after a failed logon, so that the next click logs on afresh and the
        // destructor has nothing to release.
        m_pSession = nullptr;
        ShowMessage(kMapiError, MB_OK);
        return;
    }
    LPADRBOOK pBook = nullptr;
    if (FAILED(m_pSession->OpenAddressBook(ulUIParam, nullptr, 0, &pBook)) || !pBook) {
        ShowMessage(kMapiError, MB_OK);
        return;
    }
    // Writable arrays, because ADRPARM takes plain LPSTR pointers and not const ones.
    char caption[] = "Add human resource";
    char title[] = "Add";
    LPSTR titles[] = {title};
    ADRPARM params{};
    params.ulFlags = DIALOG_MODAL;
    params.lpszCaption = caption;
    params.cDestFields = 1;
    params.lppszDestTitles = titles;
    // Address takes the window handle through a pointer it may write to, so it gets a copy.
    ULONG_PTR owner = ulUIParam;
    LPADRLIST pList = nullptr;
    if (SUCCEEDED(pBook->Address(&owner, &params, &pList)) && pList) {
        for (ULONG i = 0; i < pList->cEntries; ++i) {
            const ADRENTRY& entry = pList->aEntries[i];
            LPSPropValue pName = PpropFindProp(entry.rgPropVals, entry.cValues, PR_DISPLAY_NAME);
            LPSPropValue pEmail = PpropFindProp(entry.rgPropVals, entry.cValues, PR_EMAIL_ADDRESS);
            // PpropFindProp gives null for a property the entry lacks. An entry without a display
            // name is skipped; one without an address is added by name alone.
            if (pName && pName->Value.lpszA)
                AddPerson(pName->Value.lpszA,
                          pEmail && pEmail->Value.lpszA ? pEmail->Value.lpszA : "");
        }
        // ADRLIST and SRowSet share one layout, so FreeProws can free the list together with the
        // property arrays of its entries.
        FreeProws(reinterpret_cast<LPSRowSet>(pList));
    }
    pBook->Release();
    Fill();
}

IDsObjectPicker* CResourcesDlg::CreateObjectPicker(HRESULT* pHr)
{
    // All class contexts, servers included: made as IUnknown, run, then asked for the picker.
    IUnknown* pUnknown = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_DsObjectPicker, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(&pUnknown));
    IDsObjectPicker* pPicker = nullptr;
    // Each step runs if the one before it succeeded, so hr ends up as the first failure.
    // QueryInterface adds a reference of its own, which lets pUnknown be released on every path;
    // the caller has to release the picker.
    if (SUCCEEDED(hr) && SUCCEEDED(hr = OleRun(pUnknown)))
        hr = pUnknown->QueryInterface(IID_IDsObjectPicker, reinterpret_cast<void**>(&pPicker));
    if (pUnknown)
        pUnknown->Release();
    *pHr = hr;
    return SUCCEEDED(hr) ? pPicker : nullptr;
}

// Runs the picker's dialog and reads its answer from a global memory block holding a selection
// list. Every exit after the picker has been created must release it, and pData too once there is
// one.
void CResourcesDlg::OnDirectory()
{
    if (!m_pDoc)
        return;
    HRESULT hr = E_FAIL;
    IDsObjectPicker* pPicker = CreateObjectPicker(&hr);
    if (!pPicker) {
        ShowMessage(kPickerCreateError, MB_OK);
        return;
    }
    DSOP_SCOPE_INIT_INFO scope{};
    scope.cbSize = sizeof(scope);
    scope.flType = DSOP_SCOPE_TYPE_TARGET_COMPUTER | DSOP_SCOPE_TYPE_UPLEVEL_JOINED_DOMAIN
                   | DSOP_SCOPE_TYPE_DOWNLEVEL_JOINED_DOMAIN | DSOP_SCOPE_TYPE_ENTERPRISE_DOMAIN
                   | DSOP_SCOPE_TYPE_GLOBAL_CATALOG | DSOP_SCOPE_TYPE_EXTERNAL_UPLEVEL_DOMAIN
                   | DSOP_SCOPE_TYPE_EXTERNAL_DOWNLEVEL_DOMAIN
                   | DSOP_SCOPE_TYPE_USER_ENTERED_UPLEVEL_SCOPE
                   | DSOP_SCOPE_TYPE_USER_ENTERED_DOWNLEVEL_SCOPE;
    scope.flScope = DSOP_SCOPE_FLAG_STARTING_SCOPE | DSOP_SCOPE_FLAG_WANT_PROVIDER_WINNT
                    | DSOP_SCOPE_FLAG_DEFAULT_FILTER_USERS;
    // Uplevel and downlevel scopes read their filters from different fields, so the restriction to
    // users is given in both.
    scope.FilterFlags.Uplevel.flBothModes = DSOP_FILTER_USERS;
    scope.FilterFlags.flDownlevel = DSOP_DOWNLEVEL_FILTER_USERS;
    DSOP_INIT_INFO info{};
    info.cbSize = sizeof(info);
    info.cDsScopeInfos = 1;
    info.aDsScopeInfos = &scope;
    info.flOptions = DSOP_FLAG_MULTISELECT | DSOP_FLAG_SKIP_TARGET_COMPUTER_DC_CHECK;
    if (FAILED(pPicker->Initialize(&info))) {
        ShowMessage(kPickerInitializeError, MB_OK);
        pPicker->Release();
        return;
    }
    IDataObject* pData = nullptr;
    hr = pPicker->InvokeDialog(GetSafeHwnd(), &pData);
    if (FAILED(hr)) {
        ShowMessage(kPickerInvokeError, MB_OK);
        pPicker->Release();
        return;
    }
    if (!pData) { // nobody chosen
        pPicker->Release();
        return;
    }
    FORMATETC format = {
        static_cast<CLIPFORMAT>(RegisterClipboardFormat(CFSTR_DSOP_DS_SELECTION_LIST)), nullptr,
        DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // The block stays locked while the names are read. ReleaseStgMedium then frees it, whether or
    // not the lock succeeded.
    if (SUCCEEDED(pData->GetData(&format, &medium))) {
        if (auto* pList = static_cast<PDS_SELECTION_LIST>(GlobalLock(medium.hGlobal))) {
            for (ULONG i = 0; i < pList->cItems; ++i) {
                const CString name(pList->aDsSelection[i].pwzName);
                if (!name.IsEmpty())
                    AddPerson(name, "");
            }
            GlobalUnlock(medium.hGlobal);
        }
        ReleaseStgMedium(&medium);
    }
    Fill();
    pData->Release();
    pPicker->Release();
}

void CResourcesDlg::OnDestroy()
{
    // The observer goes before the base class handles the message, so that no later notice reaches
    // Fill for a window being torn down.
    if (m_pDoc)
        m_pDoc->RemoveObserver(this);
    EDialog::OnDestroy();
}

// Can run in the middle of this dialog's own edits, since they change the document it observes. A
// method that changes the map must therefore not count on rows staying as they were.
void CResourcesDlg::OnNotify(unsigned int code)
{
    if (code == 1)
        Fill();
}

void CResourcesDlg::Fill()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    // Counts the rows written, so a null entry in the document's list leaves no gap. Three
    // resources take rows 0 to 2, and the add row becomes row 3 with item data 0.
    int nItem = 0;
    if (m_pDoc)
        for (CResourceBase* pResource : m_pDoc->GetResources())
            if (pResource) {
                m_list.InsertItem(nItem, pResource->GetName());
                m_list.SetItemData(nItem++, reinterpret_cast<DWORD_PTR>(pResource));
            }
    m_list.InsertItem(nItem, "");
}

// Renames, creates or refuses, depending on who holds the name. Say row 0 is Ann and row 1 is Bob:
// Carl typed in row 0 renames Ann, Carl typed in the add row creates a person, and Bob typed in
// row 0 finds another resource, shows the message and returns false.
bool CResourcesDlg::EndLabelEdit(int nItem, const CString& text)
{
    if (!m_pDoc || nItem < 0 || nItem >= m_list.GetItemCount())
        return false;
    // The map compares names trimmed: " Bob" is Bob.
    CString name = text;
    name.Trim();
    if (name.IsEmpty())
        return false; // no resource can have a blank name
    auto* pResource = reinterpret_cast<CResourceBase*>(m_list.GetItemData(nItem));
    CResourceBase* pNamed = m_pDoc->GetResource(name);
    if (pResource && pNamed == pResource)
        return false; // the same name, perhaps in other letters: the label stays as it was
    if (!pNamed) {
        if (pResource) {
            pResource->SetName(name);
            m_list.SetItemText(nItem, 0, name);
            return true;
        }
        CResourceBase* pCreated = m_pDoc->CreateResource(name, RT_HUMAN);
        if (!pCreated)
            return false;
        m_list.SetItemText(nItem, 0, name);
        // From here on the former add row belongs to the new resource, so a later edit renames it
        // and does not create a second one.
        m_list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pCreated));
        // A refill on the map's notice may have brought the add row already.
        if (nItem == m_list.GetItemCount() - 1)
            m_list.InsertItem(nItem + 1, "");
        return true;
    }
    CString message;
    message.LoadString(IDS_RESOURCES_NAME_TAKEN);
    ShowMessage(message, MB_OK | MB_ICONINFORMATION);
    return false;
}

void CResourcesDlg::DeleteSelected()
{
    // The resources first: the map's notices may refill the list while they go.
    std::vector<CResourceBase*> doomed;
    // The add row may be selected too; its null item data keeps it out of the vector.
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos)
        if (auto* pResource = reinterpret_cast<CResourceBase*>(
                m_list.GetItemData(m_list.GetNextSelectedItem(pos))))
            doomed.push_back(pResource);
    for (CResourceBase* pResource : doomed)
        pResource->Delete();
    // Refilling drops the selection, so the delete button is disabled until a click on a
    // resource's row enables it again.
    Fill();
    if (CWnd* pDelete = GetDlgItem(IDC_RESOURCES_DELETE))
        pDelete->EnableWindow(FALSE);
}

void CResourcesDlg::OnDelete()
{
    DeleteSelected();
}

void CResourcesDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    *pResult = FALSE;
    if (pInfo->item.pszText) // null: the edit was cancelled
        *pResult = EndLabelEdit(pInfo->item.iItem, pInfo->item.pszText) ? TRUE : FALSE;
}

void CResourcesDlg::OnListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (!pos)
        return;
    const int nItem = m_list.GetNextSelectedItem(pos);
    // With three resources the list has four rows, so row 3 is the add row. A click there disables
    // Delete, as no resource stands behind the row, and opens the label for typing.
    const bool bAddRow = nItem == m_list.GetItemCount() - 1;
    if (CWnd* pDelete = GetDlgItem(IDC_RESOURCES_DELETE))
        pDelete->EnableWindow(!bAddRow);
    if (bAddRow)
        m_list.EditLabel(nItem);
}

void CResourcesDlg::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (reinterpret_cast<NMLVKEYDOWN*>(pNMHDR)->wVKey != VK_F2)
        return;
    // F2 edits the first selected row, and on the add row it starts a new resource just as a click
    // does.
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    if (pos)
        m_list.EditLabel(m_list.GetNextSelectedItem(pos));
}

void CResourcesDlg::OnOK()
{
    // The test for pending changes keeps an untouched dialog from recording an undo step.
    if (m_pDoc && m_pDoc->HasPendingChanges())
        m_pDoc->SaveState(m_pDoc->GetAppString(IDS_OUTLINE_RESOURCE_CHANGED));
    EDialog::OnOK();
}

void CResourcesDlg::OnCancel()
{
    // Every change since the last undo step was made here: one step takes them all back.
    if (m_pDoc && m_pDoc->HasPendingChanges()) {
        // Has to come before Undo, which takes back the step recorded here.
        m_pDoc->SaveState(m_pDoc->GetAppString(IDS_OUTLINE_RESOURCE_CHANGED));
        m_pDoc->Undo(1);
    }
    EDialog::OnCancel();
}
