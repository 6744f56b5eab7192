/*
 * Keeps the display size of an attached movie and opens the movie in Internet Explorer. Width and
 * height are edited as text, held as ints and stored as LONG values, while the path and the name
 * are inherited. The preview is a fixed icon, not a picture of the movie, and is kept in
 * m_pPreview for later calls.
 */
#include "FlashObjectRes.h"

#include "PropertyIds.h"
#include "internal/DocumentShell.h"
#include "internal/LibraryStrings.h"
#include "internal/Previews.h"

#include <Vault/Storage.h>

#include <cstdlib>

CFlashObjectRes::CFlashObjectRes() = default;

CFlashObjectRes::~CFlashObjectRes() = default;

void CFlashObjectRes::Execute()
{
    // The movie's path is passed as the browser's argument, so the choice of program does not
    // depend on the file type.
    ndbase::internal::ShellExecuteInDocument(*this, "iexplore.exe", GetPath());
}

bool CFlashObjectRes::GetProperties(CString& properties)
{
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_NAME, GetText(), 0, 255, 0);
    properties +=
        ConvertToBrowseTag(PROP_TAB_GENERAL, PROP_PATH, GetPath(),
                           ndbase::internal::LibraryString(ndbase::internal::IDS_FILTER_FLASH));
    return CObjectRes::GetProperties(properties);
}

CString CFlashObjectRes::GetEvaluatedName()
{
    return ndbase::internal::FileNameOfPath(GetPath());
}

Gdiplus::Bitmap* CFlashObjectRes::GetPreview(Gdiplus::Size size)
{
    if (Gdiplus::Bitmap* pCached = m_pPreview)
        return pCached;
    if (Gdiplus::Bitmap* pPreview = ndbase::internal::IconPreview("FlashIcon.jpg", size)) {
        m_pPreview = pPreview;
        return pPreview;
    }
    return CObjectRes::GetPreview(size);
}

CString CFlashObjectRes::GetProperty(const CString& id)
{
    CString text;
    if (id == "Width")
        text.Format("%d", m_nWidth);
    else if (id == "Height")
        text.Format("%d", m_nHeight);
    return text;
}

bool CFlashObjectRes::UpdateProperty(const CString& id, const CString& value)
{
    // Points at the member the id names, or is null for another id, and then only the base class
    // acts. With a stored width of 300, the value 640 replaces it and marks the object dirty;
    // sending 640 again changes nothing.
    int* pSize = id == "Width" ? &m_nWidth : id == "Height" ? &m_nHeight : nullptr;
    const int number = std::atoi(value.GetString());
    if (pSize && *pSize != number) {
        SetDirty();
        *pSize = number;
        Update(DIRTY_APPEARANCE);
    }
    return CObjectRes::UpdateProperty(id, value);
}

bool CFlashObjectRes::Save(CStorage* pStorage, bool bDeep)
{
    bool bOk = pStorage->Save("FlashWidth", static_cast<LONG>(m_nWidth));
    bOk = pStorage->Save("FlashHeight", static_cast<LONG>(m_nHeight)) && bOk;
    return CObjectRes::Save(pStorage, bDeep) && bOk;
}

bool CFlashObjectRes::Load(CStorage* pStorage)
{
    // The locals start from the same 300 by 150 as the member initializers, so a new default has
    // to be set in both places.
    LONG width = 300;
    LONG height = 150;
    pStorage->Load("FlashWidth", width);
    pStorage->Load("FlashHeight", height);
    m_nWidth = width;
    m_nHeight = height;
    return CObjectRes::Load(pStorage);
}
