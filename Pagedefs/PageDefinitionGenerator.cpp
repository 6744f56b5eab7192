/*
 * Holds a template's single page, hands out its parts, and stores and restores it together with a
 * preview picture. The picture travels in two forms: Load fills a byte buffer,
 * ExtractPreviewThumbnailFile writes that buffer to a file and remembers the path, and a deep Save
 * reads the file at that path, not the buffer. The page pointer is shared by nearly every method
 * and may be null, so the accessors test it first.
 */
#include "PageDefinitionGenerator.h"

#include "PageDef.h"
#include "internal/Owned.h"

#include <Vault/Storage.h>

#include <cstdio>
#include <memory>

using namespace pagedefs::internal;

namespace {

// Closes the file on every early return; unique_ptr does not call it for a null pointer.
struct GeneratorFileCloser
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using GeneratorFile = std::unique_ptr<std::FILE, GeneratorFileCloser>;

/// The whole file, or false when it cannot be opened or read in full.
bool ReadGeneratorPreview(const CString& path, std::vector<BYTE>& bytes)
{
    GeneratorFile file(std::fopen(path, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    // At the end of the file the position is its size. ftell gives -1 on failure, which must be
    // caught before the cast to size_t makes it huge.
    const long nSize = std::ftell(file.get());
    if (nSize < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes.resize(static_cast<size_t>(nSize));
    // A short read counts as failure, while an empty file succeeds because 0 equals 0.
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace

CPageDef* CPageDefinitionGenerator::CreateNewPageDef()
{
    // The old page goes before the new one is made, so a failed creation leaves the generator
    // without a page.
    DropOwned(m_pPageDef);
    m_pPageDef = CreateOwned<CPageDef>(GetPOM(), "CPageDef");
    if (m_pPageDef)
        m_pPageDef->SetOwner(this);
    return m_pPageDef;
}

CBarDef* CPageDefinitionGenerator::GetTopBar()
{
    return m_pPageDef ? m_pPageDef->GetTopBar() : nullptr;
}

CBarDef* CPageDefinitionGenerator::GetLeftBar()
{
    return m_pPageDef ? m_pPageDef->GetLeftBar() : nullptr;
}

CContentAreaDef* CPageDefinitionGenerator::GetContentArea()
{
    return m_pPageDef ? m_pPageDef->GetContentArea() : nullptr;
}

void CPageDefinitionGenerator::SetImageRootFolder(CString path)
{
    if (m_pPageDef)
        m_pPageDef->SetImageRootFolder(path);
}

CString CPageDefinitionGenerator::GetImageRootFolder()
{
    return m_pPageDef ? m_pPageDef->GetImageRootFolder() : CString();
}

int CPageDefinitionGenerator::ExtractPreviewThumbnailFile(CString path)
{
    if (m_pThumbnailPreviewImageFileData.empty())
        return 0;
    GeneratorFile file(std::fopen(path, "wb"));
    if (!file)
        return 0;
    const size_t nWritten = std::fwrite(m_pThumbnailPreviewImageFileData.data(), 1,
                                        m_pThumbnailPreviewImageFileData.size(), file.get());
    // Closed by hand because buffered bytes may reach the disk only now, and a failure here would
    // go unseen in the closer. release() keeps the file from being closed twice.
    const bool bClosed = std::fclose(file.release()) == 0;
    if (nWritten != m_pThumbnailPreviewImageFileData.size() || !bClosed)
        return 0;
    m_previewThumbnailPath = path;
    return 1;
}

bool CPageDefinitionGenerator::Save(CStorage* pStorage, bool bDeep)
{
    (void)pStorage->Save("IncludeTVLogo", m_bIncludeTVLogo);
    if (!bDeep)
        return true;
    // The page is the one part whose failure makes Save fail.
    if (!pStorage->SaveObjectRef("m_pPageDef", m_pPageDef, true))
        return false;
    std::vector<BYTE> preview;
    // A preview that cannot be read is left out; the template is still saved.
    if (!m_previewThumbnailPath.IsEmpty() && ReadGeneratorPreview(m_previewThumbnailPath, preview))
        (void)pStorage->SaveBinary("m_pThumbnailPreviewImageFileData", preview.data(),
                                   static_cast<int>(preview.size()));
    return true;
}

bool CPageDefinitionGenerator::Load(CStorage* pStorage)
{
    const RunKey logo[] = {Key("IncludeTVLogo", m_bIncludeTVLogo)};
    LoadRun(pStorage, logo, 1);
    m_pPageDef = LoadOwnedRef<CPageDef>(pStorage, "m_pPageDef", this);
    if (m_pPageDef)
        m_pPageDef->SetOwner(this);
    // A damaged length must not size a block: only a positive one is read.
    const int nLength = pStorage->LoadBinarySize("m_pThumbnailPreviewImageFileData");
    if (nLength > 0) {
        std::vector<BYTE> bytes(static_cast<size_t>(nLength));
        // Reading into a local buffer and swapping keeps the earlier bytes when the read fails.
        if (pStorage->LoadBinary("m_pThumbnailPreviewImageFileData", bytes.data(), nLength))
            m_pThumbnailPreviewImageFileData.swap(bytes);
    }
    return true;
}

void CPageDefinitionGenerator::DeleteAllChildren()
{
    DropOwned(m_pPageDef);
}

bool CPageDefinitionGenerator::RemoveChild(CChild* pChild)
{
    if (pChild && m_pPageDef && static_cast<CChild*>(m_pPageDef) == pChild) {
        // Only forgets the page; nothing is deleted here.
        m_pPageDef = nullptr;
        return true;
    }
    return false;
}

void CPageDefinitionGenerator::Destroy()
{
    COwner::Destroy();
}
