#pragma once

#include <afxwin.h>
#include <pixelpack_export.h>

#include <map>

class BitmapEx;

/// The process-wide picture cache: bitmap and icon resources by id (under the id's decimal
/// text, so a bitmap and an icon of one id share an entry), pictures the program stores under
/// names of its own, and GDI bitmaps made from cached pictures. It owns everything it holds;
/// entries are never removed. Main thread only.
class PIXELPACK_EXPORT CPixelpackager
{
public:
    CPixelpackager() = default;
    CPixelpackager(const CPixelpackager&) = delete;
    CPixelpackager& operator=(const CPixelpackager&) = delete;
    virtual ~CPixelpackager();

    /// Created on first use; the program deletes it at exit, before shutting GDI+ down.
    static CPixelpackager* GetInstance();

    /// The cached picture, loaded from the bitmap resource on first request; null when there
    /// is none.
    BitmapEx* GetBitmap(UINT id);
    /// The same for an icon resource.
    BitmapEx* GetIconAsBitmap(UINT id);
    /// A cached picture; never loads.
    BitmapEx* GetBitmap(CString key);
    /// A GDI bitmap of the cached picture under key, over white where it is transparent, made
    /// on first request; null when no picture is cached under the key.
    CBitmap* GetCBitmap(CString key);

    /// The pictures by key; the program adds its own here (the cache owns them).
    std::map<CString, BitmapEx*> m_bitmaps;

protected:
    BitmapEx* LoadBitmapA(UINT id);
    BitmapEx* LoadIconAsBitmap(UINT id);
    BitmapEx* GetResource(CString* key);
    /// Loading by name is not offered: always null.
    BitmapEx* LoadBitmapA(CString* name);

private:
    static CString KeyOf(UINT id);

    std::map<CString, CBitmap*> m_cBitmaps;

    static CPixelpackager* m_pInstance;
};
