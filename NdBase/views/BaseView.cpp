/*
 * Handles what a node's views share: the gaps round the content, an optional background picture
 * and the search for a connection point. Derived views fill m_connectionPoints in
 * UpdateConnectionPoints, which both point look-ups call before they read the list. The picture is
 * known by an absolute and a relative path; CheckImageFilePaths settles the two and LoadImageA
 * then reads the file. Save writes the gaps and paths but not the picture, so after a load Draw
 * fetches it when it is first needed.
 */
#include "BaseView.h"

#include "BaseNode.h"
#include "DocumentNode.h"
#include "ItemObject.h"
#include "SelectRect.h"

#include <Tools/FileString.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <climits>
#include <cmath>
#include <filesystem>

namespace {

bool ViewFileExists(const CString& path)
{
    // With the error_code overload, a path that cannot be examined gives false instead of an
    // exception; a folder is false too.
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), error);
}

int Distance(Gdiplus::Point a, Gdiplus::Point b)
{
    // Subtracting as doubles avoids int overflow; the cast drops the fraction, so offsets of 1 and
    // 1 give 1.
    const double dx = static_cast<double>(a.X) - b.X;
    const double dy = static_cast<double>(a.Y) - b.Y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

CBaseView::CBaseView() = default;

CBaseView::~CBaseView()
{
    if (m_pShownBy)
        m_pShownBy->ViewGone();
}

void CBaseView::Create(Gdiplus::Rect rect)
{
    // CGDIRect takes top, bottom, left, right: a rectangle at (10, 20) sized 100 by 50 becomes 20,
    // 70, 10, 110.
    m_boundingRect = CGDIRect(static_cast<float>(rect.Y), static_cast<float>(rect.Y + rect.Height),
                              static_cast<float>(rect.X), static_cast<float>(rect.X + rect.Width));
    Update(DIRTY_APPEARANCE);
}

void CBaseView::Create(Gdiplus::Point) {}

void CBaseView::UpdateRegion() {}

void CBaseView::UpdateConnectionPoints() {}

void CBaseView::Draw(const DrawInfo& info)
{
    CDisplayableObject::Draw(info);
    if (info.nLayer != 0 && info.nLayer != 3)
        return;
    // The path check comes first because it may replace m_strBGImagePath with the place the
    // relative path leads to, which LoadImageA then opens. While no file is found, each draw in
    // these layers tries again.
    if (!m_pBGImage && !m_strBGImagePath.IsEmpty() && CheckImageFilePaths())
        LoadImageA();
    if (!m_pBGImage || !info.pGraphics)
        return;
    const Gdiplus::Rect rect = m_boundingRect.GetRect();
    if (info.nRenderMode == RENDER_SCREEN) {
        info.pGraphics->DrawImage(m_pBGImage.get(), rect);
    } else if (info.nRenderMode == RENDER_OUTLINE) {
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
        info.pGraphics->FillRectangle(&white, rect);
        info.pGraphics->DrawRectangle(&black, rect);
    }
}

Gdiplus::Point CBaseView::GetNearestConnectionPoint(Gdiplus::Point point)
{
    UpdateConnectionPoints();
    if (m_connectionPoints.empty())
        return Gdiplus::Point(0, 0);
    Gdiplus::Point nearest = m_connectionPoints.front();
    int best = 32000; // a point farther than this never replaces the first
    for (const Gdiplus::Point& candidate : m_connectionPoints) {
        const int distance = Distance(candidate, point);
        // The strict comparison keeps the earlier of two equally near points.
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

Gdiplus::Point CBaseView::GetConnectionPoint(Location location)
{
    UpdateConnectionPoints();
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    if (m_connectionPoints.empty() || !pNode)
        return Gdiplus::Point(0, 0);
    const CGDIRect bounds = pNode->GetBoundingRect();
    const int left = static_cast<int>(bounds.left);
    const int right = static_cast<int>(bounds.right);
    const int top = static_cast<int>(bounds.top);
    const int bottom = static_cast<int>(bounds.bottom);
    const Gdiplus::Point centre = bounds.GetCenter();
    // For a node spanning 0 to 100 across and 0 to 40 down, SIDE_RIGHT gives the reference (100,
    // 20) and SIDE_TOP | SIDE_LEFT gives (0, 0); the connection point nearest to it is the answer.
    Gdiplus::Point reference;
    switch (location) {
    case SIDE_LEFT:
        reference = Gdiplus::Point(left, centre.Y);
        break;
    case SIDE_RIGHT:
        reference = Gdiplus::Point(right, centre.Y);
        break;
    case SIDE_TOP:
        reference = Gdiplus::Point(centre.X, top);
        break;
    case SIDE_BOTTOM:
        reference = Gdiplus::Point(centre.X, bottom);
        break;
    case SIDE_TOP | SIDE_LEFT:
        reference = Gdiplus::Point(left, top);
        break;
    case SIDE_TOP | SIDE_RIGHT:
        reference = Gdiplus::Point(right, top);
        break;
    case SIDE_BOTTOM | SIDE_LEFT:
        reference = Gdiplus::Point(left, bottom);
        break;
    case SIDE_BOTTOM | SIDE_RIGHT:
        reference = Gdiplus::Point(right, bottom);
        break;
    default:
        return pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    }
    return GetNearestConnectionPoint(reference);
}

void CBaseView::GetBounds(int& left, int& top, int& right, int& bottom)
{
    left = m_nLeftGap;
    top = m_nTopGap;
    right = m_nRightGap;
    bottom = m_nBottomGap;
}

Gdiplus::Rect CBaseView::GetWorkArea()
{
    // Bounds from 10 to 110 across with gaps of 5 and 15 give x 15 and width 100 - 5 - 15 = 80.
    const CGDIRect& r = m_boundingRect;
    return Gdiplus::Rect(static_cast<int>(r.left + m_nLeftGap), static_cast<int>(r.top + m_nTopGap),
                         static_cast<int>((r.right - r.left) - m_nLeftGap - m_nRightGap),
                         static_cast<int>((r.bottom - r.top) - m_nTopGap - m_nBottomGap));
}

bool CBaseView::CheckImageFilePaths()
{
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    CDocumentNode* pDocument = pNode ? pNode->GetDocumentNode() : nullptr;
    if (!pDocument)
        return false;
    const CString baseFolder = pDocument->GetTempFilePath();
    // The absolute path wins when its file exists, and the relative one is rebuilt from it against
    // the map's present folder.
    if (ViewFileExists(m_strBGImagePath)) {
        m_strRelImagePath =
            CFileString::GetRelativePath(CFileString::GetFilePath(m_strBGImagePath), baseFolder)
            + CFileString::GetHoleFileName(m_strBGImagePath);
        return true;
    }
    // Without a folder of its own the map cannot say where a relative path starts.
    if (baseFolder.IsEmpty() || m_strRelImagePath.IsEmpty())
        return false;
    // The absolute path is stale, as after map and picture moved together; the relative one is
    // resolved against the map's present folder, and m_strBGImagePath changes only once a file is
    // found there.
    const CString moved =
        CFileString::GetFixedPath(CFileString::GetFilePath(m_strRelImagePath), baseFolder)
        + CFileString::GetHoleFileName(m_strRelImagePath);
    if (!ViewFileExists(moved))
        return false;
    m_strBGImagePath = moved;
    return true;
}

void CBaseView::LoadImageA()
{
    // Dropped first, so a missing file leaves no picture rather than the former one.
    m_pBGImage.reset();
    if (!ViewFileExists(m_strBGImagePath))
        return;
    // Image::FromFile takes wide text, and GDI+ keeps the file locked until the Image is deleted.
    const CStringW path(m_strBGImagePath);
    m_pBGImage.reset(Gdiplus::Image::FromFile(path.GetString()));
}

bool CBaseView::InsertBGImage(CString path)
{
    if (!ViewFileExists(path)) {
        RemoveBGImage();
        return false;
    }
    SetDirty();
    // The path must be set before CheckImageFilePaths, which reads it. Its result is ignored:
    // outside a map the relative path stays as it was and the picture is still loaded from the
    // absolute one.
    m_strBGImagePath = path;
    CheckImageFilePaths();
    LoadImageA();
    auto* pOwner = dynamic_cast<CDisplayableObject*>(GetOwner());
    if (m_pBGImage && pOwner && !pOwner->GetSelectRect() && GetPOM()) {
        // The frame lets the user resize the node with its picture.
        if (auto* pFrame = GetPOM()->CreateTypedObject<CSelectRect>("CSelectRect")) {
            pOwner->SetSelectRect(pFrame);
            pFrame->Update(DIRTY_LATE_UPDATE);
        }
    }
    Update(DIRTY_APPEARANCE);
    return true;
}

bool CBaseView::RemoveBGImage()
{
    if (!m_pBGImage)
        return false;
    SetDirty();
    auto* pOwner = dynamic_cast<CDisplayableObject*>(GetOwner());
    if (pOwner)
        pOwner->SetSelectRect(nullptr);
    m_pBGImage.reset();
    m_strBGImagePath.Empty();
    ResetGaps();
    // dynamic_cast accepts null, so a view without an owner skips the notice.
    if (auto* pNode = dynamic_cast<CBaseNode*>(pOwner))
        pNode->ParentNotify(this);
    return true;
}

CString CBaseView::GetBGImagePath()
{
    return m_strBGImagePath;
}

void CBaseView::ResetGaps()
{
    m_nLeftGap = m_nTopGap = m_nRightGap = m_nBottomGap = 0;
}

bool CBaseView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LeftGap", static_cast<LONG>(m_nLeftGap));
    pStorage->Save("TopGap", static_cast<LONG>(m_nTopGap));
    pStorage->Save("RightGap", static_cast<LONG>(m_nRightGap));
    pStorage->Save("BottomGap", static_cast<LONG>(m_nBottomGap));
    pStorage->Save("BGImagePath", m_strBGImagePath);
    pStorage->Save("RelImagePath", m_strRelImagePath);
    return CDisplayableObject::Save(pStorage, bDeep);
}

bool CBaseView::Load(CStorage* pStorage)
{
    // An entry missing from the storage leaves its gap at the present value.
    LONG value = 0;
    if (pStorage->Load("LeftGap", value))
        m_nLeftGap = value;
    if (pStorage->Load("TopGap", value))
        m_nTopGap = value;
    if (pStorage->Load("RightGap", value))
        m_nRightGap = value;
    if (pStorage->Load("BottomGap", value))
        m_nBottomGap = value;
    pStorage->Load("BGImagePath", m_strBGImagePath);
    pStorage->Load("RelImagePath", m_strRelImagePath);
    if (m_strBGImagePath.IsEmpty())
        m_pBGImage.reset();
    return CDisplayableObject::Load(pStorage);
}
