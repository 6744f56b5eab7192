#pragma once

#include <NdBase/ColorStruct.h>
#include <NdBase/NodeView.h>

/// The body of a sub topic: its text over a background, underlined in the branch colour; the
/// branches attach at the two ends of the underline.
class CSubNode : public CNodeView
{
public:
    CSubNode();
    ~CSubNode() override = default;

    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    /// Takes the background (256) and branch colour (158); false for other ids.
    bool UpdateProperty(const CString& id, const CString& value) override;
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    void UpdateConnectionPoints() override;
    void ResetGaps() override;
    using CNodeView::Create;
    /// A new sub topic is 100 x 40 with its top-left corner at the point.
    void Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    Gdiplus::Color* GetBranchColor() override { return m_branchColor.pColor; }

    virtual Gdiplus::Color* GetBackgroundColor() { return m_backgroundColor.pColor; }
    virtual Gdiplus::Color* GetFifthColor() { return m_fifthColor.pColor; }
    virtual Gdiplus::Color* GetThirdColor() { return m_thirdColor.pColor; }
    virtual Gdiplus::Color* GetSecondColor() { return m_secondColor.pColor; }
    virtual ColorStruct* GetSecondColorStruct() { return &m_secondColor; }
    virtual ColorStruct* GetBranchColorStruct() { return &m_branchColor; }
    virtual ColorStruct* GetBackgroundColorStruct() { return &m_backgroundColor; }
    virtual ColorStruct* GetFifthColorStruct() { return &m_fifthColor; }
    virtual ColorStruct* GetThirdColorStruct() { return &m_thirdColor; }
    /// Resolves colours given by id from the map's colour list; false outside a map.
    virtual bool ResolveColors();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    /// Whether drawing `info` concerns this view at all.
    bool IsOnLayer(const DrawInfo& info) const
    {
        return info.nLayer == 0 || info.nLayer == GetDrawingLayer();
    }

    ColorStruct m_backgroundColor;
    ColorStruct m_secondColor;
    ColorStruct m_thirdColor;
    ColorStruct m_branchColor;
    ColorStruct m_fifthColor;
};
