#include <afxdisp.h>
#include <afxole.h>

#include <cstring>
#include <memory>

namespace {

thread_local std::unique_ptr<COleMessageFilter> t_pOleMessageFilter;

} // namespace

BOOL AFXAPI AfxOleInit()
{
    if (!t_pOleMessageFilter)
        t_pOleMessageFilter = std::make_unique<COleMessageFilter>();
    return TRUE;
}

COleMessageFilter* AFXAPI AfxOleGetMessageFilter()
{
    return t_pOleMessageFilter.get();
}

void AFXAPI AfxEnableControlContainer() {}

COleDataObject::~COleDataObject()
{
    Release();
}

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach()
{
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    return std::exchange(m_lpDataObject, nullptr);
}

void COleDataObject::Release()
{
    LPDATAOBJECT object = Detach();
    if (object && m_bAutoRelease)
        object->Release();
}

BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT object = nullptr;
    if (OleGetClipboard(&object) != S_OK)
        return FALSE;
    Attach(object, TRUE);
    return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef)
{
    if (m_lpDataObject && bAddRef)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

void COleDataObject::BeginEnumFormats()
{
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject)
        m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc)
{
    if (!m_lpEnumerator || !lpFormatEtc)
        return FALSE;
    return m_lpEnumerator->Next(1, lpFormatEtc, nullptr) == S_OK;
}

namespace {

FORMATETC Wanted(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed)
{
    if (lpFormatEtc) {
        FORMATETC fe = *lpFormatEtc;
        fe.cfFormat = cfFormat;
        return fe;
    }
    return {cfFormat, nullptr, DVASPECT_CONTENT, -1, tymed};
}

const DWORD kAnyTymed = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI
                        | TYMED_MFPICT | TYMED_ENHMF;

} // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC fe = Wanted(cfFormat, lpFormatEtc, kAnyTymed);
    return m_lpDataObject->QueryGetData(&fe) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject || !lpStgMedium)
        return FALSE;
    FORMATETC fe = Wanted(cfFormat, lpFormatEtc, kAnyTymed);
    return m_lpDataObject->GetData(&fe, lpStgMedium) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject)
        return nullptr;
    FORMATETC fe = Wanted(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    fe.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium{};
    if (m_lpDataObject->GetData(&fe, &medium) != S_OK)
        return nullptr;
    if (medium.tymed != TYMED_HGLOBAL) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    if (!medium.pUnkForRelease)
        return medium.hGlobal;
    // The block belongs to the object: the caller gets a copy it may free.
    HGLOBAL copy = nullptr;
    const SIZE_T size = GlobalSize(medium.hGlobal);
    if (const void* p = GlobalLock(medium.hGlobal)) {
        copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
        if (copy) {
            std::memcpy(GlobalLock(copy), p, size);
            GlobalUnlock(copy);
        }
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return copy;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    HGLOBAL block = GetGlobalData(cfFormat, lpFormatEtc);
    if (!block)
        return nullptr;
    auto* file = new CMemFile;
    const SIZE_T size = GlobalSize(block);
    if (const void* p = GlobalLock(block)) {
        file->Write(p, static_cast<UINT>(size));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    file->SeekToBegin();
    return file;
}
