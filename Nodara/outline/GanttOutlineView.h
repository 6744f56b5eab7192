#pragma once

// The Gantt task-grid view of a map: a blank page until its drawing lands.

#include <afxwin.h>

class CGanttOutlineView : public CView
{
    DECLARE_DYNCREATE(CGanttOutlineView)
public:
    void OnDraw(CDC* pDC) override;

protected:
    DECLARE_MESSAGE_MAP()
};
