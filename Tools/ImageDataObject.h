#pragma once

#include <objidl.h>
#include <oleidl.h>
#include <richole.h>
#include <tools_export.h>

/// The smallest data object that carries a bitmap into a rich-edit control as a static picture.
/// It owns the bitmap it stores and deletes it when its last reference goes.
class TOOLS_EXPORT CImageDataObject : public IDataObject
{
public:
    CImageDataObject() = default;
    CImageDataObject(const CImageDataObject&) = default;
    CImageDataObject& operator=(const CImageDataObject&) = default;
    virtual ~CImageDataObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium,
                                      BOOL fRelease) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    /// Stores the bitmap as CF_BITMAP on a GDI medium, owned from now on.
    void SetBitmap(HBITMAP hBitmap);
    /// A static OLE object of the stored picture; throws the framework's OLE exception.
    IOleObject* GetOleObject(IOleClientSite* pOleClientSite, IStorage* pStorage);
    /// Inserts the bitmap at the control's selection; the bitmap belongs to the inserted
    /// object from then on. Throws the framework's OLE exception when a step fails.
    static void InsertBitmap(IRichEditOle* pRichEditOle, HBITMAP hBitmap);

private:
    ULONG m_ulRefCnt = 0;
    BOOL m_bRelease = FALSE;
    STGMEDIUM m_stgmed{};
    FORMATETC m_format{};
};
