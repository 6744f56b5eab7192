#include "EOleDataSource.h"

#include <shellapi.h>

#include <cstring>

BOOL EOleDataSource::OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal)
{
    if (m_pRender)
        return m_pRender->OnRenderGlobalData(lpFormatEtc, phGlobal);
    return COleDataSource::OnRenderGlobalData(lpFormatEtc, phGlobal);
}

BOOL EOleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium)
{
    // A bitmap travels as a GDI object: the render object hands its HBITMAP back in the
    // block's place.
    if (m_pRender && lpFormatEtc && lpStgMedium && (lpFormatEtc->tymed & TYMED_GDI)
        && !(lpFormatEtc->tymed & TYMED_HGLOBAL)) {
        HGLOBAL hHandle = nullptr;
        if (!m_pRender->OnRenderGlobalData(lpFormatEtc, &hHandle) || !hHandle)
            return FALSE;
        lpStgMedium->tymed = TYMED_GDI;
        lpStgMedium->hBitmap = static_cast<HBITMAP>(hHandle);
        lpStgMedium->pUnkForRelease = nullptr;
        return TRUE;
    }
    return COleDataSource::OnRenderData(lpFormatEtc, lpStgMedium);
}

HGLOBAL EOleDataSource::CreateDropFileHandle(LPCSTR path)
{
    if (!path)
        return nullptr;
    // Sized for the path, its NUL and the NUL that ends the list: a long path must not run
    // past the block.
    const size_t length = std::strlen(path);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + length + 2);
    if (!block)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    if (!header) {
        GlobalFree(block);
        return nullptr;
    }
    header->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), path, length);
    GlobalUnlock(block);
    return block;
}
