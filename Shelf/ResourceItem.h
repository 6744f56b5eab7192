#pragma once

#include <Arbor/StateArbor.h>
#include <Vault/Child.h>

#include <afx.h>
#include <gdiplus.h>
#include <shelf_export.h>

#include <memory>
#include <mutex>

class CShelfTreeNode;

/// One media file of the catalogue: where it and its thumbnail lie, its description, keywords
/// and filter, which also live in a side file beside the media file. While a catalogue node
/// owns the item, a folder equal to the node's base folder is kept empty, so the item follows
/// the node when the catalogue folder moves.
class SHELF_EXPORT CResourceItem : public CChild, public CStateArbor
{
public:
    CResourceItem();
    ~CResourceItem() override;

    /// Keeps absolute paths once the item leaves its node.
    void ClearOwner() override;
    void SetOwner(COwner* pOwner) override;

    virtual void DrawInformation(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect);
    virtual void DrawImage(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect);
    /// A new image the caller owns, or null.
    virtual Gdiplus::Image* GetThumbNailImage();
    /// Makes and caches a thumbnail of `size` pixels; false when the item has no picture.
    virtual bool CreateThumbnail(Gdiplus::Graphics* pGraphics, Gdiplus::Size size);
    /// Draws the cached thumbnail unscaled; false when there is none to draw.
    virtual bool DrawThumbnail(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect);
    virtual void DrawPreview(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect);
    virtual void UpdateThumbnailPath() {}
    virtual const CString& GetKeywords() { return m_sKeywords; }
    virtual void SetKeywords(CString keywords);
    virtual CString GetResource();
    virtual void SetResource(CString path);
    virtual CString GetResourceFolder();
    virtual CString GetResourceFile() { return m_sResourceFile; }
    /// The thumbnail's full path, or empty when there is none.
    virtual CString GetThumbNail();
    virtual void SetThumbNail(CString path);
    virtual CString GetThumbNailFolder();
    virtual CString GetThumbNailFile() { return m_sThumbNailFile; }
    virtual const CString& GetDescription() { return m_sDescription; }
    virtual void SetDescription(CString description) { m_sDescription = description; }
    virtual CString GetLanguagePrefix();
    virtual CString GetFilter() { return m_sFilter; }
    virtual void SetFilter(CString filter);
    virtual bool IsResourceValid(CString filter);
    /// `text` in lower case.
    virtual bool IsSearchTextValid(CString text);
    /// The shared overlay of linked items; owned by the class, never freed by an item.
    virtual Gdiplus::Bitmap* GetShortcutBitmap();
    virtual bool CanUserDelete() { return false; }
    virtual bool CanUserChangeProperties() { return true; }
    /// Writes this item's keys into its side file; the keys of other languages and of other
    /// pictures sharing the file stay.
    virtual bool SaveSettingsToIniFile();
    virtual bool LoadSettingsFromIniFile();
    /// Empty when the media file does not exist.
    virtual CString GetSettingsIniFilePath();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// The side file beside `path`: its extension replaced by ".ini".
    static CString SideFilePath(const CString& path);
    /// Size of a picture of `picture` pixels fitted into `box`, never enlarged.
    static Gdiplus::Size FitSize(Gdiplus::Size picture, Gdiplus::Size box);
    /// The size line of a picture file of `bytes` bytes, "." replaced by `decimalSeparator`.
    static CString FormatFileSize(LONGLONG bytes, const CString& unit,
                                  const CString& decimalSeparator);
    /// A bitmap from the catalogue's resources; null when it cannot be loaded.
    static Gdiplus::Bitmap* LoadResourceBitmap(UINT id);

    static Gdiplus::Bitmap* m_pShortcutImage;
    static CString m_sLanguagePrefix;

protected:
    void Destroy() override;
    /// The owning catalogue node, or null.
    CShelfTreeNode* GetOwnerNode() const;
    /// Draws `text` at (x, y) and returns its measured height.
    float DrawLine(Gdiplus::Graphics* pGraphics, const CString& text, bool bold, float x, float y,
                   float width);

    CString m_sFilter;
    COLORREF m_colour = 0x00F2F0ED;
    std::unique_ptr<Gdiplus::StringFormat> m_pStringFormat;
    CString m_sDescription;
    CString m_sKeywords;
    std::unique_ptr<Gdiplus::Bitmap> m_pThumbNail;
    CString m_sThumbNailFolder;
    CString m_sThumbNailFile;
    CString m_sResourceFolder;
    CString m_sResourceFile;
    // The list's worker replaces the cached thumbnail while the window draws it.
    std::mutex m_thumbNailLock;
};
