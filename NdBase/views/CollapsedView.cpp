#include "CollapsedView.h"

#include "BaseNode.h"
#include "internal/TypeCast.h"

#include <winext/EApplication.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int MARKER_SIZE = 11;

// Shared by every marker of the process, loaded by the first one made.
std::unique_ptr<Gdiplus::Image>& OpenImage()
{
    static std::unique_ptr<Gdiplus::Image> image;
    return image;
}

std::unique_ptr<Gdiplus::Image>& CloseImage()
{
    static std::unique_ptr<Gdiplus::Image> image;
    return image;
}

// Where the program's profile puts the marker pictures, once it was asked. A map makes a marker
// per node, and the profile read and the file checks cost more than the marker: the answer is
// kept, a picture that is not there included.
struct MarkerLookup
{
    bool bDone = false;
    CString folder;
};

MarkerLookup& Lookup()
{
    static MarkerLookup lookup;
    return lookup;
}

Gdiplus::Image* Thumbnail(Gdiplus::Image* pImage)
{
    return pImage->GetThumbnailImage(MARKER_SIZE, MARKER_SIZE);
}

// A thumbnail of the picture file, or null when it is missing or does not load.
Gdiplus::Image* LoadMarker(const CString& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.GetString(), error))
        return nullptr;
    const CStringW widePath(path);
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(widePath.GetString()));
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return Thumbnail(image.get());
}

} // namespace

CCollapsedView::CCollapsedView()
{
    m_nDrawingLayer = 4;
    MarkerLookup& lookup = Lookup();
    if (lookup.bDone) {
        m_strResourcePath = lookup.folder;
        return;
    }
    // Without the program's profile nothing is settled: a later marker asks again.
    auto* pApp = dynamic_cast<EApplication*>(AfxGetApp());
    if (pApp)
        m_strResourcePath = pApp->GetProfileStringA("Options", "ResourceImagePath", "");
    // The profile's folder ends with its separator: the names are joined as they are.
    if (!CloseImage())
        CloseImage().reset(LoadMarker(m_strResourcePath + "PLUS.wmf"));
    if (!OpenImage())
        OpenImage().reset(LoadMarker(m_strResourcePath + "MINUS.wmf"));
    if (pApp) {
        lookup.bDone = true;
        lookup.folder = m_strResourcePath;
    }
}

void CCollapsedView::SetOpenImage(Gdiplus::Image* pImage)
{
    OpenImage().reset(pImage ? Thumbnail(pImage) : nullptr);
}

void CCollapsedView::SetCloseImage(Gdiplus::Image* pImage)
{
    CloseImage().reset();
    if (pImage && pImage->GetLastStatus() == Gdiplus::Ok)
        CloseImage().reset(Thumbnail(pImage));
}

Gdiplus::Image* CCollapsedView::GetOpenImage()
{
    return OpenImage().get();
}

Gdiplus::Image* CCollapsedView::GetCloseImage()
{
    return CloseImage().get();
}

void CCollapsedView::ShowCollapsed(bool bCollapsed)
{
    m_bShowCollapsed = bCollapsed;
    Update(DIRTY_LATE_UPDATE);
}

void CCollapsedView::InitializeFromPropertyMap(CPropertyMap*) {}

void CCollapsedView::Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    CNodeView::Create(centre, list, pNode);
    m_boundingRect = CGDIRect(Gdiplus::Rect(centre.X, centre.Y, MARKER_SIZE, MARKER_SIZE));
    CBaseView::Create(Gdiplus::Rect(centre.X - MARKER_SIZE / 2, centre.Y - MARKER_SIZE / 2,
                                    MARKER_SIZE, MARKER_SIZE));
}

void CCollapsedView::Update(DirtyType)
{
    // Every move and update of a topic comes here: a cast cache of its own for the owner.
    static constinit ndbase::internal::CTypeCast<CBaseNode, COwner> s_toNode;
    auto* pNode = s_toNode(GetOwner());
    if (!pNode)
        return;
    if (!pNode->GetSubNodes().empty()) {
        m_localRegion.MakeEmpty();
        m_localRegion.Union(m_boundingRect.GetRect());
        CDisplayableObject::Update(DIRTY_LATE_UPDATE);
    } else {
        m_localRegion.MakeEmpty();
    }
}

void CCollapsedView::Draw(const DrawInfo& info)
{
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || info.nRenderMode == RENDER_OUTLINE)
        return;
    // Asked of every topic drawn, most of which have no sub nodes and draw nothing here.
    auto* pNode = ndbase::internal::FastCast<CBaseNode>(GetOwner());
    if (!pNode || pNode->GetSubNodes().empty() || !info.pGraphics)
        return;
    const Gdiplus::Rect box = m_boundingRect.GetRect();
    Gdiplus::Image* pPicture = pNode->IsCollapsed() ? GetCloseImage() : GetOpenImage();
    if (pPicture && m_bUsePictures)
        info.pGraphics->DrawImage(pPicture, box);
    else if (pNode->IsCollapsed())
        DrawPlus(info.pGraphics, box);
    else
        DrawMinus(info.pGraphics, box);
}

void CCollapsedView::DrawMinus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box)
{
    const int x = box.X;
    const int y = box.Y;
    const int w = box.Width;
    const int h = box.Height;
    Gdiplus::Pen frame(Gdiplus::Color(0xFF555251), 1.0f);
    Gdiplus::SolidBrush face(Gdiplus::Color(0xFFD7D7D7));
    Gdiplus::Pen light(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    Gdiplus::Pen shade(Gdiplus::Color(0xFFA6A4A4), 1.0f);
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    pGraphics->DrawRectangle(&frame, x, y, w - 1, h - 1);
    pGraphics->FillRectangle(&face, x, y, w - 1, h - 1);
    pGraphics->DrawLine(&light, x + 1, y + 1, x + 1, y + h - 1);
    pGraphics->DrawLine(&light, x + 1, y + 1, x + w - 2, y + 1);
    pGraphics->DrawLine(&shade, x + w - 2, y + 1, x + w - 2, y + h - 2);
    pGraphics->DrawLine(&shade, x + 2, y + h - 2, x + w - 2, y + h - 2);
    pGraphics->DrawLine(&black, x + 2, y + h / 2, x + w - 3, y + h / 2);
}

void CCollapsedView::DrawPlus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box)
{
    DrawMinus(pGraphics, box);
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    pGraphics->DrawLine(&black, box.X + box.Width / 2, box.Y + 2, box.X + box.Width / 2,
                        box.Y + box.Height - 3);
}
