// The document manager, the recent-file list, and the application's document commands.

#include "afxdlgs.h"
#include "afxwin.h"

#include <unistd.h>
#include <windows.h>

#include <platform/Text.h>

#include <climits>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {

constexpr int kNewTypeList = 0x3000;

// The "New" dialog's template in memory: a list of the document types with OK and Cancel.
std::vector<WORD> NewTypeTemplate()
{
    std::vector<WORD> t;
    auto dword = [&t](DWORD v) {
        t.push_back(static_cast<WORD>(v & 0xFFFF));
        t.push_back(static_cast<WORD>(v >> 16));
    };
    auto text = [&t](const char* utf8) {
        for (char16_t c : platform::Utf16FromUtf8(utf8))
            t.push_back(c);
        t.push_back(0);
    };
    auto item = [&](DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
                    const char* caption) {
        if (t.size() % 2)
            t.push_back(0); // items start on a DWORD boundary
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short v : {x, y, cx, cy})
            t.push_back(static_cast<WORD>(v));
        t.push_back(id);
        t.push_back(0xFFFF);
        t.push_back(cls);
        text(caption);
        t.push_back(0);
    };
    dword(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dword(0);
    for (WORD v : {WORD(4), WORD(0), WORD(0), WORD(186), WORD(74), WORD(0), WORD(0)})
        t.push_back(v); // items, x, y, cx, cy, no menu, the dialog class
    text("New");
    t.push_back(8);
    text("MS Shell Dlg");
    item(SS_LEFT, 7, 5, 124, 8, static_cast<WORD>(-1), 0x0082, "&New");
    item(LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 15, 124, 52, kNewTypeList, 0x0083,
         "");
    item(BS_DEFPUSHBUTTON | WS_TABSTOP, 137, 15, 42, 14, IDOK, 0x0080, "OK");
    item(BS_PUSHBUTTON | WS_TABSTOP, 137, 33, 42, 14, IDCANCEL, 0x0080, "Cancel");
    return t;
}

struct NewTypeChoice
{
    std::vector<CDocTemplate*> templates; // those with a name for File New, in list order
    CDocTemplate* pChosen = nullptr;
};

INT_PTR CALLBACK NewTypeProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* choice = reinterpret_cast<NewTypeChoice*>(::GetWindowLongPtr(hDlg, DWLP_USER));
    switch (uMsg) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtr(hDlg, DWLP_USER, lParam);
        choice = reinterpret_cast<NewTypeChoice*>(lParam);
        for (CDocTemplate* pTemplate : choice->templates) {
            CString name;
            pTemplate->GetDocString(name, CDocTemplate::fileNewName);
            ::SendDlgItemMessage(hDlg, kNewTypeList, LB_ADDSTRING, 0,
                                 reinterpret_cast<LPARAM>(name.GetString()));
        }
        ::SendDlgItemMessage(hDlg, kNewTypeList, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK
            || (LOWORD(wParam) == kNewTypeList && HIWORD(wParam) == LBN_DBLCLK)) {
            const LRESULT index = ::SendDlgItemMessage(hDlg, kNewTypeList, LB_GETCURSEL, 0, 0);
            if (choice && index >= 0 && static_cast<size_t>(index) < choice->templates.size())
                choice->pChosen = choice->templates[static_cast<size_t>(index)];
            ::EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

CString LoadText(UINT nID)
{
    char buffer[512];
    AfxLoadString(nID, buffer, sizeof buffer);
    return buffer;
}

// "Maps (*.ndp)|*.ndp|" for one template; nothing when it names no filter.
void AppendFilter(CString& filter, CDocTemplate* pTemplate, CString* pDefaultExt)
{
    CString name;
    CString ext;
    if (!pTemplate->GetDocString(name, CDocTemplate::filterName)
        || !pTemplate->GetDocString(ext, CDocTemplate::filterExt))
        return;
    CString patterns;
    int start = 0;
    while (start <= ext.GetLength()) {
        int end = ext.Find(';', start);
        if (end < 0)
            end = ext.GetLength();
        CString one = ext.Mid(start, end - start);
        one.Trim();
        if (!one.IsEmpty()) {
            if (one.Left(1) == ".")
                one = "*" + one;
            if (pDefaultExt && pDefaultExt->IsEmpty())
                *pDefaultExt = one.Mid(2);
            if (!patterns.IsEmpty())
                patterns += ";";
            patterns += one;
        }
        start = end + 1;
    }
    filter += name + "|" + patterns + "|";
}

} // namespace

CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos) {
        auto* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (!pTemplate || m_templateList.Find(pTemplate))
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate* pBestTemplate = nullptr;
    CDocument* pOpenDocument = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pDoc = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(lpszFileName, pDoc);
        if (match > bestMatch) {
            bestMatch = match;
            pBestTemplate = pTemplate;
        }
        if (match == CDocTemplate::yesAlreadyOpen) {
            pOpenDocument = pDoc;
            break;
        }
    }
    if (pOpenDocument) {
        // An open document is brought forward instead of read a second time.
        POSITION viewPos = pOpenDocument->GetFirstViewPosition();
        if (viewPos) {
            CView* pView = pOpenDocument->GetNextView(viewPos);
            if (CFrameWnd* pFrame = pView->GetParentFrame()) {
                pFrame->ActivateFrame();
                if (CFrameWnd* pAppFrame = pFrame->GetParentFrame(); pAppFrame)
                    pAppFrame->ActivateFrame();
            }
        }
        return pOpenDocument;
    }
    if (!pBestTemplate) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBestTemplate->OpenDocumentFile(lpszFileName);
}

BOOL CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount()
{
    int nCount = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION docPos = pTemplate->GetFirstDocPosition();
        while (docPos) {
            pTemplate->GetNextDoc(docPos);
            ++nCount;
        }
    }
    return nCount;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                   BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    CString filter;
    CString defaultExt;
    if (pTemplate) {
        AppendFilter(filter, pTemplate, &defaultExt);
    } else {
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos)
            AppendFilter(filter, GetNextDocTemplate(pos),
                         defaultExt.IsEmpty() ? &defaultExt : nullptr);
    }
    filter += LoadText(AFX_IDS_ALLFILTER) + "|*||";

    CFileDialog dlg(bOpenFileDialog,
                    defaultExt.IsEmpty() ? nullptr : static_cast<LPCTSTR>(defaultExt),
                    fileName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(fileName),
                    lFlags | OFN_HIDEREADONLY | (bOpenFileDialog ? 0 : OFN_OVERWRITEPROMPT), filter,
                    AfxGetMainWnd());
    CString title = nIDSTitle ? LoadText(nIDSTitle) : CString();
    if (!title.IsEmpty())
        dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CDocManager::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (!pos)
        return;
    CDocTemplate* pTemplate = GetNextDocTemplate(pos);
    if (pos) {
        // Several kinds of document: the user picks one among those with a name for File New.
        NewTypeChoice choice;
        for (pos = GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pEach = GetNextDocTemplate(pos);
            CString name;
            if (pEach->GetDocString(name, CDocTemplate::fileNewName) && !name.IsEmpty())
                choice.templates.push_back(pEach);
        }
        const std::vector<WORD> dialog = NewTypeTemplate();
        CWnd* pMain = AfxGetMainWnd();
        if (::DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(dialog.data()),
                                     pMain ? pMain->GetSafeHwnd() : nullptr, NewTypeProc,
                                     reinterpret_cast<LPARAM>(&choice))
            != IDOK)
            return;
        pTemplate = choice.pChosen;
        if (!pTemplate)
            return; // nothing to choose from, or nothing chosen
    }
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    AfxGetApp()->OpenDocumentFile(newName);
}

// CRecentFileList

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_strSectionName(lpszSection)
    , m_strEntryFormat(lpszEntryFormat)
    , m_nStart(nStart)
    , m_nMaxDisplayLength(nMaxDispLen)
{
    m_arrNames.resize(static_cast<size_t>(std::max(0, nSize)));
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || m_arrNames.empty())
        return;
    const CString path = lpszPathName;
    size_t i = 0;
    for (; i + 1 < m_arrNames.size(); ++i) {
        if (m_arrNames[i].CompareNoCase(path) == 0)
            break;
    }
    // Entries before the old place (or all, when it was not listed) move down by one.
    for (; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL) const
{
    if (nIndex < 0 || nIndex >= GetSize() || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    strName = m_arrNames[nIndex];
    // Files in the current folder show by name only.
    if (lpszCurDir && nCurDir > 0 && strName.GetLength() > nCurDir
        && strName.Left(nCurDir).CompareNoCase(CString(lpszCurDir, nCurDir)) == 0
        && strName.Find('/', nCurDir + 1) < 0)
        strName = strName.Mid(nCurDir + (strName[nCurDir] == '/' ? 1 : 0));
    if (m_nMaxDisplayLength > 3 && strName.GetLength() > m_nMaxDisplayLength)
        strName = "..." + strName.Right(m_nMaxDisplayLength - 3);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu) {
        pCmdUI->Enable(GetSize() > 0 && !m_arrNames[0].IsEmpty());
        return;
    }
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_arrNames.empty() || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pMenu->ModifyMenu(pCmdUI->m_nID, MF_BYCOMMAND | MF_STRING, pCmdUI->m_nID,
                              m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    for (int i = 0; i < GetSize(); ++i)
        pMenu->DeleteMenu(pCmdUI->m_nID + i, MF_BYCOMMAND);
    char curDir[PATH_MAX] = "";
    if (!::getcwd(curDir, sizeof curDir))
        curDir[0] = '\0';
    const int nCurDir = static_cast<int>(std::strlen(curDir));
    int iMRU = 0;
    for (; iMRU < GetSize(); ++iMRU) {
        CString name;
        if (!GetDisplayName(name, iMRU, curDir, nCurDir))
            break;
        name.Replace("&", "&&");
        CString text;
        text.Format("&%d %s", (iMRU + 1) % 10, static_cast<LPCTSTR>(name));
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
    }
    // The loop of the menu's update must skip the items just inserted.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[i] = pApp->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i) {
        if (m_arrNames[i].IsEmpty())
            break;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}
