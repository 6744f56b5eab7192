#include "document/MindMapDoc.h"

#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

#include <NdBase/DisplayableObject.h>
#include <NdBase/FolderHandle.h>
#include <Vault/Storage.h>

#include <afxwin.h>

#include <cstring>

IMPLEMENT_DYNCREATE(CMindMapDoc, CDocument)

namespace {

template <class T> void LoadIfThere(CStorage* pStorage, const char* pszName, T& value)
{
    T stored{};
    if (pStorage->HasProperty(pszName) && pStorage->Load(pszName, stored))
        value = stored;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

} // namespace

CMindMapDoc::CMindMapDoc() = default;

CMindMapDoc::~CMindMapDoc()
{
    m_pHoverObject = nullptr;
    m_additionalFolders.clear();
}

void CMindMapDoc::AutoSave()
{
    if (!IsModified() || m_bAutoSaved)
        return;
    auto* pFrame = dynamic_cast<CFrameWnd*>(GetDocumentApp().GetMainWnd());
    if (pFrame)
        pFrame->SetMessageText(GetAppString(IDS_DOC_AUTOSAVING));
    if (m_autoSaveFile.Save(this))
        m_bAutoSaved = true;
    if (pFrame)
        pFrame->SetMessageText("");
}

void CMindMapDoc::SetModifiedFlag(BOOL bModified)
{
    // A change, or a save, ends what the last copy holds.
    m_bAutoSaved = false;
    CMindMapBaseDoc::SetModifiedFlag(bModified);
}

void CMindMapDoc::NotifyObservers(unsigned int code)
{
    if (code == NOTICE_MODIFIED) {
        SetModifiedFlag(TRUE);
        RefreshTitle();
    }
    CMindMapBaseDoc::NotifyObservers(code);
}

void CMindMapDoc::SaveState(const char* pszDescription)
{
    NotifyObservers(0);
    CMindMapBaseDoc::SaveState(pszDescription);
    NotifyObservers(NOTICE_MODIFIED);
}

CWnd* CMindMapDoc::GetFirstEnabledView()
{
    POSITION position = GetFirstViewPosition();
    while (position) {
        CView* pView = GetNextView(position);
        if (pView && pView->GetSafeHwnd() && pView->IsWindowEnabled())
            return pView;
    }
    return nullptr;
}

CString CMindMapDoc::GetDocumentFolder()
{
    const CString path = GetPathName();
    int nSeparator = path.ReverseFind('\\');
    if (nSeparator < 0)
        nSeparator = path.ReverseFind('/');
    return nSeparator < 0 ? CString() : path.Left(nSeparator);
}

CString CMindMapDoc::GetAdditionalFolderPath(const CString& path, const CString& exportFolder)
{
    CString base = exportFolder.IsEmpty() ? GetDocumentFolder() : exportFolder;
    base.TrimRight('\\');
    base.TrimRight('/');
    const char* pszSeparator = base.Find('/') < 0 && base.Find('\\') >= 0 ? "\\" : "/";
    for (CFolderHandle* pFolder : m_additionalFolders) {
        if (!pFolder)
            continue;
        const CString folder = pFolder->GetFolderPath();
        const int nLength = folder.GetLength();
        if (nLength == 0 || path.GetLength() < nLength
            || path.Left(nLength).CompareNoCase(folder) != 0)
            continue;
        // "Pics" holds "Pics/a.png", not "Pics2/a.png".
        if (!IsSeparator(folder[nLength - 1]) && path.GetLength() > nLength
            && !IsSeparator(path[nLength]))
            continue;
        CString rest = path.Mid(nLength);
        if (IsSeparator(folder[nLength - 1]))
            rest = CString(folder[nLength - 1]) + rest;
        return base + pszSeparator + pFolder->GetFolderName() + rest;
    }
    return path;
}

CString CMindMapDoc::GetFileTypeText()
{
    CString text;
    text.Format(GetAppString(IDS_DOC_FILE_TYPE), "2.0");
    return text;
}

void CMindMapDoc::SetHoverObject(CDisplayableObject* pObject)
{
    if (m_pHoverObject)
        m_pHoverObject->SetHoovered(false);
    m_pHoverObject = pObject;
}

void CMindMapDoc::GetEndTimeDefinitions(bool flags[4]) const
{
    std::memcpy(flags, m_endTime, sizeof m_endTime);
}

void CMindMapDoc::SetEndTimeDefinitions(const bool flags[4])
{
    if (std::memcmp(flags, m_endTime, sizeof m_endTime) == 0)
        return;
    SetDirty();
    std::memcpy(m_endTime, flags, sizeof m_endTime);
}

bool CMindMapDoc::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("AutoLayout", m_bAutoLayout);
    const Gdiplus::Point scroll = GetScrollPosition();
    pStorage->Save("ScrollPositionX", static_cast<LONG>(scroll.X));
    pStorage->Save("ScrollPositionY", static_cast<LONG>(scroll.Y));
    pStorage->Save("Language", static_cast<LONG>(m_nLanguage));
    pStorage->Save("EndTimeDaysTo", m_endTime[0]);
    pStorage->Save("EndWeeksDaysTo", m_endTime[1]);
    pStorage->Save("EndMonthsDaysTo", m_endTime[2]);
    pStorage->Save("EndYearsDaysTo", m_endTime[3]);
    m_additionalFolders.Save(pStorage, "AdditionalFolders", bDeep);
    return CMindMapBaseDoc::Save(pStorage, bDeep);
}

bool CMindMapDoc::Load(CStorage* pStorage)
{
    if (m_bLoadingStyleTemplate)
        return false;
    LoadIfThere(pStorage, "AutoLayout", m_bAutoLayout);
    Gdiplus::Point scroll = GetScrollPosition();
    LONG nValue = 0;
    if (pStorage->HasProperty("ScrollPositionX") && pStorage->Load("ScrollPositionX", nValue))
        scroll.X = nValue;
    if (pStorage->HasProperty("ScrollPositionY") && pStorage->Load("ScrollPositionY", nValue))
        scroll.Y = nValue;
    SetScrollPosition(scroll);
    if (pStorage->HasProperty("NDDocVersion") && pStorage->Load("NDDocVersion", nValue))
        m_nDocVersion = nValue;
    // Written as "NDDocCompatible"; files of older builds spelt it "NDDocCompatiple".
    if (pStorage->HasProperty("NDDocCompatible") && pStorage->Load("NDDocCompatible", nValue))
        m_nDocCompatible = nValue;
    else if (pStorage->HasProperty("NDDocCompatiple") && pStorage->Load("NDDocCompatiple", nValue))
        m_nDocCompatible = nValue;
    BYTE endTime[4] = {};
    if (pStorage->LoadBinarySize("EndTimeDefinitions") == 4
        && pStorage->LoadBinary("EndTimeDefinitions", endTime, 4)) {
        for (int i = 0; i < 4; ++i)
            m_endTime[i] = endTime[i] != 0;
    } else {
        LoadIfThere(pStorage, "EndTimeDaysTo", m_endTime[0]);
        LoadIfThere(pStorage, "EndWeeksDaysTo", m_endTime[1]);
        LoadIfThere(pStorage, "EndMonthsDaysTo", m_endTime[2]);
        LoadIfThere(pStorage, "EndYearsDaysTo", m_endTime[3]);
    }
    if (pStorage->HasProperty("Language") && pStorage->Load("Language", nValue))
        m_nLanguage = nValue;
    m_additionalFolders.Load(pStorage, "AdditionalFolders");
    return CMindMapBaseDoc::Load(pStorage);
}

void CMindMapDoc::DeleteAllChildren()
{
    m_additionalFolders.clear();
    CMindMapBaseDoc::DeleteAllChildren();
}

bool CMindMapDoc::RemoveChild(CChild* pChild)
{
    for (auto it = m_additionalFolders.begin(); it != m_additionalFolders.end(); ++it) {
        if (static_cast<CChild*>(*it) == pChild) {
            SetDirty();
            m_additionalFolders.erase(it);
            return true;
        }
    }
    return CMindMapBaseDoc::RemoveChild(pChild);
}
