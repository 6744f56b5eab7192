#pragma once

#include "DisplayableObject.h"
#include "IInfoView.h"

#include <Tools/FontInfo.h>

#include <ndbase_export.h>

class CPropertyMap;

/// The small box under a node that shows its task and time-line information.
class NDBASE_EXPORT CInfoView : public CDisplayableObject, public IInfoView
{
public:
    CInfoView();
    ~CInfoView() override;

    /// Takes the settings a style map holds; nothing for null.
    void InitializeFromPropertyMap(CPropertyMap* pMap) override;
    virtual void SetFontColor(DWORD argb);
    virtual DWORD GetFontColor() const { return m_fontColor.GetValue(); }
    virtual void SetBorderColor(DWORD argb);
    virtual DWORD GetBorderColor() const { return m_borderColor.GetValue(); }
    virtual void SetFillColor(DWORD argb);
    virtual DWORD GetFillColor() const { return m_fillColor.GetValue(); }
    virtual void SetBorderWidth(float fWidth);
    virtual float GetBorderWidth() const { return m_fBorderWidth; }
    /// Owned by the view.
    virtual CFontInfo* GetFontInfo() { return &Font(); }
    virtual void SetFontInfo(CFontInfo* pFont);
    virtual void LimitWidthToNodeWidth(bool bLimit);
    /// Whether the width follows the node's.
    bool LimitWidthToNodeWidth() const override { return m_bLimitWidthToNodeWidth; }
    /// Places the box under its node and sizes it to the text.
    void UpdateState() override;
    CDisplayableObject* GetView() override { return this; }
    CInfoView* GetInfoView() override { return this; }

    int HasToolTip() override { return 1; }
    CString GetToolTip() override { return m_strText; }
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool bRecursive) override;
    void UpdateRegion() override;
    /// The box, its shadow line and the text, cut with an ellipsis when too wide.
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CString GetText() const { return m_strText; }
    void SetText(CString text) { m_strText = text; }

protected:
    /// The view's font; the default is made when first asked for, as a loaded view reads its
    /// own.
    CFontInfo& Font();

    Gdiplus::Color m_fontColor{0xFF000000};
    CFontInfo m_font; // through Font(): empty while m_bDefaultFont
    Gdiplus::Color m_borderColor{0xFF9DA1FC};
    Gdiplus::Color m_fillColor{0xFFFFFFFF};
    int m_nBoxHeight = 20;
    float m_fBorderWidth = 1.0f;
    CString m_strText;
    bool m_bLimitWidthToNodeWidth = false;
    Gdiplus::Color m_dropShadowColor{0x00000000};
    bool m_bDefaultFont = true;
    int m_nMaxWidth = 200; // from the style's "MinWidth"
};
