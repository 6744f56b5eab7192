#include "FileHandler.h"

#include "BinStorageManager.h"
#include "XMLBeautifier.h"
#include "XMLStorageManager.h"
#include "XMLStorageManager2.h"
#include "internal/AtomicFile.h"

#include <fileapi.h>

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

// The whole file; false when it cannot be opened or delivers fewer bytes than its size.
bool ReadWholeFile(const char* pszPath, std::vector<char>& content)
{
    std::FILE* pFile = pszPath ? std::fopen(pszPath, "rb") : nullptr;
    if (!pFile)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(pFile, &std::fclose);
    if (std::fseek(pFile, 0, SEEK_END) != 0)
        return false;
    const long nSize = std::ftell(pFile);
    if (nSize < 0 || nSize > 0x7FFFFFFF || std::fseek(pFile, 0, SEEK_SET) != 0)
        return false;
    content.resize(static_cast<std::size_t>(nSize));
    return std::fread(content.data(), 1, content.size(), pFile) == content.size();
}

} // namespace

CFileHandler::CFileHandler()
    : m_freeSpace(&FileSystemFreeSpace)
{}

CFileHandler::CFileHandler(FreeSpaceQuery query)
    : m_freeSpace(query ? std::move(query) : FreeSpaceQuery(&FileSystemFreeSpace))
{}

CFileHandler::~CFileHandler() = default;

int CFileHandler::SaveFile(const char* pszPath, CStorageManager* pManager)
{
    try {
        if (!pManager || !pszPath)
            return SAVE_FAILED;
        void* pData = nullptr;
        LONG nLength = 0;
        if (!pManager->Save(pData, nLength))
            return SAVE_FAILED;
        std::unique_ptr<void, FreeDeleter> stream(pData);

        ULONGLONG nFree = 0;
        if (m_freeSpace(pszPath, nFree) && nFree < kKnownFreeLimit
            && nFree < static_cast<ULONGLONG>(nLength) + kSpareBytes)
            return DISK_FULL;

        vault::internal::CAtomicFile file(pszPath);
        if (!file.Open())
            return SAVE_FAILED;
        if (!file.Write(pData, static_cast<std::size_t>(nLength)) || !file.Commit())
            return WRITE_FAILED;
        return SAVED;
    } catch (...) {
        return SAVE_FAILED;
    }
}

int CFileHandler::LoadFile(const char* pszPath, CPOM* pPOM, CStorageManager*& pManager,
                           bool bRemapIds, bool bDeleteStorageIfNotCreated)
{
    pManager = nullptr;
    std::unique_ptr<CStorageManager> pTrying;
    try {
        std::vector<char> content;
        if (!ReadWholeFile(pszPath, content))
            return LOAD_FAILED;
        const LONG nLength = static_cast<LONG>(content.size());

        if (!content.empty() && std::memchr(content.data(), 0, content.size())) {
            pTrying = std::make_unique<CBinStorageManager>(pPOM);
            pTrying->DeleteStorageIfNotCreated(bDeleteStorageIfNotCreated);
            const bool bLoaded = pTrying->Load(content.data(), nLength, bRemapIds);
            pManager = pTrying.release();
            return bLoaded ? LOADED : LOAD_FAILED;
        }

        // The document dialect first, the readable one next, the list dialect last.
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
        }
        pManager = pTrying.release();
        return LOAD_FAILED;
    } catch (...) {
        pManager = nullptr;
        return LOAD_FAILED;
    }
}
