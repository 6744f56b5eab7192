// Static OLE objects, memory lock bytes and storages: what carries a bitmap into the rich-edit
// control as an embedded picture.

#include <objidl.h>
#include <ole2.h>
#include <oleidl.h>
#include <windows.h>

#include <platform/ComObject.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr HRESULT kFormatNotOffered = static_cast<HRESULT>(0x80040064); // DV_E_FORMATETC
constexpr DWORD kStorageType = 1;                                       // STGTY_STORAGE

/// A copy of a bitmap as a 32-bit DIB section; null when hbm is no bitmap.
HBITMAP CopyBitmap(HBITMAP hbm)
{
    // GetObjectA fills bm only for a real bitmap, so a stale handle or one of another kind ends
    // here, before any device context is made.
    BITMAP bm{};
    if (!hbm || GetObjectA(hbm, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for a top-down section, whose first row in memory is the top of the
    // picture.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HBITMAP copy = CreateDIBSection(to, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
    if (copy) {
        HGDIOBJ oldFrom = SelectObject(from, hbm);
        HGDIOBJ oldTo = SelectObject(to, copy);
        BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
        // The old objects go back in before the contexts are deleted; a bitmap still selected into
        // a context cannot be deleted by whoever owns it.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

// Growable byte store behind ILockBytes. The content of the global is copied into m_bytes once, in
// the constructor; reads, writes and size changes then work on that vector alone, and the handle
// is kept only so that the destructor can free it.
class LockBytes final : public platform::ComObject<ILockBytes>
{
public:
    LockBytes(HGLOBAL hGlobal, bool deleteOnRelease)
        : m_global(hGlobal)
        , m_deleteOnRelease(deleteOnRelease)
    {
        if (hGlobal) {
            const auto* p = static_cast<const BYTE*>(GlobalLock(hGlobal));
            if (p)
                m_bytes.assign(p, p + GlobalSize(hGlobal));
            GlobalUnlock(hGlobal);
        }
    }

    HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb,
                                     ULONG* pcbRead) override
    {
        // Clamping the offset first keeps the subtraction below from going under zero. With 10
        // bytes held, reading 5 at offset 8 gives at = 8 and n = 2; at offset 20 it gives at = 10
        // and n = 0. A short or empty read still returns S_OK, so callers must look at pcbRead.
        const ULONGLONG at = std::min<ULONGLONG>(offset.QuadPart, m_bytes.size());
        const ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, m_bytes.size() - at));
        if (n)
            std::memcpy(pv, m_bytes.data() + at, n);
        if (pcbRead)
            *pcbRead = n;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb,
                                      ULONG* pcbWritten) override
    {
        const ULONGLONG end = offset.QuadPart + cb;
        if (end > (ULONGLONG{1} << 31))
            return STG_E_MEDIUMFULL;
        // Writing past the end grows the store, and the gap is filled with zeros: with 4 bytes
        // held, writing 2 at offset 10 makes 12 bytes, of which 4 to 9 are zero. A write inside
        // the store leaves its size alone.
        if (end > m_bytes.size())
            m_bytes.resize(static_cast<size_t>(end));
        if (cb)
            std::memcpy(m_bytes.data() + offset.QuadPart, pv, cb);
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) override
    {
        // Exactly 2 GiB is still accepted. The check comes before the resize, so a refused size
        // leaves the content as it was; shrinking drops the tail and growing adds zeros.
        if (cb.QuadPart > (ULONGLONG{1} << 31))
            return STG_E_MEDIUMFULL;
        m_bytes.resize(static_cast<size_t>(cb.QuadPart));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        // Region locks are refused, which agrees with Stat: it leaves grfLocksSupported at zero.
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
            return E_POINTER;
        *pstatstg = STATSTG{};
        // The rest of the cleared structure stays zero, including the name pointer, so the caller
        // has no string to free whatever flag it passed.
        pstatstg->type = 3; // STGTY_LOCKBYTES
        pstatstg->cbSize.QuadPart = m_bytes.size();
        return S_OK;
    }

private:
    // Private, so the object's life ends through its reference count and not through a direct
    // delete. The global is freed only if the creator asked for that.
    ~LockBytes() override
    {
        if (m_global && m_deleteOnRelease)
            GlobalFree(m_global);
    }

    HGLOBAL m_global;
    bool m_deleteOnRelease;
    std::vector<BYTE> m_bytes;
};

// A storage that holds no elements: it remembers a class ID and state bits, and refuses streams,
// substorages and their enumeration. It keeps a reference to its lock bytes for as long as it
// lives but neither reads nor writes them, so the class and the state exist in memory only.
class Storage final : public platform::ComObject<IStorage>
{
public:
    explicit Storage(ILockBytes* bytes)
        : m_bytes(bytes)
    {
        m_bytes->AddRef();
    }

    HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR*, DWORD, DWORD, DWORD,
                                           IStream** ppstm) override
    {
        // The out pointer is cleared even on refusal, here and in the similar methods below, so a
        // caller that ignores the result does not use a stale pointer.
        if (ppstm)
            *ppstm = nullptr;
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR*, void*, DWORD, DWORD,
                                         IStream** ppstm) override
    {
        if (ppstm)
            *ppstm = nullptr;
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD,
                                            IStorage** ppstg) override
    {
        if (ppstg)
            *ppstg = nullptr;
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD,
                                          IStorage** ppstg) override
    {
        if (ppstg)
            *ppstg = nullptr;
        return STG_E_INVALIDFUNCTION;
    }
    // With no elements to copy, the class ID is what gets passed on; the exclusion lists are
    // ignored and the state bits stay behind.
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD, const IID*, SNB, IStorage* dest) override
    {
        return dest ? dest->SetClass(m_class) : E_POINTER;
    }
    HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*,
                                            DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    // Nothing waits for a commit, since SetClass and SetStateBits take effect at once.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum) override
    {
        if (ppenum)
            *ppenum = nullptr;
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR*) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR*, const OLECHAR*) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*,
                                              const FILETIME*) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override
    {
        m_class = clsid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD bits, DWORD mask) override
    {
        // Only the bits in mask change. State 0101 with bits 0010 and mask 0011 keeps 0100 from
        // the old state, takes 0010 from the new bits and ends as 0110.
        m_state = (m_state & ~mask) | (bits & mask);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
            return E_POINTER;
        *pstatstg = STATSTG{};
        pstatstg->type = kStorageType;
        pstatstg->clsid = m_class;
        pstatstg->grfStateBits = m_state;
        return S_OK;
    }

private:
    ~Storage() { m_bytes->Release(); }

    // Must not be null, as the constructor and the destructor use it unchecked;
    // StgCreateDocfileOnILockBytes refuses null before it creates a storage.
    ILockBytes* m_bytes;
    CLSID m_class = CLSID_NULL;
    DWORD m_state = 0;
};

/// A picture that cannot be edited: it keeps its own copy of the bitmap it was made from.
class StaticPicture final : public platform::ComObject<IOleObject, IDataObject>
{
public:
    // Takes ownership of the bitmap, which the destructor deletes, so the caller must pass a
    // handle that nothing else will delete.
    explicit StaticPicture(HBITMAP bitmap)
        : m_bitmap(bitmap)
    {}

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override
    {
        // The new site is referenced before the old one is released; if both are the same object,
        // the other order could destroy it in between. A null site simply detaches the picture.
        if (site)
            site->AddRef();
        if (m_site)
            m_site->Release();
        m_site = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override
    {
        if (!site)
            return E_POINTER;
        *site = m_site;
        // The caller receives its own reference and must release it. Without a site the answer is
        // null, still with S_OK.
        if (m_site)
            m_site->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(const OLECHAR*, const OLECHAR*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        if (ppmk)
            *ppmk = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    // The picture is its own data source, so this hands out another reference to the same object,
    // not a snapshot.
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override
    {
        if (!data)
            return E_POINTER;
        *data = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG, tagMSG*, IOleClientSite*, LONG, HWND, LPCRECT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override
    {
        if (verbs)
            *verbs = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    // The same class ID that OleCreateStaticFromData writes into the storage, so object and
    // storage agree.
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_StaticDib;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR* type) override
    {
        if (type)
            *type = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    // At 96 pixels to the inch, 96 pixels give 2540 and 100 pixels give 2645, the fraction being
    // cut off. The LL constant makes the product 64-bit; in 32 bits it would overflow from about
    // 845,000 pixels. The aspect asked for makes no difference.
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL* size) override
    {
        BITMAP bm{};
        if (!size || GetObjectA(m_bitmap, sizeof bm, &bm) == 0)
            return E_FAIL;
        // HIMETRIC: hundredths of a millimetre, at 96 pixels to the inch.
        size->cx = static_cast<LONG>(bm.bmWidth * 2540LL / 96);
        size->cy = static_cast<LONG>(bm.bmHeight * 2540LL / 96);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD* connection) override
    {
        if (connection)
            *connection = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override
    {
        if (advise)
            *advise = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override
    {
        if (!status)
            return E_POINTER;
        *status = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(tagLOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        if (QueryGetData(format) != S_OK)
            return kFormatNotOffered;
        // Each call makes a fresh copy that belongs to the receiver. With pUnkForRelease null,
        // ReleaseStgMedium deletes that copy and the picture's own bitmap is unaffected.
        HBITMAP copy = CopyBitmap(m_bitmap);
        if (!copy)
            return E_OUTOFMEMORY;
        medium->tymed = TYMED_GDI;
        medium->hBitmap = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        if (!format)
            return E_POINTER;
        // tymed is a set of flags, so a request that allows TYMED_GDI among other media is
        // accepted. Aspect and index are not looked at.
        return format->cfFormat == CF_BITMAP && (format->tymed & TYMED_GDI) ? S_OK
                                                                            : kFormatNotOffered;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** e) override
    {
        if (e)
            *e = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** e) override
    {
        if (e)
            *e = nullptr;
        return E_NOTIMPL;
    }

private:
    ~StaticPicture()
    {
        if (m_site)
            m_site->Release();
        DeleteObject(m_bitmap);
    }

    HBITMAP m_bitmap;
    IOleClientSite* m_site = nullptr;
};

} // namespace

// Frees what a medium carries and then clears it, so a second call on the same structure finds no
// releaser and no medium type, and does nothing.
void WINAPI ReleaseStgMedium(LPSTGMEDIUM pmedium)
{
    if (!pmedium)
        return;
    // A releaser means that the provider looks after the content; freeing the handle here as well
    // could free it twice.
    if (pmedium->pUnkForRelease) {
        pmedium->pUnkForRelease->Release();
    } else {
        switch (pmedium->tymed) {
        case TYMED_GDI:
            if (pmedium->hBitmap)
                DeleteObject(pmedium->hBitmap);
            break;
        case TYMED_HGLOBAL:
            if (pmedium->hGlobal)
                GlobalFree(pmedium->hGlobal);
            break;
        case TYMED_ISTREAM:
            if (pmedium->pstm)
                pmedium->pstm->Release();
            break;
        case TYMED_ISTORAGE:
            if (pmedium->pstg)
                pmedium->pstg->Release();
            break;
        default:
            break;
        }
    }
    *pmedium = STGMEDIUM{};
}

// A null hGlobal gives an empty store. Any nonzero fDeleteOnRelease leaves the freeing of the
// global to the new object, so the caller must not free it too.
HRESULT WINAPI CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease,
                                         LPLOCKBYTES* pplkbyt)
{
    if (!pplkbyt)
        return E_POINTER;
    *pplkbyt = new LockBytes(hGlobal, fDeleteOnRelease != FALSE);
    return S_OK;
}

// The mode is ignored. The storage takes its own reference to plkbyt, so the caller may release
// its own afterwards.
HRESULT WINAPI StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD, DWORD, IStorage** ppstgOpen)
{
    if (!ppstgOpen)
        return E_POINTER;
    *ppstgOpen = nullptr;
    if (!plkbyt)
        return E_INVALIDARG;
    *ppstgOpen = new Storage(plkbyt);
    return S_OK;
}

// Asks the source for a bitmap, copies it and wraps the copy in a StaticPicture, which no longer
// depends on the source. The caller's format replaces the default one, but it must still be a
// bitmap on a GDI medium; this is checked before the source is asked.
HRESULT WINAPI OleCreateStaticFromData(IDataObject* pSrcDataObj, REFIID iid, DWORD,
                                       FORMATETC* pFormatEtc, IOleClientSite* pClientSite,
                                       IStorage* pStg, void** ppvObj)
{
    if (!ppvObj)
        return E_POINTER;
    *ppvObj = nullptr;
    if (!pSrcDataObj)
        return E_INVALIDARG;
    FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    if (pFormatEtc)
        format = *pFormatEtc;
    if (format.cfFormat != CF_BITMAP || !(format.tymed & TYMED_GDI))
        return kFormatNotOffered;
    STGMEDIUM medium{};
    const HRESULT hr = pSrcDataObj->GetData(&format, &medium);
    if (FAILED(hr))
        return hr;
    // The copy has to come before the release below, which may destroy the source bitmap. A source
    // that answers with some other medium gives null here and is reported as a format not offered,
    // after its medium has had the same release.
    HBITMAP copy = medium.tymed == TYMED_GDI ? CopyBitmap(medium.hBitmap) : nullptr;
    // Data objects commonly hand out the bitmap they keep and delete it themselves, so only a
    // medium with its own releaser is released here; the bitmap itself is copied, never deleted.
    if (medium.pUnkForRelease)
        ReleaseStgMedium(&medium);
    if (!copy)
        return kFormatNotOffered;
    // From here the picture owns the copy, so no later path deletes it separately.
    auto* picture = new StaticPicture(copy);
    picture->SetClientSite(pClientSite);
    if (pStg)
        pStg->SetClass(CLSID_StaticDib);
    // QueryInterface adds the caller's reference and the Release below drops the one from
    // creation. If the interface is not supported, that Release is the last one and takes the
    // picture, its bitmap and its hold on the site with it.
    const HRESULT result = picture->QueryInterface(iid, ppvObj);
    picture->Release();
    return result;
}

// Only checks the pointer; the contained flag is not recorded anywhere.
HRESULT WINAPI OleSetContainedObject(IUnknown* pUnknown, BOOL)
{
    return pUnknown ? S_OK : E_INVALIDARG;
}
