#include "NoteTextView.h"

#include "PropertyIds.h"
#include "internal/ViewDocument.h"

#include <Vault/Storage.h>

#include <cstdlib>

CNoteTextView::CNoteTextView()
{
    SetDrawingLayer(2);
}

void CNoteTextView::SetIncludeInExport(bool bInclude)
{
    if (bInclude == m_bIncludeInExport)
        return;
    SetDirty();
    m_bIncludeInExport = bInclude;
}

bool CNoteTextView::IsOnMapRoot() const
{
    return ndbase::internal::IsOnMapRoot(const_cast<CNoteTextView*>(this));
}

CString CNoteTextView::GetEvaluatedName()
{
    const CString text = GetText();
    int end = text.Find('\r');
    if (end < 0)
        end = text.Find('\n');
    return end < 0 ? text : text.Left(end);
}

bool CNoteTextView::GetProperties(CString& properties)
{
    CTextView::GetProperties(properties);
    CString number;
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_FRAME_COLOR, m_frameColor, m_frameColor, true);
    number.Format("%d", m_nFrameWidth);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_FRAME_WIDTH, number, 0, 3, 1);
    if (IsOnMapRoot())
        return true;
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_LINE_COLOR, m_lineColor, m_lineColor, true);
    number.Format("%d", m_nLineWidth);
    properties += ConvertToEditTag(PROP_TAB_GENERAL, PROP_LINE_WIDTH, number, 1, 3, 1);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_INCLUDE_IN_EXPORT, IncludeInExport());
    return true;
}

bool CNoteTextView::UpdateProperty(const CString& id, const CString& value)
{
    auto change = [this](auto& member, auto newValue) {
        if (member == newValue)
            return false;
        SetDirty();
        member = newValue;
        Update(4);
        return true;
    };
    if (id == PROP_LINE_COLOR && change(m_lineColor, ndbase::internal::ColorFromText(value)))
        return true;
    if (id == PROP_FRAME_COLOR && change(m_frameColor, ndbase::internal::ColorFromText(value)))
        return true;
    if (id == PROP_LINE_WIDTH && change(m_nLineWidth, std::atoi(value.GetString())))
        return true;
    if (id == PROP_FRAME_WIDTH && change(m_nFrameWidth, std::atoi(value.GetString())))
        return true;
    if (id == PROP_INCLUDE_IN_EXPORT && !IsOnMapRoot())
        SetIncludeInExport(std::atoi(value.GetString()) != 0);
    return CTextView::UpdateProperty(id, value);
}

bool CNoteTextView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("LineWidth", static_cast<LONG>(m_nLineWidth));
    pStorage->Save("FrameWidth", static_cast<LONG>(m_nFrameWidth));
    pStorage->Save("StartPnt", POINT{m_startPoint.X, m_startPoint.Y});
    pStorage->Save("EndPnt", POINT{m_endPoint.X, m_endPoint.Y});
    pStorage->Save("FrameColor", static_cast<LONG>(m_frameColor));
    pStorage->Save("LineColor", static_cast<LONG>(m_lineColor));
    return CTextView::Save(pStorage, bDeep);
}

bool CNoteTextView::Load(CStorage* pStorage)
{
    LONG value = 0;
    if (pStorage->Load("LineWidth", value))
        m_nLineWidth = value;
    if (pStorage->Load("FrameWidth", value))
        m_nFrameWidth = value;
    POINT point{0, 0};
    if (!pStorage->Load("StartPnt", point))
        point = POINT{0, 0};
    m_startPoint = Gdiplus::Point(point.x, point.y);
    if (!pStorage->Load("EndPnt", point))
        point = POINT{0, 0};
    m_endPoint = Gdiplus::Point(point.x, point.y);
    // Missing colours load as 0, not as the new note's grey and black.
    value = 0;
    pStorage->Load("FrameColor", value);
    m_frameColor = static_cast<DWORD>(value);
    value = 0;
    pStorage->Load("LineColor", value);
    m_lineColor = static_cast<DWORD>(value);
    return CTextView::Load(pStorage);
}
