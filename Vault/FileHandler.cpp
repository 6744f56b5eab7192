#include "FileHandler.h"

#include "BinStorageManager.h"
#include "XMLBeautifier.h"
#include "XMLStorageManager.h"
#include "XMLStorageManager2.h"
#include "internal/AtomicFile.h"
#include "internal/ErrorText.h"

#include <fileapi.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ULONGLONG kSpareBytes = 2048;
constexpr ULONGLONG kKnownFreeLimit = 0x100000000ULL; // 4 GiB

bool FileSystemFreeSpace(const char* pszPath, ULONGLONG& nFree)
{
    // The folder the file goes into: on this system that names its file system.
    std::string folder = pszPath ? pszPath : "";
    const std::size_t nSlash = folder.find_last_of("/\\");
    folder = nSlash == std::string::npos ? std::string(".") : folder.substr(0, nSlash + 1);
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr))
        return false;
    nFree = available.QuadPart;
    return true;
}

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

// The whole file; false, with the reason, when it cannot be opened or delivers fewer bytes
// than its size.
bool ReadWholeFile(const char* pszPath, std::vector<char>& content, CString& strReason)
{
    std::FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile) {
        strReason = vault::internal::DescribeSystemError("cannot open the file", errno);
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(pFile, &std::fclose);
    if (std::fseek(pFile, 0, SEEK_END) != 0) {
        strReason = vault::internal::DescribeSystemError("cannot read the file", errno);
        return false;
    }
    const long nSize = std::ftell(pFile);
    if (nSize > 0x7FFFFFFF) {
        strReason = "the file is larger than 2 GiB";
        return false;
    }
    if (nSize < 0 || std::fseek(pFile, 0, SEEK_SET) != 0) {
        strReason = vault::internal::DescribeSystemError("cannot read the file", errno);
        return false;
    }
    content.resize(static_cast<std::size_t>(nSize));
    if (std::fread(content.data(), 1, content.size(), pFile) != content.size()) {
        strReason = std::ferror(pFile)
                        ? vault::internal::DescribeSystemError("cannot read the file", errno)
                        : CString("the file ended before its size was read");
        return false;
    }
    return true;
}

// "what: reason", or just "what" when there is no reason to add.
CString WithReason(const CString& strWhat, const CString& strReason)
{
    return strReason.IsEmpty() ? strWhat : strWhat + ": " + strReason;
}

} // namespace

CFileHandler::CFileHandler()
    : m_freeSpace(&FileSystemFreeSpace)
{}

CFileHandler::CFileHandler(FreeSpaceQuery query)
    : m_freeSpace(query ? std::move(query) : FreeSpaceQuery(&FileSystemFreeSpace))
{}

CFileHandler::~CFileHandler() = default;

int CFileHandler::Failed(int nStatus, const CString& strReason)
{
    m_strError = strReason;
    return nStatus;
}

int CFileHandler::SaveFile(const char* pszPath, CStorageManager* pManager)
{
    m_strError.Empty();
    try {
        if (!pManager || !pszPath)
            return Failed(SAVE_FAILED, "no file or no objects to save were given");
        void* pData = nullptr;
        LONG nLength = 0;
        if (!pManager->Save(pData, nLength)) {
            std::free(pData);
            return Failed(SAVE_FAILED, WithReason("the objects could not be turned into a stream",
                                                  pManager->GetErrorText()));
        }
        std::unique_ptr<void, FreeDeleter> stream(pData);

        ULONGLONG nFree = 0;
        if (m_freeSpace(pszPath, nFree) && nFree < kKnownFreeLimit
            && nFree < static_cast<ULONGLONG>(nLength) + kSpareBytes) {
            CString reason;
            reason.Format("%s: the disk has %llu bytes free, %llu are needed", pszPath, nFree,
                          static_cast<ULONGLONG>(nLength) + kSpareBytes);
            return Failed(DISK_FULL, reason);
        }

        vault::internal::CAtomicFile file(pszPath);
        if (!file.Open())
            return Failed(SAVE_FAILED, vault::internal::DescribeSystemError(
                                           CString(pszPath) + ": cannot create the file", errno));
        if (!file.Write(pData, static_cast<std::size_t>(nLength)) || !file.Commit())
            return Failed(WRITE_FAILED, vault::internal::DescribeSystemError(
                                            CString(pszPath) + ": writing failed", errno));
        return SAVED;
    } catch (...) {
        return Failed(SAVE_FAILED,
                      CString(pszPath) + ": " + vault::internal::DescribeCurrentException());
    }
}

int CFileHandler::LoadFile(const char* pszPath, CPOM* pPOM, CStorageManager*& pManager,
                           bool bRemapIds, bool bDeleteStorageIfNotCreated)
{
    pManager = nullptr;
    m_strError.Empty();
    if (!pszPath)
        return Failed(LOAD_FAILED, "no file was given");
    std::unique_ptr<CStorageManager> pTrying;
    try {
        std::vector<char> content;
        CString reason;
        if (!ReadWholeFile(pszPath, content, reason))
            return Failed(LOAD_FAILED, CString(pszPath) + ": " + reason);
        const LONG nLength = static_cast<LONG>(content.size());

        if (!content.empty() && std::memchr(content.data(), 0, content.size())) {
            pTrying = std::make_unique<CBinStorageManager>(pPOM);
            pTrying->DeleteStorageIfNotCreated(bDeleteStorageIfNotCreated);
            const bool bLoaded = pTrying->Load(content.data(), nLength, bRemapIds);
            pManager = pTrying.release();
            return bLoaded ? LOADED
                           : Failed(LOAD_FAILED, WithReason(pszPath, pManager->GetErrorText()));
        }

        // The document dialect first, the readable one next, the list dialect last.
        static const char* const kDialects[] = {"document", "readable", "list"};
        CString reasons;
        for (int nDialect = 0; nDialect < 3; ++nDialect) {
            if (nDialect == 0)
                pTrying = std::make_unique<CXMLStorageManager>(pPOM);
            else if (nDialect == 1)
                pTrying = std::make_unique<CXMLBeautifier>(pPOM);
            else
                pTrying = std::make_unique<CXMLStorageManager2>(pPOM);
            pTrying->DeleteStorageIfNotCreated(bDeleteStorageIfNotCreated);
            if (pTrying->Load(content.data(), nLength, bRemapIds)) {
                pManager = pTrying.release();
                return LOADED;
            }
            reasons += CString(nDialect ? "; " : "") + kDialects[nDialect]
                       + " dialect: " + pTrying->GetErrorText();
        }
        pManager = pTrying.release();
        return Failed(LOAD_FAILED,
                      CString(pszPath) + ": no reader of maps can read it (" + reasons + ")");
    } catch (...) {
        delete pManager;
        pManager = nullptr;
        return Failed(LOAD_FAILED,
                      CString(pszPath) + ": " + vault::internal::DescribeCurrentException());
    }
}
