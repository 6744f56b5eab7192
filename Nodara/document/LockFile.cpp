/*
 * Takes, reads and releases the hidden file that marks a map as open. Lock lets go of an earlier
 * lock and then tries to create the file; the open handle keeps others out, and the contents tell
 * them who holds it. When the file cannot be created, ReadLockInfo loads the other holder's data
 * into this same record, so Fill must restore the own data before the record is used again.
 */
#include "document/LockFile.h"

#include "document/IDocumentApp.h"
#include "document/MindMapCreator.h"
#include "res/DocumentRes.h"

#include <Vault/DataBlock.h>
#include <Vault/XMLStorageManager.h>

#include <afxwin.h>

#include <vector>

namespace {

const GUID kLockId = {0xE834FA7C, 0x4992, 0x4FDE, {0xB9, 0xDD, 0x3D, 0x02, 0x82, 0x90, 0x6E, 0xA5}};

bool FileExists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CLockFile::CLockFile()
{
    RegisterFactoryClass<CLockFile>(m_factory, "CLockFile");
    SetCreator(&m_factory);
    Initialize(this, "CLockFile", ID_NULL_OBJECT);
}

CLockFile::~CLockFile()
{
    Release();
    // Still needed after Release: a failed WriteLockInfo has already closed the handle, so Release
    // returns early and the file it made is left.
    if (!m_strLockPath.IsEmpty())
        ::DeleteFileA(m_strLockPath);
    if (GetPOM() == this)
        SetPOM(nullptr, ID_NULL_OBJECT);
}

GUID CLockFile::CreateObjectId()
{
    return kLockId;
}

CString CLockFile::LockFilePath(const CString& mapPath)
{
    // Without a separator both searches give -1, so Left(0) is empty and the name itself gets the
    // prefix: plan.x becomes ~$plan.x, and maps\plan.x becomes maps\~$plan.x.
    int nSeparator = std::max(mapPath.ReverseFind('\\'), mapPath.ReverseFind('/'));
    return mapPath.Left(nSeparator + 1) + "~$" + mapPath.Mid(nSeparator + 1);
}

void CLockFile::Release()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    ::DeleteFileA(m_strLockPath);
}

int CLockFile::Lock(const CString& path)
{
    Release();
    if (!FileExists(path))
        return 0;
    m_strMapPath = path;
    m_strLockPath = LockFilePath(path);
    // The hidden attribute is needed to take over an abandoned file: CREATE_ALWAYS is refused with
    // access denied on an existing hidden file unless the call asks for that attribute too.
    m_hFile = ::CreateFileA(m_strLockPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        switch (ReadLockInfo()) {
        case 2:
            // Nobody holds it, yet it cannot be made: a folder we may not write to.
            m_strLockPath.Empty();
            return 1;
        case -1:
            if (!::DeleteFileA(m_strLockPath)) {
                m_strLockPath.Empty();
                return -1;
            }
            Fill();
            m_strLockPath.Empty();
            return 1;
        default: {
            // Copied before Fill puts this user's own data over them.
            const CString holder = m_strUserName;
            const CString computer = m_strComputerName;
            // The holder's file is not ours to delete when we go.
            m_strLockPath.Empty();
            if (holder != GetDocumentApp().GetCurrentUserName()) {
                const CString format = LoadDocumentString(IDS_DOC_IN_USE);
                CString text;
                text.Format(format, holder.GetString(), computer.GetString());
                Fill();
                return GetDocumentApp().ShowMessage(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1
                                                                                               : -1;
            }
            Fill();
            return 1;
        }
        }
    }
    Fill();
    return WriteLockInfo();
}

int CLockFile::ReadLockInfo()
{
    // Write sharing must be granted here, because the holder has the file open for writing and
    // this open would otherwise fail.
    HANDLE hFile =
        ::CreateFileA(LockFilePath(m_strMapPath), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        const DWORD nError = ::GetLastError();
        return nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND ? 2 : -1;
    }
    int nResult = -1;
    const DWORD nSize = ::GetFileSize(hFile, nullptr);
    if (nSize != INVALID_FILE_SIZE && nSize > 0) {
        std::vector<char> buffer(nSize);
        DWORD nRead = 0;
        if (::ReadFile(hFile, buffer.data(), nSize, &nRead, nullptr) && nRead == nSize) {
            CXMLStorageManager manager(this);
            if (manager.Load(buffer.data(), static_cast<LONG>(nSize), false))
                nResult = 0;
        }
    }
    ::CloseHandle(hFile);
    return nResult;
}

int CLockFile::WriteLockInfo()
{
    CXMLStorageManager manager(this);
    CStorage* pStorage = manager.CreateStorage(this);
    CDataBlock block;
    if (!pStorage || !Save(pStorage, false) || !manager.Save(block))
        return -1;
    DWORD nWritten = 0;
    if (!::WriteFile(m_hFile, block.GetData(), static_cast<DWORD>(block.GetSize()), &nWritten,
                     nullptr)
        || nWritten != static_cast<DWORD>(block.GetSize())) {
        ::CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
        return -1;
    }
    return 0;
}
