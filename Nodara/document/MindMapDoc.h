#pragma once

// The map document, as far as the program's frames and templates need it yet.

#include <afxwin.h>

class CMindMapDoc : public CDocument
{
    DECLARE_DYNCREATE(CMindMapDoc)
public:
    CMindMapDoc() = default;
    ~CMindMapDoc() override = default;

    /// The view kind the map was last saved in: 0 map, 1 outline, 2 Gantt.
    virtual int GetCurrentView() { return 0; }
    virtual CWnd* GetFirstEnabledView();
    CView* GetMapView();
    CView* GetOutlineView();
    CView* GetGanttView();

protected:
    DECLARE_MESSAGE_MAP()
};
