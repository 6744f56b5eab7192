/*
 * Keeps a node's start and end date, draws them as a bar and stores them. A resolution of -1
 * stands for a missing date, and the two time setters keep start and end in order by moving the
 * other one along. A changed time goes through UpdateEx, which calls either the owning node's
 * ParentNotify or Update; Update sets the region and marks the label stale. The label is rebuilt
 * from the tool tip text when GetLabel is next called, as Draw does.
 */
#include "TimeInfo.h"

#include "NdBaseDocument.h"
#include "Node.h"
#include "TimeType.h"
#include "internal/TypeCast.h"

#include <Vault/Storage.h>

#include <cfloat>

namespace {

constexpr Gdiplus::ARGB kDefaultIdentify = 0xffa9a9a9;
constexpr Gdiplus::ARGB kSelectedFill = 0xff0e347f;

// Time infos are drawn and explained only on time-line maps.
bool IsTimeLineMap(CNdBaseDocument* pDocument)
{
    CDisplayableObject* pDocumentNode = pDocument ? pDocument->GetDocumentNode() : nullptr;
    return pDocumentNode && pDocumentNode->GetType() == "CTimeLineDocumentNode";
}

CTimeType* DocumentTimeType(CNdBaseDocument* pDocument)
{
    return pDocument ? pDocument->GetTimeType() : nullptr;
}

// Times were once stored as whole seconds.
double LoadTime(CStorage* pStorage, const char* pszName)
{
    double time = 0;
    if (pStorage->Load(pszName, time))
        return time;
    // Reached only when no double could be read; if this fails too, the time is 0.
    long long seconds = 0;
    if (pStorage->Load(pszName, seconds))
        return static_cast<double>(seconds);
    return 0;
}

} // namespace

CTimeInfo::CTimeInfo()
    : m_IdentifyColor(kDefaultIdentify)
{}

CTimeInfo::~CTimeInfo() = default;

double CTimeInfo::GetStartTime()
{
    return m_dStartTime;
}

void CTimeInfo::SetStartTime(double time, bool)
{
    if (time == m_dStartTime)
        return;
    SetDirty();
    m_dStartTime = time;
    // Copying the start's resolution does both jobs: a start without a date passes on its -1 and
    // so removes the end, while a start moved from 100 to 300 past an end of 200 leaves both at
    // 300 in the start's format.
    if (m_nStartFormatResolution == -1 || (m_nEndFormatResolution >= 0 && m_dEndTime < time)) {
        m_dEndTime = time;
        m_nEndFormatResolution = m_nStartFormatResolution;
    }
    UpdateEx();
}

double CTimeInfo::GetEndTime()
{
    return m_nEndFormatResolution == -1 ? m_dStartTime : m_dEndTime;
}

void CTimeInfo::SetEndTime(double time, bool)
{
    if (time == m_dEndTime || m_nStartFormatResolution == -1)
        return;
    SetDirty();
    // Without an end resolution the value is stored, but GetEndTime goes on returning the start
    // until SetEndFormatResolution is given an index.
    m_dEndTime = time;
    if (m_nEndFormatResolution != -1 && time < m_dStartTime) {
        m_dStartTime = time;
        m_nStartFormatResolution = m_nEndFormatResolution;
    }
    UpdateEx();
}

double CTimeInfo::GetTimeSpan()
{
    return m_nEndFormatResolution == -1 ? 0 : m_dEndTime - m_dStartTime;
}

void CTimeInfo::UpdateDuration(bool) {}

int CTimeInfo::GetStartFormatResolution()
{
    return m_nStartFormatResolution;
}

// Marks the object dirty only; the label is not made stale, so text already built stays until
// Update runs.
bool CTimeInfo::SetStartFormatResolution(int index)
{
    if (index == m_nStartFormatResolution)
        return false;
    SetDirty();
    m_nStartFormatResolution = index;
    return true;
}

int CTimeInfo::GetEndFormatResolution()
{
    return m_nEndFormatResolution;
}

bool CTimeInfo::SetEndFormatResolution(int index)
{
    if (index == m_nEndFormatResolution)
        return false;
    SetDirty();
    m_nEndFormatResolution = index;
    return true;
}

void CTimeInfo::UpdateEx()
{
    // Every task planned at an open reports here.
    auto* pNode = ndbase::internal::FastCast<CNode>(GetOwner());
    if (!pNode)
        return;
    if (pNode->ShowInfoView())
        pNode->ParentNotify(nullptr);
    else
        Update(DIRTY_APPEARANCE);
}

void CTimeInfo::SetIdentifyColor(Gdiplus::Color color)
{
    if (color.GetValue() == m_IdentifyColor.GetValue())
        return;
    m_IdentifyColor = color;
    Update(DIRTY_APPEARANCE);
}

Gdiplus::Color CTimeInfo::GetSetIdentify()
{
    return m_IdentifyColor;
}

CString CTimeInfo::GetFormattedStartTime()
{
    CTimeType* pType = DocumentTimeType(GetNdBaseDocument());
    return pType ? pType->GetFormattedTime(m_dStartTime, m_nStartFormatResolution) : CString();
}

CString CTimeInfo::GetFormattedEndTime()
{
    CTimeType* pType = DocumentTimeType(GetNdBaseDocument());
    return pType ? pType->GetFormattedTime(m_dEndTime, m_nEndFormatResolution) : CString();
}

void CTimeInfo::SetTimeInfoGroupItemId(const GUID& id)
{
    if (IsEqualGUID(id, m_TimeInfoGroupItemId))
        return;
    SetDirty();
    m_TimeInfoGroupItemId = id;
}

bool CTimeInfo::IsObjectVisible()
{
    return IsTimeLineMap(GetNdBaseDocument()) && IsVisible();
}

int CTimeInfo::HasToolTip()
{
    return 1;
}

CString CTimeInfo::GetToolTip()
{
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    // The first test also rules out a null document, so the pointer can be used from here on.
    if (!IsTimeLineMap(pDocument) || !pDocument->GetTimeType())
        return CString();
    CString tip;
    if (auto* pNode = dynamic_cast<CNode*>(GetOwner()))
        tip = pNode->GetName() + "\n";
    tip += pDocument->LoadResourceString(515) + GetFormattedStartTime();
    // A span of 0 covers both a missing end and an end equal to the start; either way only the
    // start is shown.
    if (GetTimeSpan() != 0)
        tip += "\\" + pDocument->LoadResourceString(516) + GetFormattedEndTime();
    return tip;
}

namespace {

/// What a duration bar shows: the tool tip's text, with the backslash that it puts between the
/// start and the end written as a dash; a bar would show the backslash itself.
CString BarLabel(CTimeInfo& info, CNdBaseDocument* pDocument)
{
    CString label = info.GetToolTip();
    if (label.IsEmpty() || !pDocument)
        return label;
    const CString end = "\\" + pDocument->LoadResourceString(516);
    int at = -1;
    // The node's name comes first in the tip and may hold the same text, so the last match is the
    // one taken.
    for (int next = label.Find(end); next >= 0; next = label.Find(end, next + 1))
        at = next;
    // Skipping one character drops just the backslash; the resource text after it stays.
    if (at >= 0)
        label = label.Left(at) + " - " + label.Mid(at + 1);
    return label;
}

} // namespace

void CTimeInfo::Update(DirtyType type)
{
    // The box comes from the file: a damaged one may lie beyond the int range.
    const Gdiplus::Rect pixels = m_boundingRect.GetRect();
    Gdiplus::Region region(pixels);
    // Region and stale flag are set before the base class runs, so that anything it triggers
    // already finds the new bounds and a label due for rebuilding.
    SetLocalRegion(&region);
    m_bLabelStale = true;
    CDisplayableObject::Update(type);
}

const CString& CTimeInfo::GetLabel()
{
    // An empty text may have been made before the map became a time line.
    if (m_bLabelStale || m_strLabel.IsEmpty()) {
        m_strLabel = BarLabel(*this, GetNdBaseDocument());
        m_bLabelStale = false;
    }
    return m_strLabel;
}

void CTimeInfo::UpdateRegion() {}

void CTimeInfo::Draw(const DrawInfo& info)
{
    const float width = m_boundingRect.right - m_boundingRect.left;
    const float height = m_boundingRect.bottom - m_boundingRect.top;
    // The negated comparisons also turn away NaN sizes, which a plain "<=" would let through.
    if (!(width > FLT_EPSILON) || !(height > FLT_EPSILON) || !info.pGraphics)
        return;
    Gdiplus::Graphics& graphics = *info.pGraphics;

    const Gdiplus::RectF box(m_boundingRect.left, m_boundingRect.top, width, height);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xffffffff));
    graphics.FillRectangle(&white, box);
    Gdiplus::Pen outline(Gdiplus::Color(0xff000000), 1);
    graphics.DrawRectangle(&outline, box);

    Gdiplus::RectF inner(box.X + 1.5f, box.Y + 1.5f, box.Width - 3, box.Height - 3);
    Gdiplus::SolidBrush fill(m_bSelected ? Gdiplus::Color(kSelectedFill) : m_IdentifyColor);
    graphics.FillRectangle(&fill, inner);

    // GetLabel is called for its effect as well: it refreshes m_strLabel, which is read directly
    // below. The width test asks for a box wider than 13 pixels, as inner is 3 narrower.
    if (info.nRenderMode == RENDER_OUTLINE || GetLabel().IsEmpty() || !(inner.Width > 10))
        return;
    inner.X += 2;
    inner.Width -= 4;
    Gdiplus::Font font(u"Arial", 10, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    Gdiplus::SolidBrush text(m_bSelected ? Gdiplus::Color(0xffffffff) : Gdiplus::Color(0xff000000));
    const CStringW label(m_strLabel);
    graphics.DrawString(label.GetString(), label.GetLength(), &font, inner, &format, &text);
}

// Writes absolute times and no "EndIsRelative" entry, so what is saved here is read back without
// the addition in Load.
bool CTimeInfo::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("StartTime", m_dStartTime);
    pStorage->Save("EndTime", m_dEndTime);
    pStorage->Save("StartFormatResolution", static_cast<LONG>(m_nStartFormatResolution));
    pStorage->Save("EndFormatResolution", static_cast<LONG>(m_nEndFormatResolution));
    pStorage->Save("TimeInfoGroupObjectId", m_TimeInfoGroupItemId);
    return CDisplayableObject::Save(pStorage, bDeep);
}

bool CTimeInfo::Load(CStorage* pStorage)
{
    m_dStartTime = LoadTime(pStorage, "StartTime");
    m_dEndTime = LoadTime(pStorage, "EndTime");
    bool bEndIsRelative = false;
    // The end was stored as a length in this case, so the start has to be loaded first: 1000 and
    // 500 give an end of 1500.
    if (pStorage->Load("EndIsRelative", bEndIsRelative) && bEndIsRelative)
        m_dEndTime += m_dStartTime;
    LONG resolution = 0;
    // A missing entry counts as format 0, not -1, so the date is treated as present.
    m_nStartFormatResolution = pStorage->Load("StartFormatResolution", resolution) ? resolution : 0;
    resolution = 0;
    m_nEndFormatResolution = pStorage->Load("EndFormatResolution", resolution) ? resolution : 0;
    pStorage->Load("TimeInfoGroupObjectId", m_TimeInfoGroupItemId);
    return CDisplayableObject::Load(pStorage);
}
