#pragma once

#include "layouts/MMCollapsedView.h"

/// A plus or minus in a ring; a style picks it by name and may give the ring its own colour.
class CRoundCollapsedView : public CMMCollapsedView
{
public:
    CRoundCollapsedView();
    ~CRoundCollapsedView() override = default;

    using CMMCollapsedView::Create;
    /// The point is the marker's top-left corner.
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    void InitializeFromPropertyMap(CPropertyMap* pMap) override;
    void DrawMinus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box) override;
    void DrawPlus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    DWORD GetBorderColor() const { return m_borderColor; }

    static constexpr DWORD kDefaultBorderColor = 0xFF6C7DB1;

private:
    DWORD m_borderColor = kDefaultBorderColor;
};
