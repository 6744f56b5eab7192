#pragma once

#include "web/HtmlLink.h"

#include <Pagedefs/ButtonDef.h>

/// A template button: a picture link whose three state pictures are drawn from the button's
/// picture files with its text on them, swapped by the mouse.
class CHtmlButton : public CHtmlLink, public virtual CButtonDef
{
public:
    CHtmlButton() = default;
    ~CHtmlButton() override = default;

    CString GetHtml(CHtmlExport* pExport) override;
    void SetStyleName(const CString& name) override { m_styleName = name; }
    /// The sheet of the last GetHtml, not made anew.
    CString GetCss() override { return m_styleSheet; }
    /// The right and top margins of the button's picture.
    void SetMargins(int nRight, int nTop) override;
    void MakeStyleSheet(const CString& styleName) override;
    /// Draws state 0 (normal), 1 (hovered) or 2 (pressed) into the work folder and registers
    /// it; the path for the page, empty when the state's picture cannot be loaded.
    CString RenderStateImage(int nState, CHtmlExport& htmlExport);

    int CloneFrom(CPageItemDef* pSource) override { return CButtonDef::CloneFrom(pSource); }
    bool Save(CStorage* pStorage, bool bDeep) override { return CButtonDef::Save(pStorage, bDeep); }
    bool Load(CStorage* pStorage) override { return CButtonDef::Load(pStorage); }
    void DeleteAllChildren() override { CButtonDef::DeleteAllChildren(); }
    bool RemoveChild(CChild* pChild) override { return CButtonDef::RemoveChild(pChild); }

private:
    /// As above, with the button's text as fitted to it; `bDrawn` set when the picture was
    /// drawn rather than shared.
    CString RenderStateImage(int nState, CHtmlExport& htmlExport, const CString& fitted,
                             bool& bDrawn);

    int m_nRightMargin = 0;
    int m_nTopMargin = 0;
    CString m_styleName;
    CString m_styleSheet;
};
