// The layer's own data objects: over the clipboard, over what another program drags in, and the
// standard enumerator of formats.

#include "Formats.h"

#include <platform/ComObject.h>

#include <algorithm>

namespace platform::dataxfer {

namespace {

// Serves data through COM from a list of format numbers and a callback that makes a handle for one
// format. GetData lets QueryGetData judge the request first and calls the callback only for an
// accepted one. EnumFormatEtc turns the same list into FORMATETC entries and hands them to the
// enumerator, which SHCreateStdEnumFmtEtc also offers for a caller's own array. TymedOfFormat
// picks the medium for all of these, so what is listed, accepted and delivered agrees.
class FormatEnum final : public platform::ComObject<IEnumFORMATETC>
{
public:
    FormatEnum(std::vector<FORMATETC> formats, size_t pos)
        : m_formats(std::move(formats))
        , m_pos(pos)
    {}

    // Copies entries from m_pos on and moves past them. With three formats and m_pos at 2, Next(2)
    // writes one entry, reports 1 and returns S_FALSE. The count may be null only when a single
    // entry is asked for, since S_OK or S_FALSE then tells it.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override
    {
        if (!rgelt || (celt != 1 && !pceltFetched))
            return E_INVALIDARG;
        ULONG n = 0;
        while (n < celt && m_pos < m_formats.size())
            rgelt[n++] = m_formats[m_pos++];
        if (pceltFetched)
            *pceltFetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        // Keeps m_pos at or below the size: from 1 of 3, Skip(2) lands on 3 with S_OK, while
        // Skip(5) reaches 6, is cut to 3 and gives S_FALSE.
        m_pos += celt;
        if (m_pos > m_formats.size()) {
            m_pos = m_formats.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    // The clone has its own list and starts at the current position; afterwards the two advance
    // independently.
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) override
    {
        if (!ppenum)
            return E_POINTER;
        *ppenum = new FormatEnum(m_formats, m_pos);
        return S_OK;
    }

private:
    std::vector<FORMATETC> m_formats;
    size_t m_pos;
};

class FormatDataObject final : public platform::ComObject<IDataObject>
{
public:
    FormatDataObject(std::vector<UINT> formats, std::function<HANDLE(UINT)> get)
        : m_formats(std::move(formats))
        , m_get(std::move(get))
    {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override
    {
        if (!pformatetcIn || !pmedium)
            return E_INVALIDARG;
        const HRESULT hr = QueryGetData(pformatetcIn);
        if (hr != S_OK)
            return hr;
        HANDLE h = m_get(pformatetcIn->cfFormat);
        // A listed format may still have no data when it is asked for.
        if (!h)
            return DV_E_FORMATETC;
        pmedium->tymed = TymedOfFormat(pformatetcIn->cfFormat);
        pmedium->hGlobal = nullptr;
        if (pmedium->tymed == TYMED_GDI)
            pmedium->hBitmap = static_cast<HBITMAP>(h);
        else
            pmedium->hGlobal = static_cast<HGLOBAL>(h);
        // With no releasing object, the receiver frees the handle through ReleaseStgMedium, so the
        // callback must return one that can be given away.
        pmedium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override
    {
        if (!pformatetc)
            return E_INVALIDARG;
        if (std::find(m_formats.begin(), m_formats.end(), pformatetc->cfFormat) == m_formats.end())
            return DV_E_FORMATETC;
        // tymed is a mask: TYMED_HGLOBAL | TYMED_ISTREAM passes for CF_DIB, because one shared bit
        // is enough.
        if (!(pformatetc->tymed & TymedOfFormat(pformatetc->cfFormat)))
            return DV_E_TYMED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override
    {
        if (pOut)
            pOut->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenum) override
    {
        if (!ppenum)
            return E_POINTER;
        // Only reading is listed, in line with SetData, which takes nothing.
        if (dwDirection != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> list;
        for (UINT f : m_formats)
            list.push_back(
                {static_cast<CLIPFORMAT>(f), nullptr, DVASPECT_CONTENT, -1, TymedOfFormat(f)});
        *ppenum = new FormatEnum(std::move(list), 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::vector<UINT> m_formats;
    // Runs once for each accepted GetData; null means no data.
    std::function<HANDLE(UINT)> m_get;
};

} // namespace

IDataObject* NewDataObject(std::vector<UINT> formats, std::function<HANDLE(UINT)> get)
{
    return new FormatDataObject(std::move(formats), std::move(get));
}

DWORD TymedOfFormat(UINT format)
{
    return format == CF_BITMAP ? TYMED_GDI : TYMED_HGLOBAL;
}

} // namespace platform::dataxfer

HRESULT WINAPI SHCreateStdEnumFmtEtc(UINT cfmt, const FORMATETC afmt[],
                                     IEnumFORMATETC** ppenumFormatEtc)
{
    // A null array is allowed with a count of zero and gives an empty enumerator.
    if (!ppenumFormatEtc || (cfmt && !afmt))
        return E_INVALIDARG;
    *ppenumFormatEtc =
        new platform::dataxfer::FormatEnum(std::vector<FORMATETC>(afmt, afmt + cfmt), 0);
    return S_OK;
}
