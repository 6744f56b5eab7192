#pragma once

#include "ColorStruct.h"
#include "NodeView.h"

#include <ndbase_export.h>

/// The body of a main node, base of the main-node shapes: the background colour from the map's
/// colour list or its own, the line colour, the folder tab's size, and the painting helpers the
/// shapes share.
class NDBASE_EXPORT CMainNode : public CNodeView
{
public:
    CMainNode();
    ~CMainNode() override;

    /// Adds `amount` to red, green and blue, each clamped to 0..255; alpha is kept.
    virtual Gdiplus::Color Lighten(Gdiplus::Color color, int amount);

    using CNodeView::Create;
    /// Resets the gaps and spans 200 by 50 with the left edge 50 left of the point.
    void Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    void ResetGaps() override;
    /// The one connection point follows the centre.
    void UpdateConnectionPoints() override;
    void Update(DirtyType type) override;
    /// The background picture; the shapes paint the body.
    void Draw(const DrawInfo& info) override;
    /// False outside a map.
    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    /// False outside a map; true for every identifier once there.
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Resolves the background colour kept by id; false without owner or map document. A
    /// colour id the map's list lacks leaves no colour.
    bool CheckColors();
    /// A new brush owned by the caller, `first` at the rectangle's start and `second` at its
    /// right (horizontal) or bottom edge; null when it cannot be made.
    static Gdiplus::LinearGradientBrush* CreateGradeBrush(Gdiplus::Rect rect, bool bHorizontal,
                                                          Gdiplus::Color first,
                                                          Gdiplus::Color second);
    /// One unit narrower and lower, for outlines drawn inside the rectangle.
    static Gdiplus::Rect GetAdjustedRect(Gdiplus::Rect rect);
    /// One ring of a binding on a left edge.
    static void DrawVrtBinder(Gdiplus::Graphics* pGraphics, Gdiplus::Point point,
                              Gdiplus::Pen& pen1, Gdiplus::Pen& pen2, Gdiplus::Pen& pen3);
    /// One ring of a binding on a top edge.
    static void DrawHrzBinder(Gdiplus::Graphics* pGraphics, Gdiplus::Point point,
                              Gdiplus::Pen& pen1, Gdiplus::Pen& pen2, Gdiplus::Pen& pen3);

    /// Null while unresolved or when the map's list lacks the id.
    Gdiplus::Color* GetBGColor() const { return m_bgColor.pColor; }
    const ColorStruct& GetBGColorStruct() const { return m_bgColor; }
    Gdiplus::Color GetLineColor() const { return m_lineColor; }

protected:
    /// The shapes' common start: the layer is drawn and the colours resolve.
    bool CanDrawShape(const DrawInfo& info);

    Gdiplus::Color m_tabColor{0xFFC0C0C0};
    Gdiplus::Color m_lineColor{0xFF000000};
    int m_nTabHeight = 10;
    int m_nTabWidth = 40;
    ColorStruct m_bgColor;
    ColorStruct m_secondColor; // for the program's own shapes
    ColorStruct m_thirdColor;  // for the program's own shapes

private:
    static unsigned char Add(unsigned char component, int amount);
};
