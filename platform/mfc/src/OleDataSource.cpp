#include <afxole.h>

#include <platform/Failure.h>

#include <atomic>
#include <cstring>

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {

COleDataSource* g_clipboardSource = nullptr;

HGLOBAL CopyGlobal(HGLOBAL h)
{
    const SIZE_T size = GlobalSize(h);
    const void* p = GlobalLock(h);
    if (!p)
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (copy) {
        std::memcpy(GlobalLock(copy), p, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(h);
    return copy;
}

// A medium of the caller's with the same content, or FALSE for a kind the source cannot copy.
BOOL CopyMedium(const STGMEDIUM& from, STGMEDIUM* to)
{
    *to = {};
    to->tymed = from.tymed;
    switch (from.tymed) {
    case TYMED_HGLOBAL:
        to->hGlobal = CopyGlobal(from.hGlobal);
        return to->hGlobal != nullptr;
    case TYMED_GDI: {
        BITMAP bm{};
        if (!GetObjectA(from.hBitmap, sizeof bm, &bm))
            return FALSE;
        HDC screen = GetDC(nullptr);
        HBITMAP copy = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
        HDC src = CreateCompatibleDC(screen);
        HDC dst = CreateCompatibleDC(screen);
        HGDIOBJ oldSrc = SelectObject(src, from.hBitmap);
        HGDIOBJ oldDst = SelectObject(dst, copy);
        BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        SelectObject(src, oldSrc);
        SelectObject(dst, oldDst);
        DeleteDC(src);
        DeleteDC(dst);
        ReleaseDC(nullptr, screen);
        to->hBitmap = copy;
        return copy != nullptr;
    }
    case TYMED_ISTREAM:
    case TYMED_ISTORAGE:
        to->pstm = from.pstm;
        if (to->pstm)
            to->pstm->AddRef();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

class COleDataSource::XDataObject final : public IDataObject
{
public:
    explicit XDataObject(COleDataSource* pOwner)
        : m_pOwner(pOwner)
    {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->InternalRelease(); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pfe, STGMEDIUM* pmedium) override
    {
        if (!pfe || !pmedium)
            return E_INVALIDARG;
        Entry* e = m_pOwner->Find(*pfe);
        if (!e)
            return DV_E_FORMATETC;
        *pmedium = {};
        if (e->m_medium.tymed != TYMED_NULL)
            return CopyMedium(e->m_medium, pmedium) ? S_OK : DV_E_TYMED;
        FORMATETC fe = *pfe;
        fe.tymed &= e->m_fe.tymed;
        try {
            if (!m_pOwner->OnRenderData(&fe, pmedium)) {
                *pmedium = {};
                return DV_E_FORMATETC;
            }
        } catch (...) {
            platform::ReportFailure("COleDataSource::OnRenderData");
            return E_UNEXPECTED; // no exception leaves the interface
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pfe) override
    {
        if (!pfe)
            return E_INVALIDARG;
        return m_pOwner->Find(*pfe) ? S_OK : DV_E_FORMATETC;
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
        if (dwDirection != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> list;
        for (const Entry& e : m_pOwner->m_entries)
            list.push_back(e.m_fe);
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), ppenum);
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
    COleDataSource* m_pOwner;
};

COleDataSource::COleDataSource()
    : m_pDataObject(new XDataObject(this))
{}

COleDataSource::~COleDataSource()
{
    if (g_clipboardSource == this)
        g_clipboardSource = nullptr;
    Empty();
    delete m_pDataObject;
}

COleDataSource::Entry* COleDataSource::Find(const FORMATETC& fe)
{
    for (Entry& e : m_entries)
        if (e.m_fe.cfFormat == fe.cfFormat && (e.m_fe.tymed & fe.tymed)
            && (fe.dwAspect == 0 || e.m_fe.dwAspect == fe.dwAspect))
            return &e;
    return nullptr;
}

void COleDataSource::Add(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc, DWORD tymed,
                         const STGMEDIUM* pMedium)
{
    FORMATETC fe =
        lpFormatEtc ? *lpFormatEtc : FORMATETC{cfFormat, nullptr, DVASPECT_CONTENT, -1, tymed};
    fe.cfFormat = cfFormat;
    STGMEDIUM medium{};
    if (pMedium)
        medium = *pMedium;
    for (Entry& e : m_entries) {
        if (e.m_fe.cfFormat == cfFormat && e.m_fe.tymed == fe.tymed) {
            ReleaseStgMedium(&e.m_medium); // a newer copy of the same data replaces it
            e = {fe, medium};
            return;
        }
    }
    m_entries.push_back({fe, medium});
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = hGlobal;
    Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL, &medium);
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium,
                               LPFORMATETC lpFormatEtc)
{
    if (!lpStgMedium)
        return;
    Add(cfFormat, lpFormatEtc, lpStgMedium->tymed, lpStgMedium);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL, nullptr);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    Add(cfFormat, lpFormatEtc, TYMED_HGLOBAL | TYMED_ISTREAM, nullptr);
}

void COleDataSource::Empty()
{
    for (Entry& e : m_entries)
        ReleaseStgMedium(&e.m_medium);
    m_entries.clear();
}

LPDATAOBJECT COleDataSource::GetIDataObject(BOOL bAddRef)
{
    if (bAddRef)
        InternalAddRef();
    return m_pDataObject;
}

DWORD COleDataSource::InternalAddRef()
{
    return ++m_dwRef;
}

DWORD COleDataSource::InternalRelease()
{
    const DWORD left = --m_dwRef;
    if (left == 0)
        delete this;
    return left;
}

BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium)
{
    if (!lpFormatEtc || !lpStgMedium || !(lpFormatEtc->tymed & TYMED_HGLOBAL))
        return FALSE;
    HGLOBAL block = nullptr;
    if (OnRenderGlobalData(lpFormatEtc, &block) && block) {
        lpStgMedium->tymed = TYMED_HGLOBAL;
        lpStgMedium->hGlobal = block;
        lpStgMedium->pUnkForRelease = nullptr;
        return TRUE;
    }
    CMemFile file;
    if (!OnRenderFileData(lpFormatEtc, &file))
        return FALSE;
    const auto size = static_cast<UINT>(file.GetLength());
    block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!block)
        return FALSE;
    file.SeekToBegin();
    file.Read(GlobalLock(block), size);
    GlobalUnlock(block);
    lpStgMedium->tymed = TYMED_HGLOBAL;
    lpStgMedium->hGlobal = block;
    lpStgMedium->pUnkForRelease = nullptr;
    return TRUE;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*)
{
    return FALSE;
}

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*)
{
    return FALSE;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag,
                                      COleDropSource* pDropSource)
{
    COleDropSource fallback;
    COleDropSource* source = pDropSource ? pDropSource : &fallback;
    // An empty rectangle (none given: the cursor's point) grows by the least distance of a drag;
    // an all-zero one begins the drag at once.
    bool waitForStart = true;
    if (lpRectStartDrag) {
        source->m_rectStartDrag = *lpRectStartDrag;
        waitForStart = !source->m_rectStartDrag.IsRectNull();
    } else {
        POINT pt;
        GetCursorPos(&pt);
        source->m_rectStartDrag.SetRect(pt.x, pt.y, pt.x, pt.y);
    }
    if (waitForStart && source->m_rectStartDrag.IsRectEmpty())
        source->m_rectStartDrag.InflateRect(DD_DEFDRAGMINDIST, DD_DEFDRAGMINDIST);
    source->m_bDragStarted = FALSE;
    source->m_dwButtonDrop =
        GetKeyState(VK_RBUTTON) < 0 && GetKeyState(VK_LBUTTON) >= 0 ? MK_RBUTTON : MK_LBUTTON;
    source->m_dwButtonCancel = source->m_dwButtonDrop == MK_LBUTTON ? MK_RBUTTON : MK_LBUTTON;
    HWND hwnd = GetCapture();
    if (!hwnd)
        hwnd = GetFocus();
    if (!hwnd)
        hwnd = GetActiveWindow();
    if (waitForStart && !source->OnBeginDrag(CWnd::FromHandle(hwnd)))
        return DROPEFFECT_NONE;
    source->m_bDragStarted = TRUE;
    DWORD effect = DROPEFFECT_NONE;
    InternalAddRef(); // the drag must not end the source's life
    const HRESULT hr = ::DoDragDrop(m_pDataObject, source->GetIDropSource(), dwEffects, &effect);
    InternalRelease();
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

void COleDataSource::SetClipboard()
{
    if (OleSetClipboard(m_pDataObject) != S_OK)
        return;
    g_clipboardSource = this;
    InternalRelease(); // the clipboard holds the source now
}

void PASCAL COleDataSource::FlushClipboard()
{
    OleFlushClipboard();
}

COleDataSource* PASCAL COleDataSource::GetClipboardOwner()
{
    COleDataSource* source = g_clipboardSource;
    if (source && OleIsCurrentClipboard(source->m_pDataObject) == S_OK)
        return source;
    return nullptr;
}
