#pragma once

#include <afxwin.h>

/// The yellow label over the Gantt chart's horizontal scroll bar that shows the date under the
/// thumb while it is dragged.
class CGanttViewToolTip : public CWnd
{
    DECLARE_DYNAMIC(CGanttViewToolTip)
public:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 20;

    CGanttViewToolTip() = default;
    ~CGanttViewToolTip() override = default;

    /// A hidden child of the parent at (0, 0), kWidth by kHeight.
    BOOL Create(CWnd* pParent);
    /// Keeps the text, widens the label when the text needs more room, and repaints.
    void SetText(const CString& text);
    const CString& GetText() const { return m_strText; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    /// The text's width in pixels in the label's font.
    int MeasureText();

    CString m_strText;
};
