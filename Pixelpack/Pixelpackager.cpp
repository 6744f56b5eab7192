#include "Pixelpackager.h"

#include <Tools/BitmapEx.h>

#include <afxwinapp.h>

#include <memory>

CPixelpackager* CPixelpackager::m_pInstance = nullptr;

CPixelpackager::~CPixelpackager()
{
    for (auto& [key, bitmap] : m_bitmaps)
        delete bitmap;
    for (auto& [key, bitmap] : m_cBitmaps)
        delete bitmap;
    m_bitmaps.clear();
    m_cBitmaps.clear();
    // A later GetInstance makes a fresh cache instead of handing out this deleted one.
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

CPixelpackager* CPixelpackager::GetInstance()
{
    if (!m_pInstance)
        m_pInstance = new CPixelpackager;
    return m_pInstance;
}

CString CPixelpackager::KeyOf(UINT id)
{
    CString key;
    key.Format("%d", id);
    return key;
}

BitmapEx* CPixelpackager::GetBitmap(UINT id)
{
    CString key = KeyOf(id);
    if (BitmapEx* cached = GetResource(&key))
        return cached;
    return LoadBitmapA(id);
}

BitmapEx* CPixelpackager::GetIconAsBitmap(UINT id)
{
    CString key = KeyOf(id);
    if (BitmapEx* cached = GetResource(&key))
        return cached;
    return LoadIconAsBitmap(id);
}

BitmapEx* CPixelpackager::GetBitmap(CString key)
{
    return GetResource(&key);
}

CBitmap* CPixelpackager::GetCBitmap(CString key)
{
    auto it = m_cBitmaps.find(key);
    if (it != m_cBitmaps.end() && it->second)
        return it->second;
    BitmapEx* picture = GetResource(&key);
    if (!picture)
        return nullptr;
    HBITMAP handle = nullptr;
    picture->GetHBITMAP(Gdiplus::Color(0xFFFFFFFF), &handle);
    if (!handle)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(handle);
    return m_cBitmaps[key] = bitmap.release();
}

BitmapEx* CPixelpackager::LoadBitmapA(UINT id)
{
    auto loaded = std::make_unique<BitmapEx>(id);
    if (loaded->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    const int width = static_cast<int>(loaded->GetWidth());
    const int height = static_cast<int>(loaded->GetHeight());
    BitmapEx* clone = loaded->Clone(0, 0, width, height, Gdiplus::PixelFormat32bppARGB);
    if (!clone)
        return nullptr;
    return m_bitmaps[KeyOf(id)] = clone;
}

BitmapEx* CPixelpackager::LoadIconAsBitmap(UINT id)
{
    LPCSTR name = MAKEINTRESOURCEA(id);
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    HICON icon = module ? LoadIconA(module, name) : nullptr;
    if (!icon)
        return nullptr;
    return m_bitmaps[KeyOf(id)] = new BitmapEx(icon);
}

BitmapEx* CPixelpackager::GetResource(CString* key)
{
    if (!key)
        return nullptr;
    const auto it = m_bitmaps.find(*key);
    return it == m_bitmaps.end() ? nullptr : it->second;
}

BitmapEx* CPixelpackager::LoadBitmapA(CString* name)
{
    return nullptr;
}
