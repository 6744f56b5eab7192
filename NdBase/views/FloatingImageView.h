#pragma once

#include "ImageView.h"

#include <ndbase_export.h>

/// A picture placed freely on the map and tied to its node by a connector line.
class NDBASE_EXPORT CFloatingImageView : public CImageView
{
public:
    CFloatingImageView();
    ~CFloatingImageView() override = default;

    /// The picture's rows, then the connector's unless the picture belongs to the map root.
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// Redraws the node too, whose connector ends at the picture.
    void Update(DirtyType type) override;
    /// The hit region, 5 units round the picture, and the connector, 10 units wide.
    void LateUpdate() override;
    void HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                 bool bRecursive) override;
    using CImageView::HitTest;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    DWORD GetLineColor() const { return m_lineColor; }
    int GetLineWidth() const { return m_nLineWidth; }
    Gdiplus::Point GetStartPoint() const { return m_startPoint; }
    Gdiplus::Point GetEndPoint() const { return m_endPoint; }

protected:
    Gdiplus::Point m_startPoint; // the connector's end at the node
    Gdiplus::Point m_endPoint;   // the connector's end at the picture
    DWORD m_lineColor = 0xFFC0C0C0;
    int m_nLineWidth = 1;
};
