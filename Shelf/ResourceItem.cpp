/*
 * Keeps one catalogue entry's paths and texts, stores them both in the catalogue storage and in an
 * .ini beside the media file, and paints the entry with GDI+. A path is held as folder plus file
 * name, and an empty folder stands for the owning node's base folder, so paths have to be read
 * through the getters. SetResource splits a path and then reads the side file, which may in turn
 * set texts, filter and thumbnail. The cached thumbnail is shared by its maker, its painter and
 * Destroy under one lock.
 */
#include "ResourceItem.h"

#include "ShelfTreeNode.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <Arbor/ArborNode.h>
#include <Vault/Storage.h>

#include <shlwapi.h>
#include <winnls.h>
#include <winprofile.h>

#include <algorithm>
#include <cmath>

using namespace Gdiplus;
using shelf::internal::FileExists;
using shelf::internal::Wide;

Bitmap* CResourceItem::m_pShortcutImage = nullptr;
// "-1" marks the prefix as not read yet. An empty string cannot do that, because it is what the
// profile returns when no language is set.
CString CResourceItem::m_sLanguagePrefix = "-1";

namespace {

constexpr const char* ResourceItemSection = "General";
// Includes the terminating null, so a value read from the side file is cut at 259 characters.
constexpr int ResourceItemValueSize = 260;

struct ResourceItemPathParts
{
    CString drive;
    CString folder; // with its trailing separator
    CString name;
    CString extension;
};

// "C:/media/cat.png" comes back as "C:", "/media/", "cat" and ".png"; parts the path lacks are
// empty.
ResourceItemPathParts ResourceItemSplit(const CString& path)
{
    char drive[_MAX_DRIVE] = {};
    char dir[_MAX_DIR] = {};
    char name[_MAX_FNAME] = {};
    char ext[_MAX_EXT] = {};
    _splitpath(path, drive, dir, name, ext);
    return {drive, dir, name, ext};
}

CString ResourceItemWithoutTrailingSeparator(CString folder)
{
    // The last character is kept even when it is a separator: "/" must not become empty, since an
    // empty folder means the node's base folder.
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

CString ResourceItemReadKey(const CString& file, const CString& key, const CString& current)
{
    char value[ResourceItemValueSize] = {};
    const DWORD n =
        GetPrivateProfileStringA(ResourceItemSection, key, current, value, sizeof(value), file);
    // A key that is present but empty has length 0 as well, so it leaves the current value in
    // place just like a missing key.
    return n > 0 ? CString(value) : current;
}

} // namespace

CResourceItem::CResourceItem()
    : m_pStringFormat(std::make_unique<StringFormat>(StringFormatFlagsNoWrap))
{
    m_pStringFormat->SetAlignment(StringAlignmentNear);
    m_pStringFormat->SetLineAlignment(StringAlignmentNear);
    m_pStringFormat->SetTrimming(StringTrimmingEllipsisCharacter);
}

CResourceItem::~CResourceItem() = default;

void CResourceItem::Destroy()
{
    {
        // The lock covers only the reset and is released before the owner is asked for its folder.
        std::lock_guard lock(m_thumbNailLock);
        m_pThumbNail.reset();
    }
    // Leaving the owner, the item keeps its full path: the favourites and recent lists are told
    // of the deletion afterwards and remember the path to find the file again.
    if (m_sResourceFolder.IsEmpty())
        if (CShelfTreeNode* pNode = GetOwnerNode())
            m_sResourceFolder = pNode->GetBaseFolder();
    CChild::Destroy();
}

CShelfTreeNode* CResourceItem::GetOwnerNode() const
{
    // Null both without an owner and when the owner is not a catalogue node; the path methods
    // treat the two alike.
    return dynamic_cast<CShelfTreeNode*>(GetOwner());
}

void CResourceItem::SetOwner(COwner* pOwner)
{
    CChild::SetOwner(pOwner);
}

void CResourceItem::ClearOwner()
{
    // Has to run before the base call, because the base folder can only be asked for while the
    // node still owns the item.
    if (m_sResourceFolder.IsEmpty())
        if (CShelfTreeNode* pNode = GetOwnerNode())
            m_sResourceFolder = pNode->GetBaseFolder();
    CChild::ClearOwner();
}

void CResourceItem::SetKeywords(CString keywords)
{
    // IsSearchTextValid compares without folding case, so the keywords must be stored in lower
    // case.
    keywords.MakeLower();
    m_sKeywords = keywords;
}

void CResourceItem::SetFilter(CString filter)
{
    filter.MakeLower();
    m_sFilter = filter;
}

CString CResourceItem::GetResourceFolder()
{
    CShelfTreeNode* pNode = GetOwnerNode();
    if (!pNode)
        return m_sResourceFolder;
    // The getter also normalises. An item given "C:/cat" before it had an owner keeps that text;
    // once a node with base "C:/cat" owns it, the first call empties the field and the item
    // follows the node from then on.
    const CString base = pNode->GetBaseFolder();
    if (m_sResourceFolder == base)
        m_sResourceFolder.Empty();
    return m_sResourceFolder.IsEmpty() ? base : m_sResourceFolder;
}

CString CResourceItem::GetThumbNailFolder()
{
    CShelfTreeNode* pNode = GetOwnerNode();
    if (!pNode)
        return m_sThumbNailFolder;
    // Same rule as in GetResourceFolder, applied to the thumbnail's own folder, which may differ
    // from that of the media file.
    const CString base = pNode->GetBaseFolder();
    if (m_sThumbNailFolder == base)
        m_sThumbNailFolder.Empty();
    return m_sThumbNailFolder.IsEmpty() ? base : m_sThumbNailFolder;
}

CString CResourceItem::GetResource()
{
    return GetResourceFolder() + "/" + m_sResourceFile;
}

void CResourceItem::SetResource(CString path)
{
    const ResourceItemPathParts parts = ResourceItemSplit(path);
    m_sResourceFolder = ResourceItemWithoutTrailingSeparator(parts.drive + parts.folder);
    m_sResourceFile = parts.name + parts.extension;
    // The comparison is exact, letter case and kind of separator included; a folder spelled
    // differently is kept as a path of its own.
    if (CShelfTreeNode* pNode = GetOwnerNode())
        if (pNode->GetBaseFolder() == m_sResourceFolder)
            m_sResourceFolder.Empty();
    // Needs folder and file name already stored, since the side file's path is derived from them.
    // UpdateThumbnailPath comes last so that an override sees the thumbnail the side file named.
    LoadSettingsFromIniFile();
    UpdateThumbnailPath();
}

void CResourceItem::SetThumbNail(CString path)
{
    const ResourceItemPathParts parts = ResourceItemSplit(path);
    // Without a drive or a leading separator only the file name is kept, and the empty folder then
    // means the node's base folder.
    const bool absolute = !parts.drive.IsEmpty() || path.Left(1) == "/" || path.Left(1) == "\\";
    if (!absolute) {
        m_sThumbNailFolder.Empty();
    } else {
        m_sThumbNailFolder = ResourceItemWithoutTrailingSeparator(parts.drive + parts.folder);
        if (CShelfTreeNode* pNode = GetOwnerNode())
            if (pNode->GetBaseFolder() == m_sThumbNailFolder)
                m_sThumbNailFolder.Empty();
    }
    m_sThumbNailFile = parts.name + parts.extension;
}

CString CResourceItem::GetThumbNail()
{
    if (m_sThumbNailFile.IsEmpty())
        return CString();
    const CString path = GetThumbNailFolder() + "/" + m_sThumbNailFile;
    if (FileExists(path))
        return path;
    return CArborNode::ExtractFilePath(m_sThumbNailFile);
}

CString CResourceItem::GetSettingsIniFilePath()
{
    // Without a folder the path would name a file at the root.
    if (GetResourceFolder().IsEmpty() || m_sResourceFile.IsEmpty())
        return CString();
    // The media file itself has to exist. Both the loader and the saver take the empty result as
    // "no side file" and return false.
    const CString path = GetResource();
    if (!FileExists(path))
        return CString();
    return SideFilePath(path);
}

CString CResourceItem::SideFilePath(const CString& path)
{
    // "C:/media/cat.png" gives "C:/media/cat.ini".
    const ResourceItemPathParts parts = ResourceItemSplit(path);
    return parts.drive + parts.folder + parts.name + ".ini";
}

bool CResourceItem::LoadSettingsFromIniFile()
{
    // The default description is set even when there is no side file, so an entry has a text to
    // show: "big.cat.png" becomes "big.cat". A description that is already there is kept.
    if (m_sDescription.IsEmpty()) {
        const int dot = m_sResourceFile.ReverseFind('.');
        m_sDescription = dot < 0 ? m_sResourceFile : m_sResourceFile.Left(dot);
    }
    const CString file = GetSettingsIniFilePath();
    if (file.IsEmpty() || !FileExists(file))
        return false;
    const CString prefix = GetLanguagePrefix();
    // The prefix is appended to the key, so each language has its own description and keywords,
    // while "Thumbnail" and "Filter" are shared by all languages.
    m_sDescription = ResourceItemReadKey(file, "Description" + prefix, m_sDescription);
    SetKeywords(ResourceItemReadKey(file, "Keywords" + prefix, m_sKeywords));
    const CString thumbnail = ResourceItemReadKey(file, "Thumbnail", GetThumbNail());
    if (!thumbnail.IsEmpty())
        SetThumbNail(thumbnail);
    const CString filter = ResourceItemReadKey(file, "Filter", m_sFilter);
    if (!filter.IsEmpty())
        SetFilter(filter);
    return true;
}

bool CResourceItem::SaveSettingsToIniFile()
{
    const CString file = GetSettingsIniFilePath();
    if (file.IsEmpty())
        return false;
    // The file is edited in place: it may carry other languages' texts and the keys of a
    // picture of the same name with another extension. An emptied text drops only its key.
    const CString prefix = GetLanguagePrefix();
    const auto write = [&file](const CString& key, const CString& value) {
        return WritePrivateProfileStringA(ResourceItemSection, key,
                                          value.IsEmpty() ? nullptr : static_cast<LPCSTR>(value),
                                          file)
               != FALSE;
    };
    // Saving stops at the first key that fails; keys written before it stay in the file although
    // the result is false.
    if (!write("Description" + prefix, m_sDescription) || !write("Keywords" + prefix, m_sKeywords))
        return false;
    // A thumbnail in the media file's folder is written as a bare name. If there is no thumbnail
    // the name is empty, and the key is dropped.
    const CString thumbnail =
        GetThumbNailFolder() == GetResourceFolder() ? m_sThumbNailFile : GetThumbNail();
    if (!write("Thumbnail", thumbnail))
        return false;
    return write("Filter", m_sFilter);
}

CString CResourceItem::GetLanguagePrefix()
{
    // Read once and then shared by all items through the static member. Without an application
    // object the marker stays, and the next call tries again.
    if (m_sLanguagePrefix == "-1")
        if (CWinApp* pApp = AfxGetApp())
            m_sLanguagePrefix = pApp->GetProfileString("Options", "Language", "");
    return m_sLanguagePrefix;
}

bool CResourceItem::IsResourceValid(CString filter)
{
    // An empty filter on either side matches. Otherwise it is a plain substring test: an item with
    // "cars;trucks" passes the filter "truck". The argument has to be in lower case like the
    // stored filter.
    return filter.IsEmpty() || m_sFilter.IsEmpty() || m_sFilter.Find(filter) >= 0;
}

bool CResourceItem::IsSearchTextValid(CString text)
{
    if (m_sKeywords.Find(text) >= 0)
        return true;
    // Unlike the keywords, the description keeps its letter case for display, so a lowered copy is
    // searched.
    CString description = m_sDescription;
    description.MakeLower();
    return description.Find(text) >= 0;
}

bool CResourceItem::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Description", static_cast<LPCSTR>(m_sDescription));
    pStorage->Save("Keywords", static_cast<LPCSTR>(m_sKeywords));
    pStorage->Save("Filter", static_cast<LPCSTR>(m_sFilter));
    // The raw fields are stored, not the getters' results: an empty folder stays empty and still
    // means the node's base folder after loading.
    pStorage->Save("ThumbNailFolder", static_cast<LPCSTR>(m_sThumbNailFolder));
    pStorage->Save("ThumbNailFile", static_cast<LPCSTR>(m_sThumbNailFile));
    pStorage->Save("ResourceFile", static_cast<LPCSTR>(m_sResourceFile));
    pStorage->Save("ResourceFolder", static_cast<LPCSTR>(m_sResourceFolder));
    return CChild::Save(pStorage, bDeep);
}

bool CResourceItem::Load(CStorage* pStorage)
{
    pStorage->Load("Description", m_sDescription);
    pStorage->Load("Keywords", m_sKeywords);
    pStorage->Load("Filter", m_sFilter);
    pStorage->Load("ThumbNailFolder", m_sThumbNailFolder);
    pStorage->Load("ThumbNailFile", m_sThumbNailFile);
    pStorage->Load("ResourceFile", m_sResourceFile);
    pStorage->Load("ResourceFolder", m_sResourceFolder);
    // Setters keep these lower case; a stored file may not have.
    m_sKeywords.MakeLower();
    m_sFilter.MakeLower();
    // Uses the file name, so it must come after "ResourceFile" has been read.
    if (m_sDescription.IsEmpty()) {
        const int dot = m_sResourceFile.ReverseFind('.');
        m_sDescription = dot < 0 ? m_sResourceFile : m_sResourceFile.Left(dot);
    }
    return CChild::Load(pStorage);
}

Bitmap* CResourceItem::LoadResourceBitmap(UINT id)
{
    HBITMAP hBitmap = LoadBitmapA(shelf::internal::OwnModule(), MAKEINTRESOURCE(id));
    if (!hBitmap)
        return nullptr;
    auto pBitmap = std::unique_ptr<Bitmap>(Bitmap::FromHBITMAP(hBitmap, nullptr));
    // The handle is freed before the result is checked, so neither return path leaks it.
    DeleteObject(hBitmap);
    if (!pBitmap || pBitmap->GetLastStatus() != Ok)
        return nullptr;
    return pBitmap.release();
}

Bitmap* CResourceItem::GetShortcutBitmap()
{
    static std::once_flag loaded;
    // Loading is tried only once. If it fails the pointer stays null, and callers get null from
    // then on.
    std::call_once(loaded, [] {
        HBITMAP hBitmap = LoadBitmapA(shelf::internal::OwnModule(), "Shortcut");
        if (!hBitmap)
            return;
        m_pShortcutImage = Bitmap::FromHBITMAP(hBitmap, nullptr);
        DeleteObject(hBitmap);
    });
    return m_pShortcutImage;
}

Image* CResourceItem::GetThumbNailImage()
{
    const CString path = GetThumbNail();
    if (!path.IsEmpty()) {
        auto pImage = std::make_unique<Bitmap>(Wide(path).c_str());
        // A missing or unreadable picture shows only in the status, as the constructor itself does
        // not fail; the stock picture then stands in.
        if (pImage->GetLastStatus() == Ok)
            return pImage.release();
    }
    return LoadResourceBitmap(IDB_SHELF_UNKNOWN);
}

// The smaller of the two ratios wins. 400 x 200 in a box of 100 x 100 has ratios 0.25 and 0.5,
// which gives 100 x 50; 50 x 50 stays as it is. An empty picture gives 0 x 0, which avoids a
// division by zero.
Size CResourceItem::FitSize(Size picture, Size box)
{
    if (picture.Width <= 0 || picture.Height <= 0)
        return {0, 0};
    float scale = 1.0f;
    if (picture.Width > box.Width)
        scale = std::min(scale, static_cast<float>(box.Width) / static_cast<float>(picture.Width));
    if (picture.Height > box.Height)
        scale = std::min(scale, static_cast<float>(static_cast<double>(box.Height)
                                                   / static_cast<double>(picture.Height)));
    return {static_cast<INT>(picture.Width * scale), static_cast<INT>(picture.Height * scale)};
}

bool CResourceItem::CreateThumbnail(Graphics* /*pGraphics*/, Size size)
{
    std::unique_ptr<Image> pPicture(GetThumbNailImage());
    if (!pPicture)
        return false;
    const Size picture(static_cast<INT>(pPicture->GetWidth()),
                       static_cast<INT>(pPicture->GetHeight()));
    const Size scaled = FitSize(picture, size);
    // The margin is rounded up: a picture 75 wide in 100 leaves 25, half of which is 12.5, so it
    // starts at 13.
    const INT x = scaled.Width < size.Width
                      ? static_cast<INT>(std::ceil((size.Width - scaled.Width) * 0.5))
                      : 0;
    const INT y = scaled.Height < size.Height
                      ? static_cast<INT>(std::ceil((size.Height - scaled.Height) * 0.5))
                      : 0;
    auto pWork = std::make_unique<Bitmap>(size.Width, size.Height, PixelFormat32bppARGB);
    {
        // The Graphics object ends with this block, so its drawing is complete before the bitmap
        // is cloned.
        Graphics graphics(pWork.get());
        graphics.Clear(Color(255, 255, 255, 255));
        graphics.DrawImage(pPicture.get(), x, y, scaled.Width, scaled.Height);
    }
    // GDI+ keeps a picture's file locked for as long as the image lives, so the source is let go
    // as soon as it has been drawn.
    pPicture.reset();
    std::unique_ptr<Bitmap> pCopy(
        pWork->Clone(0, 0, size.Width, size.Height, PixelFormat32bppARGB));
    if (!pCopy)
        return false;
    // Loading and scaling are done without the lock; only the exchange is guarded, so the painting
    // window waits as briefly as possible.
    std::lock_guard lock(m_thumbNailLock);
    m_pThumbNail = std::move(pCopy);
    return true;
}

bool CResourceItem::DrawThumbnail(Graphics* pGraphics, Rect rect)
{
    // Held for the whole drawing, otherwise CreateThumbnail could free the bitmap while GDI+ reads
    // it.
    std::lock_guard lock(m_thumbNailLock);
    if (!m_pThumbNail || m_pThumbNail->GetLastStatus() != Ok)
        return false;
    pGraphics->DrawImage(m_pThumbNail.get(), rect.X, rect.Y,
                         static_cast<INT>(m_pThumbNail->GetWidth()),
                         static_cast<INT>(m_pThumbNail->GetHeight()));
    return true;
}

void CResourceItem::DrawImage(Graphics* pGraphics, Rect rect)
{
    // Reads the picture anew on each call and leaves the cached thumbnail alone, so it needs no
    // lock but costs a file access per painting.
    std::unique_ptr<Image> pPicture(GetThumbNailImage());
    if (!pPicture)
        return;
    const Size scaled = FitSize(
        Size(static_cast<INT>(pPicture->GetWidth()), static_cast<INT>(pPicture->GetHeight())),
        Size(rect.Width, rect.Height));
    const INT x = scaled.Width < rect.Width ? rect.X + (rect.Width - scaled.Width) / 2 : rect.X;
    const INT y = scaled.Height < rect.Height ? rect.Y + (rect.Height - scaled.Height) / 2 : rect.Y;
    pGraphics->DrawImage(pPicture.get(), x, y, scaled.Width, scaled.Height);
}

float CResourceItem::DrawLine(Graphics* pGraphics, const CString& text, bool bold, float x, float y,
                              float width)
{
    const std::u16string wide = Wide(text);
    const Font font(u"verdana", 10.0f, bold ? FontStyleBold : FontStyleRegular, UnitPixel);
    RectF bounds;
    // The 1000 is only a generous height to measure in; the height actually used comes back in
    // bounds.
    pGraphics->MeasureString(reinterpret_cast<const WCHAR*>(wide.c_str()),
                             static_cast<INT>(wide.size()), &font, RectF(x, y, width, 1000.0f),
                             m_pStringFormat.get(), &bounds);
    const SolidBrush black(Color(255, 0, 0, 0));
    pGraphics->DrawString(
        reinterpret_cast<const WCHAR*>(wide.c_str()), static_cast<INT>(wide.size()), &font,
        RectF(x, y, width, std::max(bounds.Height, 1.0f)), m_pStringFormat.get(), &black);
    return bounds.Height;
}

void CResourceItem::DrawInformation(Graphics* pGraphics, Rect rect)
{
    const std::u16string wide = Wide(m_sDescription);
    const Font bold(u"verdana", 10.0f, FontStyleBold, UnitPixel);
    RectF bounds;
    // Measured with the same font DrawLine uses for bold text; the two must be changed together,
    // or the lines no longer meet in the middle.
    pGraphics->MeasureString(
        reinterpret_cast<const WCHAR*>(wide.c_str()), static_cast<INT>(wide.size()), &bold,
        RectF(0, 0, static_cast<REAL>(rect.Width), 1000.0f), m_pStringFormat.get(), &bounds);
    const float middle = rect.Y + rect.Height / 2.0f;
    const float width = static_cast<float>(rect.Width);
    // The description ends where the file name begins. With rect.Y 100, height 40 and a text
    // height of 12, the middle is 120, so the lines start at 108 and 120.
    DrawLine(pGraphics, m_sDescription, true, static_cast<float>(rect.X), middle - bounds.Height,
             width);
    DrawLine(pGraphics, m_sResourceFile, false, static_cast<float>(rect.X), middle, width);
}

void CResourceItem::DrawPreview(Graphics* pGraphics, Rect rect)
{
    const SolidBrush white(Color(255, 255, 255, 255));
    pGraphics->FillRectangle(&white, rect.X, rect.Y, rect.Width, rect.Height);
    // Truncated to whole pixels, with the panel taking the rest, so the two parts leave no gap: a
    // height of 100 gives 74 for the picture and 26 for the panel.
    const INT pictureHeight = static_cast<INT>(rect.Height * 0.7407407407407407);
    const SolidBrush panel(
        Color(255, GetRValue(m_colour), GetGValue(m_colour), GetBValue(m_colour)));
    pGraphics->FillRectangle(&panel, rect.X, rect.Y + pictureHeight, rect.Width,
                             rect.Height - pictureHeight);
    DrawImage(pGraphics, Rect(rect.X, rect.Y, rect.Width, pictureHeight));
    DrawInformation(pGraphics,
                    Rect(rect.X, rect.Y + pictureHeight, rect.Width, rect.Height - pictureHeight));
    const Pen black(Color(255, 0, 0, 0), 1.0f);
    // GDI+ draws the right and bottom edges at x + width and y + height, so one pixel is taken off
    // to keep the frame inside the rectangle.
    pGraphics->DrawRectangle(&black, rect.X, rect.Y, rect.Width - 1, rect.Height - 1);
    pGraphics->DrawLine(&black, rect.X, rect.Y + pictureHeight, rect.X + rect.Width - 1,
                        rect.Y + pictureHeight);
}

// Counts in thousands and cuts the remainder: 2500 bytes give "2" and the unit. Up to 999 bytes
// three decimals are shown, so 500 bytes give "0.500" and do not vanish as 0.
CString CResourceItem::FormatFileSize(LONGLONG bytes, const CString& unit,
                                      const CString& decimalSeparator)
{
    CString text;
    if (bytes > 999)
        text.Format("%d %s", static_cast<int>(bytes / 1000), static_cast<LPCSTR>(unit));
    else
        text.Format("%.3lf %s", bytes * 0.001, static_cast<LPCSTR>(unit));
    text.Replace(".", decimalSeparator);
    return text;
}
