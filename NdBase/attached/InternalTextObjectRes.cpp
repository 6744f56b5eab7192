/*
 * Stores formatted text inside the map, as RTF in m_strRtf or as a binary block in m_pTer,
 * together with handles to the picture files it uses. Each setter drops the other form, and Save
 * writes the block if there is one and the RTF otherwise. The pictures are keyed by id, each with
 * an owned CFileHandle and a hyperlink; SetImageFileHandles replaces the whole set when anything
 * differs. In storage they become numbered keys with a count.
 */
#include "InternalTextObjectRes.h"

#include "FileHandle.h"
#include "PropertyIds.h"
#include "internal/OwnedChild.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <cstring>
#include <new>

namespace {

// Builds a numbered storage key: FileHandle_%d with 2 gives FileHandle_2. Save and Load have to
// use the same formats and both count from 0.
CString Key(const char* pszFormat, int n)
{
    CString key;
    key.Format(pszFormat, n);
    return key;
}

} // namespace

CInternalTextObjectRes::CInternalTextObjectRes() = default;

CInternalTextObjectRes::~CInternalTextObjectRes() = default;

CString CInternalTextObjectRes::GetInternalTextRTF()
{
    return m_strRtf;
}

BYTE* CInternalTextObjectRes::GetInternalTextTER()
{
    return m_pTer.get();
}

const char* CInternalTextObjectRes::GetInternalRTFLegacyText()
{
    // The pointer leads into m_strRtf itself, so it must not be used after the text changes.
    return m_strRtf.IsEmpty() ? nullptr : m_strRtf.GetString();
}

void CInternalTextObjectRes::SetInternalText(CString rtf)
{
    // Equal RTF is not enough to skip the work while a block is held: m_strRtf is empty after
    // SetInternalTextTER, and setting an empty text must still drop the block.
    if (rtf == m_strRtf && !m_pTer)
        return;
    SetDirty();
    m_pTer.reset();
    m_nTerSize = 0;
    m_strRtf = rtf;
    Update(DIRTY_APPEARANCE);
}

void CInternalTextObjectRes::SetInternalTextTER(const BYTE* pData, int nLength)
{
    SetDirty();
    m_strRtf.Empty();
    m_pTer.reset();
    m_nTerSize = 0;
    // Null data or a length below 1 leaves both forms empty.
    if (pData && nLength > 0) {
        m_pTer.reset(new BYTE[nLength]);
        std::memcpy(m_pTer.get(), pData, nLength);
        m_nTerSize = nLength;
    }
    Update(DIRTY_APPEARANCE);
}

int CInternalTextObjectRes::GetImageFile(int index, int& id, CString& path, CString& hyperlink)
{
    if (index < 0 || index >= GetImageFileCount())
        return 0;
    auto it = m_pictures.begin();
    // The index is a position in ascending id order, not an id: with ids 4 and 9, index 1 gives id
    // 9.
    std::advance(it, index);
    id = it->first;
    path = it->second.pHandle ? it->second.pHandle->GetFilePath() : CString();
    hyperlink = it->second.hyperlink;
    return 1;
}

void CInternalTextObjectRes::DeletePictureHandles()
{
    // Swapping the set out first leaves m_pictures empty during the deletions, so a RemoveChild
    // call made by one of them cannot erase an entry from the map being walked.
    std::map<int, PictureEntry> pictures;
    pictures.swap(m_pictures);
    for (auto& [id, entry] : pictures) {
        if (entry.pHandle) {
            entry.pHandle->ClearOwner();
            entry.pHandle->Delete();
        }
    }
}

int CInternalTextObjectRes::SetImageFileHandles(const int* pIds, const CString* pPaths,
                                                const CString* pHyperlinks, int count)
{
    if (count < 0)
        count = 0;
    // Sets of different size always differ. With equal counts, each id given must be found with
    // the same path and hyperlink, ignoring case; a single mismatch rebuilds the whole set.
    if (count == GetImageFileCount()) {
        if (count == 0)
            return 0;
        bool bSame = true;
        for (int i = 0; i < count && bSame; ++i) {
            const auto it = m_pictures.find(pIds[i]);
            bSame = it != m_pictures.end() && it->second.pHandle
                    && it->second.pHandle->GetFilePath().CompareNoCase(pPaths[i]) == 0
                    && it->second.hyperlink.CompareNoCase(pHyperlinks[i]) == 0;
        }
        if (bSame)
            return 0;
    }

    SetDirty();
    DeletePictureHandles();
    for (int i = 0; i < count; ++i) {
        // Tested before a handle is created, since emplace would refuse the repeated id and leave
        // a new handle that is owned but not listed.
        if (m_pictures.count(pIds[i]))
            continue; // a repeated id keeps its first picture
        CFileHandle* pHandle =
            GetPOM() ? GetPOM()->CreateTypedObject<CFileHandle>("CFileHandle") : nullptr;
        if (!pHandle)
            continue;
        pHandle->SetOwner(this);
        pHandle->SetFilePath(pPaths[i]);
        m_pictures.emplace(pIds[i], PictureEntry{pHandle, pHyperlinks[i]});
    }
    Update(DIRTY_APPEARANCE);
    return 1;
}

int CInternalTextObjectRes::ClearAllImageFileHandles()
{
    if (m_pictures.empty())
        return 0;
    SetDirty();
    DeletePictureHandles();
    Update(DIRTY_APPEARANCE);
    return 1;
}

bool CInternalTextObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    return CObjectRes::GetProperties(properties);
}

CString CInternalTextObjectRes::GetProperty(const CString& id)
{
    return id == "ObjectText" ? m_strRtf : CString();
}

bool CInternalTextObjectRes::UpdateProperty(const CString& id, const CString& value)
{
    if (id == "ObjectText")
        SetInternalText(value);
    return CObjectRes::UpdateProperty(id, value);
}

void CInternalTextObjectRes::DeleteAllChildren()
{
    DeletePictureHandles();
    CObjectRes::DeleteAllChildren();
}

bool CInternalTextObjectRes::RemoveChild(CChild* pChild)
{
    if (!pChild)
        return false;
    if (CObjectRes::RemoveChild(pChild))
        return true;
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
        if (it->second.pHandle == pChild) {
            // Only the entry goes, not the handle. Erasing invalidates the iterator, so the method
            // returns at once instead of continuing the loop.
            m_pictures.erase(it);
            return true;
        }
    }
    return false;
}

bool CInternalTextObjectRes::Save(CStorage* pStorage, bool bDeep)
{
    if (m_pTer) {
        BYTE* pTer = GetInternalTextTER(); // a derived class may renew the block here
        if (pTer && m_nTerSize > 0)
            pStorage->SaveBinary("TerText", pTer, m_nTerSize);
    } else {
        pStorage->Save("ObjectRtfText", m_strRtf);
    }

    int n = 0;
    for (const auto& [id, entry] : m_pictures) {
        if (!pStorage->Save(Key("FileHandlePictureId_%d", n), static_cast<LONG>(id)))
            return false;
        // The handles are saved deep whatever bDeep says.
        if (!pStorage->SaveObjectRef(Key("FileHandle_%d", n), entry.pHandle, true))
            return false;
        pStorage->Save(Key("ImageFileHyperlink_%d", n), entry.hyperlink);
        ++n;
    }
    // Written after the entries, so it matches the number stored; Load uses it to read the keys 0
    // to n - 1.
    if (!pStorage->Save("FileHandleCount", static_cast<LONG>(n)))
        return false;
    return CObjectRes::Save(pStorage, bDeep);
}

bool CInternalTextObjectRes::Load(CStorage* pStorage)
{
    m_strRtf.Empty();
    pStorage->Load("ObjectRtfText", m_strRtf);

    m_pTer.reset();
    m_nTerSize = 0;
    const int nSize = pStorage->LoadBinarySize("TerText");
    if (nSize > 0) {
        std::unique_ptr<BYTE[]> pTer(new (std::nothrow) BYTE[nSize]);
        // The block is taken over only after a complete read; otherwise both the pointer and the
        // size stay cleared.
        if (pTer && pStorage->LoadBinary("TerText", pTer.get(), nSize)) {
            m_pTer = std::move(pTer);
            m_nTerSize = nSize;
        }
    }

    // The handles themselves are objects of the table and are loaded by it.
    m_pictures.clear();
    LONG count = 0;
    if (pStorage->Load("FileHandleCount", count) && count > 0) {
        for (int n = 0; n < count; ++n) {
            LONG id = 0;
            if (!pStorage->Load(Key("FileHandlePictureId_%d", n), id))
                return false;
            auto* pHandle = ndbase::internal::LoadOwnedChild<CFileHandle>(
                pStorage, Key("FileHandle_%d", n), this);
            // A missing id or handle ends the load before the base part is read; the pictures read
            // so far stay in the set.
            if (!pHandle)
                return false;
            CString hyperlink;
            pStorage->Load(Key("ImageFileHyperlink_%d", n), hyperlink);
            m_pictures.emplace(static_cast<int>(id), PictureEntry{pHandle, hyperlink});
        }
    }
    return CObjectRes::Load(pStorage);
}
