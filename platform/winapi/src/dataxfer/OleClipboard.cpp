// The clipboard as data objects: an object put with OleSetClipboard renders its formats when a
// window asks for them, and OleGetClipboard reads whatever is there.

#include "ClipboardOwner.h"
#include "Formats.h"

#include <algorithm>
#include <utility>

namespace {

struct OleClipboard
{
    HWND m_window = nullptr;
    IDataObject* m_object = nullptr; // held while it owns the clipboard
};

OleClipboard& State()
{
    static OleClipboard state;
    return state;
}

// The data object's own copy of a format, as the clipboard takes it over.
HANDLE Render(IDataObject* object, UINT format)
{
    FORMATETC fe{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1,
                 platform::dataxfer::TymedOfFormat(format)};
    STGMEDIUM medium{};
    if (!object || object->GetData(&fe, &medium) != S_OK)
        return nullptr;
    HANDLE h = medium.tymed == TYMED_GDI ? static_cast<HANDLE>(medium.hBitmap)
                                         : static_cast<HANDLE>(medium.hGlobal);
    if (medium.tymed != TYMED_GDI && medium.tymed != TYMED_HGLOBAL)
        h = nullptr;
    HANDLE result = h;
    if (medium.pUnkForRelease || !h) {
        result = platform::dataxfer::CopyFormatData(format, h);
        ReleaseStgMedium(&medium);
    }
    return result;
}

LRESULT CALLBACK ClipboardProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    OleClipboard& s = State();
    switch (m) {
    case WM_RENDERFORMAT:
        if (HANDLE data = Render(s.m_object, static_cast<UINT>(w)))
            if (!SetClipboardData(static_cast<UINT>(w), data))
                platform::dataxfer::FreeFormatData(static_cast<UINT>(w), data);
        return 0;
    case WM_RENDERALLFORMATS:
        // Rendering goes through GetClipboardData, so WM_RENDERFORMAT answers each format.
        if (OpenClipboard(h)) {
            if (GetClipboardOwner() == h)
                for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
                    GetClipboardData(f);
            CloseClipboard();
        }
        return 0;
    case WM_DESTROYCLIPBOARD:
        if (IDataObject* object = std::exchange(s.m_object, nullptr))
            object->Release();
        return 0;
    default:
        return DefWindowProcA(h, m, w, l);
    }
}

HWND ClipboardWindow()
{
    OleClipboard& s = State();
    if (s.m_window && IsWindow(s.m_window))
        return s.m_window;
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ClipboardProc;
        wc.lpszClassName = "PlatformOleClipboard";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    s.m_window = CreateWindowExA(0, "PlatformOleClipboard", "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                 nullptr, nullptr, nullptr);
    return s.m_window;
}

std::vector<UINT> FormatsOf(IDataObject* object)
{
    std::vector<UINT> formats;
    IEnumFORMATETC* e = nullptr;
    if (object->EnumFormatEtc(DATADIR_GET, &e) != S_OK || !e)
        return formats;
    FORMATETC fe;
    while (e->Next(1, &fe, nullptr) == S_OK)
        if (std::find(formats.begin(), formats.end(), fe.cfFormat) == formats.end())
            formats.push_back(fe.cfFormat);
    e->Release();
    return formats;
}

} // namespace

HRESULT WINAPI OleSetClipboard(LPDATAOBJECT pDataObj)
{
    HWND window = ClipboardWindow();
    if (!window || !OpenClipboard(window))
        return CLIPBRD_E_CANT_OPEN;
    EmptyClipboard(); // lets the previous object go
    if (pDataObj) {
        pDataObj->AddRef();
        State().m_object = pDataObj;
        for (UINT format : FormatsOf(pDataObj))
            SetClipboardData(format, nullptr);
    }
    return CloseClipboard() ? S_OK : CLIPBRD_E_CANT_CLOSE;
}

HRESULT WINAPI OleGetClipboard(LPDATAOBJECT* ppDataObj)
{
    if (!ppDataObj)
        return E_INVALIDARG;
    std::vector<UINT> formats;
    if (!OpenClipboard(nullptr))
        return CLIPBRD_E_CANT_OPEN;
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
        formats.push_back(f);
    CloseClipboard();
    *ppDataObj = platform::dataxfer::NewDataObject(std::move(formats), [](UINT format) -> HANDLE {
        if (!OpenClipboard(nullptr))
            return nullptr;
        HANDLE copy = platform::dataxfer::CopyFormatData(format, GetClipboardData(format));
        CloseClipboard();
        return copy;
    });
    return S_OK;
}

HRESULT WINAPI OleFlushClipboard()
{
    OleClipboard& s = State();
    if (!s.m_object)
        return S_OK;
    if (!OpenClipboard(s.m_window)) // the rendering below needs it free
        return CLIPBRD_E_CANT_OPEN;
    CloseClipboard();
    platform::dataxfer::ReleaseClipboardOwner(s.m_window);
    if (IDataObject* object = std::exchange(s.m_object, nullptr))
        object->Release();
    return S_OK;
}

HRESULT WINAPI OleIsCurrentClipboard(LPDATAOBJECT pDataObj)
{
    return pDataObj && pDataObj == State().m_object ? S_OK : S_FALSE;
}
