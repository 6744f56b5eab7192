/*
 * Shows a picture file inside a rectangle and keeps a scaled copy of it for painting. The path
 * lives in an owned CFileHandle, and LoadFile opens the picture from it whenever pixels are
 * needed. Changes to path, size or opacity go through setters that mark the view dirty and call
 * LoadImageA(0), which rebuilds the copy at the last zoom. Draw paints that copy on screen, asking
 * for a new one when the page scale changes, and goes back to the file for print or full quality.
 * Size changes are also reported to the owner node through ParentNotify.
 */
#include "ImageView.h"

#include "DrawingEngine.h"
#include "FileHandle.h"
#include "PropertyIds.h"
#include "internal/FilePaths.h"
#include "internal/StoredOwner.h"
#include "internal/ViewDocument.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr UINT IDS_IMAGE_FILTER = 1001;

// The file dialog filter comes from the string table, with a built-in English text when the
// resource is missing or empty.
CString ImageFilter()
{
    CString filter;
    if (!filter.LoadString(IDS_IMAGE_FILTER) || filter.IsEmpty())
        filter = "Image Files (*.jpg;*.bmp;*.png;*.wmf;*.emf;*.gif;*.jpeg)|*.jpg;*.bmp;*.png;"
                 "*.wmf;*.emf;*.gif;*.jpeg|All Files (*.*)|*.*||";
    return filter;
}

CString Number(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

} // namespace

CImageView::CImageView()
{
    m_nDrawingLayer = 3;
}

CImageView::~CImageView() = default;

// As in the other setters here, an equal value returns early, so that setting it again does not
// mark the document as changed. The current size is left alone; the flag takes effect at the next
// width or height change.
void CImageView::SetMaintainAspectRatio(bool bMaintain)
{
    if (bMaintain == m_bMaintainAspectRatio)
        return;
    SetDirty();
    m_bMaintainAspectRatio = bMaintain;
}

void CImageView::SetIncludeInExport(bool bInclude)
{
    if (bInclude == m_bIncludeInExport)
        return;
    SetDirty();
    m_bIncludeInExport = bInclude;
}

CString CImageView::GetName()
{
    return m_strName;
}

void CImageView::SetName(CString name)
{
    if (name == m_strName)
        return;
    SetDirty();
    m_strName = name;
}

// With an object table the handle is created through it, otherwise with plain new. If no handle
// results the view still gets its size and true is returned; GetPath is then empty, and
// SetPicturePath tries again to make one.
bool CImageView::Create(Gdiplus::Size size)
{
    CPOM* pTable = GetPOM();
    auto* pHandle =
        pTable ? dynamic_cast<CFileHandle*>(pTable->CreateObject("CFileHandle", ID_NULL_OBJECT))
               : new CFileHandle();
    if (pHandle) {
        m_pFileHandle = pHandle;
        pHandle->SetOwner(this);
    }
    SetBoundingRect(Gdiplus::Rect(0, 0, size.Width, size.Height));
    return true;
}

// Returns null for an empty path or a missing file. A file that exists but cannot be decoded still
// gives an object, so callers that need its size or pixels have to look at GetLastStatus.
std::unique_ptr<Gdiplus::Image> CImageView::LoadFile()
{
    const CString path = GetPath();
    if (path.IsEmpty() || !ndbase::internal::FileExistsAt(path))
        return nullptr;
    const CStringW wide(ndbase::internal::ExistingSpelling(path));
    return std::unique_ptr<Gdiplus::Image>(Gdiplus::Image::FromFile(wide.GetString()));
}

// Switches to another file and fits the view to it. The steps depend on their order: the old file
// name is read before the handle changes, and the size is set before the final LoadImageA(0)
// scales the picture to it.
void CImageView::SetPicturePath(CString path)
{
    if (path == GetPath())
        return;
    // A view made without Create has no handle yet: the path needs one to be kept.
    if (!m_pFileHandle) {
        CPOM* pTable = GetPOM();
        auto* pHandle =
            pTable ? dynamic_cast<CFileHandle*>(pTable->CreateObject("CFileHandle", ID_NULL_OBJECT))
                   : new CFileHandle();
        if (!pHandle)
            return;
        m_pFileHandle = pHandle;
        pHandle->SetOwner(this);
    }
    const CString oldName = m_pFileHandle->GetFileName() + m_pFileHandle->GetFileExtention();
    SetDirty();
    if (!m_pFileHandle->SetFilePath(path))
        return;
    // The name follows the file only while it is empty or still equals the old file name; a name
    // given by the user is kept.
    if (m_strName.IsEmpty() || m_strName == oldName)
        m_strName = m_pFileHandle->GetFileName() + m_pFileHandle->GetFileExtention();
    m_pCachedImage.reset();
    if (std::unique_ptr<Gdiplus::Image> pImage = LoadFile();
        pImage && pImage->GetLastStatus() == Gdiplus::Ok && pImage->GetWidth() > 0
        && pImage->GetHeight() > 0) {
        double w = pImage->GetWidth();
        double h = pImage->GetHeight();
        // Limits the starting area to 6400 square units and keeps the proportions. A 1600 by 400
        // picture has ratio 4, so the width becomes sqrt(25600) = 160 and the height 160 / 4 = 40.
        // Smaller pictures keep their pixel size.
        if (w * h > 6400) {
            const double ratio = w / h;
            w = std::sqrt(6400 * ratio);
            h = w / ratio;
        }
        SetWidthMaintainCenter(static_cast<int>(w));
        SetHeightMaintainCenter(static_cast<int>(h));
        if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
            pNode->ParentNotify(this);
    }
    Update(DIRTY_APPEARANCE);
    LoadImageA(0);
}

// With the aspect ratio kept, the height is scaled by the same factor as the width: an 80 by 40
// picture set to width 160 gets factor 2 and height 80. Negative sizes end up as 0.
void CImageView::SetPictureWidth(long nWidth)
{
    if (nWidth == GetWidth())
        return;
    SetDirty();
    if (m_bMaintainAspectRatio) {
        // Both old sizes are taken before SetWidth changes the rectangle, as the factor is the new
        // width over the old one.
        const float w0 = m_boundingRect.right - m_boundingRect.left;
        const float h0 = m_boundingRect.bottom - m_boundingRect.top;
        SetWidth(static_cast<unsigned int>(std::max(0L, nWidth)));
        // A width of 0 has no ratio to keep. It counts as 1 here, which avoids the division by
        // zero.
        const float factor = w0 != 0 ? static_cast<float>(nWidth) / w0 : static_cast<float>(nWidth);
        SetHeight(static_cast<unsigned int>(std::max(0.0f, h0 * factor)));
    } else {
        SetWidth(static_cast<unsigned int>(std::max(0L, nWidth)));
    }
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
    LoadImageA(0);
}

// Mirrors SetPictureWidth with the height leading: 80 by 40 set to height 20 gives factor 0.5 and
// width 40.
void CImageView::SetPictureHeight(long nHeight)
{
    if (nHeight == GetHeight())
        return;
    SetDirty();
    if (m_bMaintainAspectRatio) {
        const float w0 = m_boundingRect.right - m_boundingRect.left;
        const float h0 = m_boundingRect.bottom - m_boundingRect.top;
        SetHeight(static_cast<unsigned int>(std::max(0L, nHeight)));
        const float factor =
            h0 != 0 ? static_cast<float>(nHeight) / h0 : static_cast<float>(nHeight);
        SetWidth(static_cast<unsigned int>(std::max(0.0f, w0 * factor)));
    } else {
        SetHeight(static_cast<unsigned int>(std::max(0L, nHeight)));
    }
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(this);
    LoadImageA(0);
}

// The path goes first, so the size changes after it no longer have the old picture to load. With
// the aspect ratio kept, width 0 already brings the height to 0 and the height call returns early.
void CImageView::ResetImage()
{
    SetPicturePath("");
    SetPictureWidth(0);
    SetPictureHeight(0);
    SetOpacity(100);
}

void CImageView::SetOpacity(int nOpacity)
{
    // Clamping comes before the comparison, so 150 on a fully opaque picture counts as no change.
    nOpacity = std::clamp(nOpacity, 0, 100);
    if (nOpacity == m_nOpacity)
        return;
    SetDirty();
    m_nOpacity = nOpacity;
    LoadImageA(0);
}

// Rebuilds the cached picture for a zoom. Zero means the last zoom and forces a rebuild, which the
// setters rely on after a change; any other value is remembered and does nothing while the
// whole-number scale stays the same.
void CImageView::LoadImageA(float fZoom)
{
    if (fZoom != 0)
        m_fLastZoom = fZoom;
    // Rounding up keeps the copy at least as fine as the screen needs: at zoom 1.25 the scale is
    // 2, and an 80 by 40 view gets a 160 by 80 bitmap. Zooms from 1.25 to 2 share that bitmap, and
    // below 1 the scale stays 1.
    const int nScale = std::max(1, static_cast<int>(std::ceil(m_fLastZoom)));
    if (nScale == m_nCacheScale && m_pCachedImage && fZoom != 0)
        return;
    m_nCacheScale = nScale;
    m_pCachedImage.reset();
    std::unique_ptr<Gdiplus::Image> pImage = LoadFile();
    if (!pImage)
        return;
    const int nWidth = nScale * GetWidth();
    const int nHeight = nScale * GetHeight();
    if (nWidth <= 0 || nHeight <= 0 || pImage->GetLastStatus() != Gdiplus::Ok
        || static_cast<int>(pImage->GetWidth()) < nWidth
        || static_cast<int>(pImage->GetHeight()) < nHeight) {
        m_pCachedImage = std::move(pImage); // too small to scale down: drawn as it is
        return;
    }
    // The format has an alpha channel, which keeps transparent pictures transparent and can hold
    // the opacity.
    auto pBitmap =
        std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner scope ends the Graphics before the bitmap is handed to the cache, so that
        // nothing is still drawing into it.
        Gdiplus::Graphics graphics(pBitmap.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        const Gdiplus::Rect target(0, 0, nWidth, nHeight);
        if (m_nOpacity < 100) {
            // Only the alpha factor differs from the identity matrix: opacity 50 multiplies each
            // pixel's alpha by 0.5 and leaves the colours as they are. The result is baked into
            // the cache, which is why SetOpacity has to rebuild it.
            Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                            {0, 1, 0, 0, 0},
                                            {0, 0, 1, 0, 0},
                                            {0, 0, 0, m_nOpacity / 100.0f, 0},
                                            {0, 0, 0, 0, 1}}};
            Gdiplus::ImageAttributes attributes;
            attributes.SetColorMatrix(&matrix);
            graphics.DrawImage(pImage.get(), target, 0, 0, static_cast<INT>(pImage->GetWidth()),
                               static_cast<INT>(pImage->GetHeight()), Gdiplus::UnitPixel,
                               &attributes);
        } else {
            graphics.DrawImage(pImage.get(), target, 0, 0, static_cast<INT>(pImage->GetWidth()),
                               static_cast<INT>(pImage->GetHeight()), Gdiplus::UnitPixel);
        }
    }
    m_pCachedImage = std::move(pBitmap);
}

void CImageView::Update(DirtyType type)
{
    CNodeView::Update(type | DIRTY_LATE_UPDATE);
}

// Nothing follows when the base class returns false. Otherwise the node is notified and the cached
// copy, which was scaled for the old size, is built again.
bool CImageView::SetBoundingRect(Gdiplus::Rect rect)
{
    if (!CDisplayableObject::SetBoundingRect(rect))
        return false;
    if (CBaseNode* pNode = ndbase::internal::OwnerNode(this))
        pNode->ParentNotify(nullptr);
    LoadImageA(0);
    return true;
}

void CImageView::DrawFrame(Gdiplus::Graphics* pGraphics, const Gdiplus::Rect& rect)
{
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    pGraphics->DrawRectangle(&pen, rect);
}

// Print is tested before screen, and with all bits of its mode, since the modes are bit flags.
// Wherever no picture is available, a plain frame marks its place.
void CImageView::Draw(const DrawInfo& info)
{
    CBaseView::Draw(info);
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    if (!pGraphics || (info.nLayer != 0 && info.nLayer != GetDrawingLayer()))
        return;
    const Gdiplus::Rect rect = m_boundingRect.GetRect();
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if ((info.nRenderMode & RENDER_PRINT) == RENDER_PRINT
        || (info.nFlags & DRAW_FULL_QUALITY_PICTURES)) {
        // Printing and full quality read the file anew, because the cached copy may be scaled down
        // to screen size.
        std::unique_ptr<Gdiplus::Image> pImage = m_pCachedImage ? LoadFile() : nullptr;
        if (pImage)
            pGraphics->DrawImage(pImage.get(), rect);
        else
            DrawFrame(pGraphics, rect);
    } else if (info.nRenderMode & RENDER_SCREEN) {
        const float fScale = pGraphics->GetPageScale();
        // A missing copy is retried on every screen paint, so a file that appears later shows up
        // without any setter being called.
        if (!m_pCachedImage || fScale != m_fLastZoom)
            LoadImageA(fScale);
        m_fLastZoom = fScale;
        if (m_pCachedImage)
            pGraphics->DrawImage(m_pCachedImage.get(), rect);
        else
            DrawFrame(pGraphics, rect);
    } else if (info.nRenderMode & RENDER_OUTLINE) {
        DrawFrame(pGraphics, rect);
    }
    // The Graphics is shared with whatever is drawn next, so the caller's smoothing mode is put
    // back.
    pGraphics->SetSmoothingMode(info.eSmoothingMode);
}

// Reduces the path to its last part by cutting after the first backslash again and again:
// "C:/a/b.png" becomes "C:\a\b.png", then "a\b.png", then "b.png".
CString CImageView::GetEvaluatedName()
{
    CString name = GetPath();
    name.Replace("/", "\\");
    for (int slash = name.Find('\\'); slash > 0; slash = name.Find('\\'))
        name = name.Mid(slash + 1);
    return name;
}

// The preview is built once and then handed out again, whatever size later calls ask for. The view
// keeps the pointer, so callers must not delete it. Without a readable picture the base class
// supplies the preview.
Gdiplus::Bitmap* CImageView::GetPreview(Gdiplus::Size size)
{
    if (m_pPreview)
        return m_pPreview;
    std::unique_ptr<Gdiplus::Image> pImage = LoadFile();
    if (!pImage || pImage->GetLastStatus() != Gdiplus::Ok || pImage->GetWidth() == 0
        || pImage->GetHeight() == 0)
        return CNodeView::GetPreview(size);
    Gdiplus::Size box = size;
    CalculateBitmapSize(
        Gdiplus::Size(static_cast<INT>(pImage->GetWidth()), static_cast<INT>(pImage->GetHeight())),
        box);
    // A very flat or narrow picture can shrink to 0 in one direction, and a bitmap needs at least
    // one pixel each way.
    auto pBitmap = std::make_unique<Gdiplus::Bitmap>(
        std::max(1, box.Width), std::max(1, box.Height), Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(pBitmap.get());
        graphics.DrawImage(pImage.get(), Gdiplus::Rect(0, 0, box.Width, box.Height));
    }
    m_pPreview = pBitmap.release();
    return m_pPreview;
}

bool CImageView::GetProperties(CString& properties)
{
    properties += ConvertToBrowseTag(PROP_TAB_PICTURE, PROP_PICTURE_PATH, GetPath(), ImageFilter());
    properties +=
        ConvertToEditTag(PROP_TAB_PICTURE, PROP_PICTURE_WIDTH, Number(GetWidth()), 1, 1000, 1);
    properties +=
        ConvertToEditTag(PROP_TAB_PICTURE, PROP_PICTURE_HEIGHT, Number(GetHeight()), 1, 1000, 1);
    properties +=
        ConvertToCheckBoxTag(PROP_TAB_PICTURE, PROP_MAINTAIN_ASPECT_RATIO, MaintainAspectRatio());
    properties += ConvertToCheckBoxTag(PROP_TAB_PICTURE, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    properties += ConvertToEditTag(PROP_TAB_PICTURE, PROP_OPACITY, Number(m_nOpacity), 1, 100, 1);
    properties += ConvertToEditTag(PROP_TAB_PICTURE, PROP_PICTURE_NAME, m_strName, 0, 255, 0);
    return true;
}

// Sends each value to its setter, which decides whether anything changed. Text that is not a
// number reads as 0, which also turns the check boxes off. The result is true even for an id that
// matches nothing.
bool CImageView::UpdateProperty(const CString& id, const CString& value)
{
    const int number = std::atoi(value.GetString());
    if (id == PROP_PICTURE_NAME)
        SetName(value);
    else if (id == PROP_PICTURE_PATH)
        SetPicturePath(value);
    else if (id == PROP_PICTURE_WIDTH)
        SetPictureWidth(number);
    else if (id == PROP_PICTURE_HEIGHT)
        SetPictureHeight(number);
    else if (id == PROP_INCLUDE_IN_EXPORT)
        SetIncludeInExport(number != 0);
    else if (id == PROP_MAINTAIN_ASPECT_RATIO)
        SetMaintainAspectRatio(number != 0);
    else if (id == PROP_OPACITY)
        SetOpacity(number);
    return true;
}

// Places the view without making a file handle; SetPicturePath creates one when a path first
// arrives.
void CImageView::Create(Gdiplus::Point point)
{
    CBaseView::Create(point);
}

CString CImageView::GetPath()
{
    return m_pFileHandle ? m_pFileHandle->GetFilePath() : CString();
}

// The view takes over the new handle and deletes the one it replaces. Passing null only removes
// the old one.
void CImageView::SetFileHandle(CFileHandle* pFileHandle)
{
    if (pFileHandle == m_pFileHandle)
        return;
    SetDirty();
    if (CFileHandle* pOld = m_pFileHandle) {
        // Both links are cut before Delete, so that a RemoveChild call arriving during the
        // deletion no longer finds this handle and does not mark the view dirty a second time.
        m_pFileHandle = nullptr;
        pOld->ClearOwner();
        pOld->Delete();
    }
    m_pFileHandle = pFileHandle;
    if (pFileHandle)
        pFileHandle->SetOwner(this);
    m_pCachedImage.reset();
}

void CImageView::DeleteAllChildren()
{
    if (CFileHandle* pHandle = m_pFileHandle) {
        m_pFileHandle = nullptr;
        pHandle->ClearOwner();
        pHandle->Delete();
    }
    CNodeView::DeleteAllChildren();
}

// Only forgets the handle and does not delete it. The null test matters because a view without a
// handle would otherwise match a null child.
bool CImageView::RemoveChild(CChild* pChild)
{
    if (pChild && pChild == static_cast<CChild*>(m_pFileHandle)) {
        SetDirty();
        m_pFileHandle = nullptr;
        return true;
    }
    return CNodeView::RemoveChild(pChild);
}

bool CImageView::Save(CStorage* pStorage, bool bDeep)
{
    // A handle without an owner is claimed before its reference is written.
    if (m_pFileHandle && !m_pFileHandle->GetOwner())
        m_pFileHandle->SetOwner(this);
    pStorage->SaveObjectRef("FileHandle", m_pFileHandle, bDeep);
    pStorage->Save("IncludeInExport", m_bIncludeInExport);
    pStorage->Save("MaintainAspectRatio", m_bMaintainAspectRatio);
    pStorage->Save("PictureOpacity", static_cast<LONG>(m_nOpacity));
    pStorage->Save("Name", m_strName);
    return CNodeView::Save(pStorage, bDeep);
}

bool CImageView::Load(CStorage* pStorage)
{
    m_pFileHandle = ndbase::internal::OwnChildOrNull(
        pStorage, dynamic_cast<CFileHandle*>(pStorage->LoadObjectRef("FileHandle")),
        static_cast<CPersistentObject*>(this));
    pStorage->Load("IncludeInExport", m_bIncludeInExport);
    pStorage->Load("MaintainAspectRatio", m_bMaintainAspectRatio);
    pStorage->Load("Name", m_strName);
    LONG opacity = 100;
    pStorage->Load("PictureOpacity", opacity);
    // Opacity is set directly, without SetOpacity, so that loading neither marks the view dirty
    // nor reads the picture file. The clamp keeps the same range of 0 to 100: a stored 250 becomes
    // 100.
    m_nOpacity = opacity < 0 ? 0 : (opacity > 100 ? 100 : static_cast<int>(opacity));
    m_pCachedImage.reset(); // the next paint loads the picture again
    return CNodeView::Load(pStorage);
}
