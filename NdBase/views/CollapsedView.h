#pragma once

#include "ICollapsedView.h"
#include "NodeView.h"

#include <ndbase_export.h>

class CPropertyMap;

/// The plus or minus box beside a node with sub nodes: minus while it is expanded, plus while it
/// is collapsed. Draws the process-wide marker pictures when there are any, else a box.
class NDBASE_EXPORT CCollapsedView : public CNodeView, public ICollapsedView
{
public:
    CCollapsedView();
    ~CCollapsedView() override = default;

    /// Replace the picture for every marker; a copy of the picture is kept. The plus picture
    /// is only taken from an image that loaded without error.
    virtual void SetOpenImage(Gdiplus::Image* pImage);
    virtual void SetCloseImage(Gdiplus::Image* pImage);
    virtual Gdiplus::Image* GetOpenImage();
    virtual Gdiplus::Image* GetCloseImage();
    virtual void ShowCollapsed(bool bCollapsed);
    /// The base marker takes nothing from a style.
    void InitializeFromPropertyMap(CPropertyMap* pMap) override;
    virtual void DrawMinus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box);
    virtual void DrawPlus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box);

    CBaseView* GetView() override { return this; }
    CCollapsedView* GetCollapsedView() override { return this; }

    using CNodeView::Create;
    /// An 11 by 11 box centred on the point.
    void Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    /// A node without sub nodes shows no marker, and it cannot be hit.
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;

protected:
    bool m_bUsePictures = true;
    CString m_strResourcePath; // the profile's folder of the marker pictures
    bool m_bShowCollapsed = false;
};
