/*
 * Offers a structured file as a flat set of named byte streams, each an entry directly under one
 * CSOSRoot that Create or Open makes and Close deletes. Reads and writes look the entry up by name
 * and go through its in or out stream, so form and compression stay with the entry. Changes gather
 * in the tree, and Commit passes them to the root to be saved under the remembered path.
 */
#include "SOSFileSystem.h"

#include "JInStream.h"
#include "JOutStream.h"
#include "SOSEntry.h"
#include "SOSRoot.h"

#include <lfile.h>

#include <cstring>
#include <new>

namespace {

// {7BBB5720-CF42-11CF-A799-444553540000} in its in-memory byte order.
const BYTE kClassId[16] = {0x20, 0x57, 0xBB, 0x7B, 0x42, 0xCF, 0xCF, 0x11,
                           0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
const char kTitle[] = "SOS Standard filesystem 1.0";
const char kMaker[] = "Tarnvale";

// Record name lengths are 16 bits wide, so a 70000-character name counts as its first 65535.
// Lookup and creation share this limit and so agree on the name.
WORD NameLength(const char* name)
{
    const std::size_t length = std::strlen(name);
    return length > 0xFFFF ? 0xFFFF : static_cast<WORD>(length);
}

} // namespace

void CSOSFileSystem::MakeHeader(BYTE* pHeader)
{
    // Zeroing first defines the gaps: the title with its terminator fills bytes 18 to 45 and the
    // maker 50 to 58, so 46 to 49 and 59 to 177 stay zero.
    std::memset(pHeader, 0, SOS_HEADER_SIZE);
    std::memcpy(pHeader, kClassId, 16);
    const WORD version = 256;
    std::memcpy(pHeader + 16, &version, 2);
    std::memcpy(pHeader + 18, kTitle, sizeof kTitle);
    std::memcpy(pHeader + 50, kMaker, sizeof kMaker);
}

CSOSFileSystem::CSOSFileSystem()
{
    MakeHeader(m_header);
}

CSOSFileSystem::~CSOSFileSystem()
{
    Close();
}

bool CSOSFileSystem::Create(const char* path)
{
    Close();
    m_pRoot = new CSOSRoot;
    m_path = path ? path : "";
    m_bReadOnly = false;
    return SUCCEEDED(m_pRoot->Create(path, m_header));
}

bool CSOSFileSystem::Open(const char* path, bool bReadOnly)
{
    Close();
    m_pRoot = new CSOSRoot;
    m_path = path ? path : "";
    m_bReadOnly = false;
    if (!bReadOnly && SUCCEEDED(m_pRoot->Open(path, m_header, SOS_OPEN_READWRITE)))
        return true;
    // Reached when read-only was asked for or read-write failed, so IsReadOnly reports the mode
    // obtained, not the one requested.
    if (FAILED(m_pRoot->Open(path, m_header, SOS_OPEN_READONLY)))
        return false;
    m_bReadOnly = true;
    return true;
}

bool CSOSFileSystem::Commit(const char* newPath, bool bMakeBackup)
{
    if (!m_pRoot)
        return false;
    // A given path replaces the remembered one, for GetPath and later commits too; null or empty
    // saves under the current path.
    if (newPath && *newPath)
        m_path = newPath;
    return m_pRoot->Commit(nullptr, bMakeBackup, m_path.c_str());
}

bool CSOSFileSystem::Close()
{
    delete m_pRoot;
    // Create, Open and the destructor all call Close, so the pointer must be null for the next
    // delete to do nothing.
    m_pRoot = nullptr;
    return true;
}

CSOSEntry* CSOSFileSystem::FindRootEntry(const char* name)
{
    if (!m_pRoot || !name)
        return nullptr;
    return m_pRoot->Find(reinterpret_cast<const BYTE*>(name), NameLength(name));
}

bool CSOSFileSystem::ReadStream(const char* name, BYTE** ppData, DWORD* pSize)
{
    if (!ppData || !pSize)
        return false;
    CSOSEntry* pEntry = FindRootEntry(name);
    if (!pEntry)
        return false;
    CJInStream* pStream = pEntry->GetInStream();
    if (!pStream)
        return false;
    const DWORD size = pStream->GetRemaining();
    // An empty stream still gives a non-null buffer, with size 0. The caller frees it with
    // delete[]; on failure neither output is touched.
    BYTE* pData = new (std::nothrow) BYTE[size ? size : 1];
    const bool ok = pData && pStream->ReadRaw(pData, size);
    delete pStream;
    if (!ok) {
        delete[] pData;
        return false;
    }
    *ppData = pData;
    *pSize = size;
    return true;
}

bool CSOSFileSystem::WriteStream(const char* name, const BYTE* pData, DWORD size)
{
    if (!m_pRoot || !name)
        return false;
    CSOSEntry* pEntry = FindRootEntry(name);
    if (!pEntry) {
        pEntry = m_pRoot->CreateEntry();
        if (!pEntry)
            return false;
        // Named before it is added, so a failure can delete an entry that no list links to.
        if (FAILED(pEntry->SetName(reinterpret_cast<const BYTE*>(name), NameLength(name)))) {
            delete pEntry;
            return false;
        }
        m_pRoot->AddTail(pEntry);
    }
    CJOutStream* pStream = pEntry->GetOutStream();
    if (!pStream)
        return false;
    // With size 0 nothing is written, yet the stream is still made and deleted, which stores empty
    // content.
    const bool written = !size || pStream->Write(pData, size);
    delete pStream; // stores the content
    return written;
}

bool CSOSFileSystem::DeleteStream(const char* name)
{
    CSOSEntry* pEntry = FindRootEntry(name);
    if (!pEntry)
        return false;
    // Marked first, so the list is not reloaded from the old table and the stream stays gone.
    m_pRoot->SetModified();
    m_pRoot->Delete(pEntry);
    return true;
}

bool CSOSFileSystem::StreamExists(const char* name)
{
    return FindRootEntry(name) != nullptr;
}

// The index counts from 0 in list order. The result points into m_streamName and lasts only until
// the next call, and "" stands for a bad index, a failed load or a name over 255 bytes.
const char* CSOSFileSystem::GetStreamName(int index)
{
    m_streamName.clear();
    if (!m_pRoot || index < 0 || FAILED(m_pRoot->LoadDirectory()))
        return "";
    CSOSEntry* pEntry = m_pRoot->GetHead();
    for (int i = 0; pEntry && i < index; ++i)
        pEntry = pEntry->GetNext();
    if (!pEntry || pEntry->GetNameLength() > 255)
        return "";
    m_streamName.assign(reinterpret_cast<const char*>(pEntry->GetNameBytes()),
                        pEntry->GetNameLength());
    return m_streamName.c_str();
}

bool CSOSFileSystem::IsSOSFile(const char* path)
{
    if (!path)
        return false;
    const HFILE hFile = _lopen(path, OF_READWRITE | OF_SHARE_DENY_WRITE);
    if (hFile == HFILE_ERROR)
        return false;
    char magic[4];
    // A file shorter than four bytes fails here, before the compare could read unset characters.
    const bool read = _lread(hFile, magic, 4) == 4;
    _lclose(hFile);
    return read && std::memcmp(magic, "JSOS", 4) == 0;
}

// Independent of m_pRoot, though it shares m_header; openMode has no effect when bCreate is set.
CSOSRoot* CSOSFileSystem::OpenRoot(const char* path, bool bCreate, int openMode)
{
    auto* pRoot = new CSOSRoot;
    const HRESULT hr =
        bCreate ? pRoot->Create(path, m_header) : pRoot->Open(path, m_header, openMode);
    if (FAILED(hr)) {
        delete pRoot;
        return nullptr;
    }
    return pRoot;
}
