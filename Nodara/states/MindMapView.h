#pragma once

// The map view of a map: a blank page until its drawing lands.

#include <afxwin.h>

class CMindMapView : public CView
{
    DECLARE_DYNCREATE(CMindMapView)
public:
    void OnDraw(CDC* pDC) override;

protected:
    DECLARE_MESSAGE_MAP()
};
