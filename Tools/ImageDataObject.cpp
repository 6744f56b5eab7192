#include "ImageDataObject.h"

#include <afx.h>
#include <ole2.h>

HRESULT STDMETHODCALLTYPE CImageDataObject::QueryInterface(REFIID iid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
        *ppvObject = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CImageDataObject::AddRef()
{
    return ++m_ulRefCnt;
}

ULONG STDMETHODCALLTYPE CImageDataObject::Release()
{
    if (--m_ulRefCnt != 0)
        return m_ulRefCnt;
    if (m_bRelease)
        ::ReleaseStgMedium(&m_stgmed);
    delete this;
    return 0;
}

HRESULT STDMETHODCALLTYPE CImageDataObject::GetData(FORMATETC*, STGMEDIUM* pmedium)
{
    if (!pmedium)
        return E_POINTER;
    // Whatever is asked for, the picture is what there is; the receiver copies it.
    pmedium->tymed = TYMED_GDI;
    pmedium->hBitmap = m_stgmed.hBitmap;
    pmedium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CImageDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium,
                                                    BOOL fRelease)
{
    if (!pformatetc || !pmedium)
        return E_POINTER;
    m_format = *pformatetc;
    m_stgmed = *pmedium;
    m_bRelease = fRelease;
    return S_OK;
}

void CImageDataObject::SetBitmap(HBITMAP hBitmap)
{
    STGMEDIUM stgm{};
    stgm.tymed = TYMED_GDI;
    stgm.hBitmap = hBitmap;
    stgm.pUnkForRelease = nullptr;
    FORMATETC fm{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    SetData(&fm, &stgm, TRUE);
}

IOleObject* CImageDataObject::GetOleObject(IOleClientSite* pOleClientSite, IStorage* pStorage)
{
    IOleObject* pOleObject = nullptr;
    const HRESULT hr =
        ::OleCreateStaticFromData(this, IID_IOleObject, OLERENDER_FORMAT, &m_format, pOleClientSite,
                                  pStorage, reinterpret_cast<void**>(&pOleObject));
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return pOleObject;
}

namespace {

// Releases what the insertion made, on every path.
template <class T> struct Held
{
    T* p = nullptr;
    ~Held()
    {
        if (p)
            p->Release();
    }
};

void Check(HRESULT hr)
{
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

} // namespace

void CImageDataObject::InsertBitmap(IRichEditOle* pRichEditOle, HBITMAP hBitmap)
{
    ::CoInitialize(nullptr);
    auto* pods = new CImageDataObject;
    Held<IDataObject> dataObject;
    pods->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&dataObject.p));
    // From here the bitmap is the data object's: a failure below frees it with the object.
    pods->SetBitmap(hBitmap);
    if (!pRichEditOle)
        AfxThrowOleException(E_POINTER);

    Held<IOleClientSite> site;
    Check(pRichEditOle->GetClientSite(&site.p));
    Held<ILockBytes> lockBytes;
    Check(::CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes.p));
    Held<IStorage> storage;
    Check(::StgCreateDocfileOnILockBytes(
        lockBytes.p, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, &storage.p));
    Held<IOleObject> oleObject;
    oleObject.p = pods->GetOleObject(site.p, storage.p);
    Check(::OleSetContainedObject(oleObject.p, TRUE));

    REOBJECT reobject{};
    reobject.cbStruct = sizeof reobject;
    Check(oleObject.p->GetUserClassID(&reobject.clsid));
    reobject.cp = REO_CP_SELECTION;
    reobject.dvaspect = DVASPECT_CONTENT;
    reobject.poleobj = oleObject.p;
    reobject.polesite = site.p;
    reobject.pstg = storage.p;
    Check(pRichEditOle->InsertObject(&reobject));
}
