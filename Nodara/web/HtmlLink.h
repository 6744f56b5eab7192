#pragma once

#include "web/HtmlText.h"

#include <Pagedefs/LinkDef.h>

/// A template link as an anchor to the page of the node it stands for, with a style sheet of
/// its own class.
class CHtmlLink : public virtual CLinkDef, public CHtmlText
{
public:
    CHtmlLink() = default;
    ~CHtmlLink() override = default;

    CString GetHtml(CHtmlExport* pExport) override;
    /// Sets the class and drops the style sheet made for the previous one.
    virtual void SetStyleName(const CString& name);
    /// The style sheet of the class, made when there is none.
    virtual CString GetCss();
    virtual void SetMargins(int nRight, int nTop);
    virtual void SetLeftMargin(int nLeft);
    virtual void SetInline(int bInline);
    virtual void MakeStyleSheet(const CString& className);

    bool Save(CStorage* pStorage, bool bDeep) override { return CLinkDef::Save(pStorage, bDeep); }
    bool Load(CStorage* pStorage) override { return CLinkDef::Load(pStorage); }
    int CloneFrom(CPageItemDef* pSource) override { return CLinkDef::CloneFrom(pSource); }

    int GetRightMargin() const { return m_nRightMargin; }
    int GetExtraTopMargin() const { return m_nExtraTopMargin; }

private:
    int m_nRightMargin = 0;
    int m_nExtraTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_bInline = 0;
    CString m_className;
    CString m_styleSheet;
};
