/*
 * Keeps a recovery copy of a modified map on disk and offers it back when one is left over. Save
 * writes the document to a temporary file, moves that to the copy's name and holds it open; Close,
 * which the destructor also calls, deletes it. RestoreDocument handles the copy beside a saved
 * map, OpenErrorDocuments the copies in the temporary folder. m_strName is the file the next Close
 * deletes, so setting or clearing it decides that file's fate.
 */
#include "document/AutoSaveFile.h"

#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

#include <Tools/FileNames.h>

#include <afxwin.h>

#include <ctime>

namespace {

CString TemporaryFolder()
{
    char folder[MAX_PATH] = {};
    if (!::GetTempPathA(MAX_PATH, folder))
        return CString();
    return folder;
}

/// A fresh "~nd" file in the temporary folder; the system makes it empty. Empty on failure.
CString NewTemporaryFile()
{
    char name[MAX_PATH] = {};
    if (!::GetTempFileNameA(TemporaryFolder(), "~nd", 0, name))
        return CString();
    return name;
}

} // namespace

CAutoSaveFile::CAutoSaveFile() = default;

CAutoSaveFile::~CAutoSaveFile()
{
    Close();
}

// Yields one of three names: for a saved map c:/maps/plan.nds it is c:/maps/~plan.nds; an untitled
// map keeps its first name until Close clears it; with bTemporary a new empty file is made on
// disk. The first two are remembered in m_strName, the third leaves it alone.
CString CAutoSaveFile::GetAutoSaveFileName(const CString& path, bool bTemporary)
{
    if (!path.IsEmpty() && !bTemporary) {
        const int nSeparator = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
        CString name = path.Mid(nSeparator + 1);
        const int nDot = name.ReverseFind('.');
        if (nDot >= 0)
            name.Truncate(nDot);
        m_strName = path.Left(nSeparator + 1) + "~" + name + ".nds";
        return m_strName;
    }
    if (!m_strName.IsEmpty() && !bTemporary)
        return m_strName;
    CString name = NewTemporaryFile();
    if (bTemporary || name.IsEmpty())
        return name;
    ::DeleteFileA(name);
    // Lower case lets Replace find an upper-case .TMP; the leading ~ and the .nds are what
    // FindErrorDocuments searches for.
    name.MakeLower();
    name.Replace(".tmp", ".nds");
    m_strName = name;
    return m_strName;
}

bool CAutoSaveFile::Exists(const CString& path)
{
    // Asking for the name also stores it in m_strName; RestoreDocument depends on that when Close
    // has to delete a copy the user declined.
    const CString name = GetAutoSaveFileName(path, false);
    return !name.IsEmpty() && ::GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

bool CAutoSaveFile::Save(CDocument* pDocument)
{
    if (!pDocument || !pDocument->IsModified()) {
        Close();
        return false;
    }
    // Held in a local, because Close empties m_strName before the move needs the name.
    const CString name = GetAutoSaveFileName(pDocument->GetPathName(), false);
    const CString temporary = GetAutoSaveFileName(pDocument->GetPathName(), true);
    if (name.IsEmpty() || temporary.IsEmpty()) {
        Close();
        return false;
    }
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive)) {
        ::DeleteFileA(temporary);
        Close();
        return false;
    }
    try {
        // An archive of no document: the copy must not stamp the live map's summary.
        CArchive ar(&file, CArchive::store, 4096);
        pDocument->Serialize(ar);
        ar.Close();
        file.Close();
    } catch (...) {
        // Abort closes the file without throwing, so the half-written file can be deleted and the
        // original exception passed on.
        file.Abort();
        ::DeleteFileA(temporary);
        Close();
        throw;
    }
    // The old copy goes only now that the new one is complete, and it must go before the move,
    // since MoveFileA fails when the target exists.
    Close();
    if (::MoveFileA(temporary, name)) {
        auto pCopy = std::make_unique<CFile>();
        // The exclusive open lasts as long as m_pFile and makes FindErrorDocuments in another
        // instance pass this copy over.
        if (pCopy->Open(name, CFile::modeRead | CFile::shareExclusive)) {
            m_pFile = std::move(pCopy);
            m_strName = name;
            return true;
        }
        // A copy that cannot be held is not kept: the name is set so that Close deletes it.
        m_strName = name;
        Close();
    }
    ::DeleteFileA(temporary);
    return false;
}

void CAutoSaveFile::Close()
{
    // The handle goes first, since a file opened without sharing cannot be deleted.
    if (m_pFile) {
        m_pFile->Abort();
        m_pFile.reset();
    }
    if (!m_strName.IsEmpty())
        ::DeleteFileA(m_strName);
    m_strName.Empty();
}

CString CAutoSaveFile::MakeBackupName(const CString& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[64] = {};
    char time[64] = {};
    std::strftime(date, sizeof date, "%m/%d/%Y", &local);
    std::strftime(time, sizeof time, "%I:%M:%S %p", &local);
    CString inserted = CString("~backup_") + date + "_" + time;
    // The stamp holds slashes and colons, which Windows file names do not allow. The path joins it
    // afterwards, so its own separators are untouched.
    MakeFileNameValid(inserted);
    // The last four characters are taken as the extension, so for plan.nds the stamp lands between
    // plan and .nds; a shorter path gets it at the end.
    if (path.GetLength() < 4)
        return path + inserted;
    return path.Left(path.GetLength() - 4) + inserted + path.Right(4);
}

void CAutoSaveFile::RestoreDocument(const CString& path)
{
    if (IsHeld() || !Exists(path))
        return;
    const CString copy = GetAutoSaveFileName(path, false);
    const CString question = LoadDocumentString(IDS_DOC_NOT_CLOSED);
    if (GetDocumentApp().ShowMessage(question, MB_YESNO | MB_ICONERROR) != IDYES) {
        Close();
        return;
    }
    // The map as it was stays beside the restored one; when it cannot be replaced both stay
    // untouched and the copy is offered again at the next open.
    ::ReplaceFileA(path, copy, MakeBackupName(path), REPLACEFILE_WRITE_THROUGH, nullptr, nullptr);
    // With the name cleared, a later Close does not delete a copy that stayed because the
    // replacement failed.
    m_strName.Empty();
}

void CAutoSaveFile::FindErrorDocuments(const CString& folder, CStringArray& paths)
{
    CString base = folder;
    if (!base.IsEmpty() && base[base.GetLength() - 1] != '/' && base[base.GetLength() - 1] != '\\')
        base += "/";
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(base + "*.nds", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (data.cFileName[0] != '~' || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString path = base + data.cFileName;
        // A copy that a running instance holds refuses this open.
        HANDLE hFile = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            continue;
        ::CloseHandle(hFile);
        paths.Add(path);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
}

bool CAutoSaveFile::OpenErrorDocuments()
{
    IDocumentApp& app = GetDocumentApp();
    app.Log("Begin OpenErrorDocuments");
    CStringArray copies;
    FindErrorDocuments(TemporaryFolder(), copies);
    for (INT_PTR i = 0; i < copies.GetSize(); ++i)
        app.Log("Found error document: " + copies[i]);
    if (copies.IsEmpty()) {
        app.Log("End OpenErrorDocuments");
        return false;
    }
    CString count;
    count.Format("Error documents found: %d", static_cast<int>(copies.GetSize()));
    app.Log(count);
    const CString question = LoadDocumentString(IDS_DOC_ERROR_DOCUMENTS);
    const bool bRestore = GetDocumentApp().ShowMessage(question, MB_YESNO | MB_ICONERROR) == IDYES;
    if (bRestore)
        app.Log("Trying to open error documents");
    for (INT_PTR i = 0; i < copies.GetSize(); ++i) {
        if (bRestore) {
            // Each copy opens as a new untitled map, which writes copies of its own.
            app.Log("Open document: " + copies[i]);
            // The path has to be set before RunFileNew, and the copy must exist until that call
            // returns; it is deleted afterwards, whichever answer was given.
            app.SetNewDocumentTemplate(copies[i]);
            app.RunFileNew();
        } else {
            app.Log("Delete error file: " + copies[i]);
        }
        ::DeleteFileA(copies[i]);
    }
    // The last path set names a file that has just been deleted, so it is withdrawn here.
    if (bRestore)
        app.SetNewDocumentTemplate(CString());
    app.Log("End OpenErrorDocuments");
    return bRestore;
}
