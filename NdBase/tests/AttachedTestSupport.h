#pragma once

#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace attachedtest {

/// A fresh folder of this process under the test temporary folder, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = ::testing::TempDir() + "ndattached-XXXXXX";
        if (char* pszMade = mkdtemp(pattern.data()))
            m_path = pszMade;
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    /// The folder with a trailing '/', as the map model passes folders.
    std::string Folder() const { return m_path + "/"; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(pFile, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), pFile);
    std::fclose(pFile);
}

inline std::string ReadFile(const std::string& path)
{
    std::string content;
    if (std::FILE* pFile = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0)
            content.append(buffer, n);
        std::fclose(pFile);
    }
    return content;
}

/// A factory that makes every attached object, link, handle and note.
class AttachedFactory : public CFactory
{
public:
    AttachedFactory()
    {
        RegisterFactoryClass<CFileHandle>();
        RegisterFactoryClass<CFolderHandle>();
        RegisterFactoryClass<CObjectLink>();
        RegisterFactoryClass<CUrlLink>();
        RegisterFactoryClass<CMailLink>();
        RegisterFactoryClass<CFileLink>();
        RegisterFactoryClass<CRelationLink>();
        RegisterFactoryClass<CRelationLinkBezier>();
        RegisterFactoryClass<CRelationLinkExternal>();
        RegisterFactoryClass<CObjectRes>();
        RegisterFactoryClass<CObjectDot>();
        RegisterFactoryClass<CTextNote>();
        RegisterFactoryClass<CImageObjectRes>();
        RegisterFactoryClass<CFlashObjectRes>();
        RegisterFactoryClass<CButtonObjectRes>();
        RegisterFactoryClass<CSoundObjectRes>();
        RegisterFactoryClass<CVideoObjectRes>();
        RegisterFactoryClass<CTextObjectRes>();
        RegisterFactoryClass<CTextDocObjectRes>();
        RegisterFactoryClass<CBranchRelationObjectRes>();
        RegisterFactoryClass<CInternalTextObjectRes>();
    }
};

/// An object table that is also a graphic engine, as a map document is; it records what it is
/// asked to open and the objects reported to it.
class ShellDocument : public CPOM, public CGraphicEngine
{
public:
    explicit ShellDocument(CCreator* pCreator)
        : CPOM(pCreator)
    {}
    ~ShellDocument() override { Clear(); } // objects leave while the engine still exists

    void ShellExecuteA(CString file, CString parameters) override
    {
        m_calls.emplace_back(file.GetString(), parameters.GetString());
    }
    void AddToClippingRegion(CDisplayableObject*) override {}
    Gdiplus::Graphics* GetMemoryGraphics() override { return nullptr; }
    HWND GetMainWindowHandle() override { return nullptr; }
    Gdiplus::Graphics* GetStdGraphics() override { return nullptr; }
    void SetClippingRegion(Gdiplus::Rect*, Gdiplus::CombineMode) override {}
    void SetClippingRegion(Gdiplus::Region*, Gdiplus::CombineMode) override {}
    void ResetClippingRegion() override {}

    std::vector<std::pair<std::string, std::string>> m_calls;
};

/// The binary object stream of `pRoot` saved deeply.
inline std::vector<BYTE> SaveStream(CPOM& pom, CPersistentObject* pRoot)
{
    CBinStorageManager manager(&pom);
    EXPECT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), true));
    void* pData = nullptr;
    LONG nLength = 0;
    EXPECT_TRUE(manager.Save(pData, nLength));
    std::vector<BYTE> bytes;
    if (pData)
        bytes.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + nLength);
    std::free(pData);
    return bytes;
}

/// Loads a stream into `pom` with the stored ids and returns the object stored as `id`.
template <class T> T* LoadStream(CPOM& pom, const std::vector<BYTE>& bytes, const GUID& id)
{
    CBinStorageManager manager(&pom);
    EXPECT_TRUE(manager.Load(bytes.data(), static_cast<LONG>(bytes.size()), false));
    return dynamic_cast<T*>(pom.GetObjectA(id));
}

/// Saves `pRoot` deeply and loads the stream into `target`; the copy of `pRoot`.
template <class T> T* RoundTrip(CPOM& source, T* pRoot, CPOM& target)
{
    return LoadStream<T>(target, SaveStream(source, pRoot), pRoot->GetObjectId());
}

} // namespace attachedtest
