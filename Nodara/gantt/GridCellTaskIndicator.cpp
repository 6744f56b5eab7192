/*
 * Turns a task's state into a row of small pictures and a text explaining them. SetObject works
 * out both and keeps the image indexes in m_indicators; the extent, the icon rectangle and the
 * painting all derive from that list. A change to the task therefore shows only after SetObject
 * runs again.
 */
#include "gantt/GridCellTaskIndicator.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>

#include <GridCtrl.h>
#include <afxcmn.h>

IMPLEMENT_DYNCREATE(CGridCellTaskIndicator, CGridCellIcon)

namespace {

constexpr int kTaskIndicatorHeading = 7;
constexpr int kTaskIndicatorConstraintEarliest = 8;
constexpr int kTaskIndicatorConstraint = 9;
constexpr int kTaskIndicatorCompleted = 10;
constexpr int kTaskIndicatorDeadline = 11;
constexpr int kTaskIndicatorLinksOverridden = 12;
constexpr int kTaskIndicatorStep = 17; // a picture and one pixel
constexpr UINT kTaskIndicatorTaskInformation = 32990;

// Drops the time of day, while SetObject compares full times: a task ending at 17:00 against a
// deadline of 12:00 the same day is late, yet both dates in its message read the same.
CString TaskIndicatorDate(double time)
{
    return CTimeTask(time).GetAsOleDateTime().Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT);
}

CString TaskIndicatorString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

CGridCellTaskIndicator::CGridCellTaskIndicator()
{
    m_bSpellingMarks = false;
    SetImage(kTaskIndicatorHeading);
    m_crFixedBackground = RGB(61, 67, 91);
}

void CGridCellTaskIndicator::SetObject(CDisplayableObject* pObject)
{
    // Emptied first, so that a cell given another object doesn't add to the pictures of the
    // previous one.
    m_indicators.clear();
    CGridCell::SetText("");
    CGridCellNdBase::SetObject(pObject);
    if (IsFixedRow()) {
        m_indicators.push_back(kTaskIndicatorHeading);
        SetImage(kTaskIndicatorHeading);
        return;
    }
    CBaseNode* pNode = GetBaseNode();
    auto* pTask = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
    CString text;
    // Keeps text and pictures in step: messages are separated by a blank line, and the cell's own
    // image ends up as the last one added.
    const auto add = [&](int image, const CString& message) {
        text += text.IsEmpty() ? message : "\n\n" + message;
        m_indicators.push_back(image);
        SetImage(image);
    };
    if (pTask && pNode->GetPercentComplete() == 100) {
        // A finished task has nothing left to warn about.
        text.Format(TaskIndicatorString(IDS_OUTLINE_INDICATOR_COMPLETED),
                    TaskIndicatorDate(pTask->GetEndTime()).GetString());
        CGridCell::SetText(text);
        m_indicators.push_back(kTaskIndicatorCompleted);
        SetImage(kTaskIndicatorCompleted);
        return;
    }
    if (pTask) {
        const int type = pTask->GetConstraintType();
        // Types outside this range get no picture. The lookup below adds the type to
        // IDS_OUTLINE_CONSTRAINT_ASAP, so the constraint names must have consecutive string ids in
        // the order of the type values.
        if (type >= CT_MUST_START_ON && type <= CT_FINISH_NO_LATER_THAN) {
            CString message;
            message.Format(TaskIndicatorString(IDS_OUTLINE_INDICATOR_CONSTRAINT),
                           TaskIndicatorString(IDS_OUTLINE_CONSTRAINT_ASAP + type).GetString(),
                           TaskIndicatorDate(pTask->GetConstraintDate().GetTime()).GetString());
            const bool bEarliest =
                type == CT_START_NO_EARLIER_THAN || type == CT_FINISH_NO_EARLIER_THAN;
            add(bEarliest ? kTaskIndicatorConstraintEarliest : kTaskIndicatorConstraint, message);
        }
        const double deadline = pTask->GetDeadline().GetTime();
        // A deadline of 0 means none is set; ending exactly on the deadline is not late.
        if (deadline != 0 && pTask->GetEndTime() > deadline) {
            CString message;
            message.Format(TaskIndicatorString(IDS_OUTLINE_INDICATOR_DEADLINE),
                           TaskIndicatorDate(pTask->GetEndTime()).GetString(),
                           TaskIndicatorDate(deadline).GetString());
            add(kTaskIndicatorDeadline, message);
        }
        if (!pTask->IsLinksEnforced())
            add(kTaskIndicatorLinksOverridden,
                TaskIndicatorString(IDS_OUTLINE_INDICATOR_LINKS_OVERRIDDEN));
    }
    CGridCell::SetText(text);
    // No message means nothing was added, so the image left from an earlier object is removed.
    if (text.IsEmpty())
        SetImage(-1);
}

CSize CGridCellTaskIndicator::GetTextExtent(LPCTSTR szText, CDC* pDC)
{
    if (IsFixedRow())
        return CSize(20, 16);
    return CGridCellNdBase::GetTextExtent(szText, pDC);
}

CSize CGridCellTaskIndicator::GetCellExtent(CDC*)
{
    if (IsFixedRow())
        return CSize(0, 0);
    // Each picture takes 17 pixels, and the - 1 drops the gap after the last: two pictures need 33
    // pixels plus the margin on both sides.
    const int extent = static_cast<int>(m_indicators.size()) * kTaskIndicatorStep
                       + 2 * static_cast<int>(GetMargin()) - 1;
    return CSize(extent, extent);
}

// Narrows the cell's rectangle in place to the row of pictures, centred vertically: a cell from 0
// to 20 gives 2 to 18. On false the rectangle is unchanged.
bool CGridCellTaskIndicator::GetIconRect(CRect& rect)
{
    if (m_indicators.empty() || rect.Height() < 16)
        return false;
    rect.top += rect.Height() / 2 - 8;
    rect.left += static_cast<int>(GetMargin());
    rect.right = rect.left + static_cast<int>(m_indicators.size()) * kTaskIndicatorStep - 1;
    rect.bottom = rect.top + 16;
    return true;
}

BOOL CGridCellTaskIndicator::Draw(CDC* pDC, int, int, CRect rect, BOOL)
{
    CGridCellBase* pDefault = GetDefaultCell();
    if (!pDefault || !pDC)
        return FALSE;
    m_crBackground = pDefault->GetBackClr();
    DrawBackground(pDC, rect, IsFixedRow() ? m_crFixedBackground : m_crBackground);
    CGridCtrl* pGrid = GetGrid();
    CImageList* pImages = pGrid ? pGrid->GetImageList() : nullptr;
    if (!pImages || m_indicators.empty())
        return TRUE;
    CRect icon(rect);
    // The result is ignored on purpose of layout: in a row lower than 16 pixels the rectangle
    // stays the cell's own, and the pictures start at its top left corner.
    GetIconRect(icon);
    int x = icon.left;
    for (int image : m_indicators) {
        // An index the image list doesn't hold is skipped without advancing x, so it leaves no
        // gap.
        if (image < 0 || image >= pImages->GetImageCount())
            continue;
        pImages->Draw(pDC, image, CPoint(x, icon.top), ILD_NORMAL);
        x += kTaskIndicatorStep;
    }
    return TRUE;
}

void CGridCellTaskIndicator::OnDblClick(CPoint)
{
    // Posted, not sent, so this handler returns before the command runs.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, kTaskIndicatorTaskInformation, 0);
}
