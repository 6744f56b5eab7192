#pragma once

#include "web/HtmlTreeList.h"

#include <afxstr.h>

class CHtmlExport;
class CStringTree;

/// The outline a node of the time-line index opens: the node's branch, foldable, in a fixed
/// look, each link titled with its node's time.
class CHtmlTimelinePopup
{
public:
    CHtmlTimelinePopup() = default;
    virtual ~CHtmlTimelinePopup() = default;

    /// The suffix of the outline's style classes.
    virtual void SetName(const CString& name) { m_name = name; }
    /// The outline's script and lines for the children of the tree's root.
    virtual CString GetHtml(CHtmlExport* pExport, const CStringTree& tree);
    virtual CString GetStyleSheet();

private:
    void MakeStyleSheet(const CString& name);
    CString GetNodesHtml(const CStringTree& node, CHtmlExport& htmlExport, const CString& prefix);

    CString m_name;
    CString m_styleSheet;
    HtmlOutlinePictures m_pictures;
};
