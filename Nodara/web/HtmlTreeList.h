#pragma once

#include "web/HtmlPageItem.h"

#include <Pagedefs/TreeListDef.h>

#include <guiddef.h>

#include <vector>

/// The pictures an outline of the map's nodes shows, as the page refers to them.
struct HtmlOutlinePictures
{
    CString line;
    CString startLine;
    CString endLine;
    CString branch;
    CString icon;
    CString expand;
    CString collapse;
};

/// A foldable outline of the map's nodes with connector lines, icons and plus/minus buttons;
/// a cookie keeps which branches the reader opened.
class CHtmlTreeList : public CTreeListDef, public CHtmlPageItem
{
public:
    CHtmlTreeList() = default;
    ~CHtmlTreeList() override = default;

    CString GetHtml(CHtmlExport* pExport) override;
    virtual void SetStyleName(const CString& name) { m_styleName = name; }
    virtual CString GetCss() { return m_styleSheet; }
    virtual CPoint GetItemOffset() { return CPoint(0, 0); }

    /// Draws the outline's pictures into the work folder unless the export holds them already,
    /// and registers them; lines off give names without a colour.
    static HtmlOutlinePictures CreateImages(CHtmlExport& htmlExport, bool bLines, DWORD lineColor,
                                            const CString& iconFile);
    /// The 32 hexadecimal digits of a node's id, as the page's element ids carry it.
    static CString NodeId(const GUID& id);
    /// The twelve lines that clear margins, paddings and borders, with the left margin and
    /// left padding given.
    static CString BoxLines(const char* pszMarginLeft = "MARGIN-LEFT: 0px;\n",
                            const char* pszPaddingLeft = "PADDING-LEFT: 0px;\n");
    /// A node's name on one outline line: escaped, its blanks unbreakable.
    static CString LineText(const CString& name);

private:
    void MakeStyleSheet(const CString& styleName);
    CString GetNodesHtml(const CStringTree& node, CHtmlExport& htmlExport, const CString& prefix);

    CString m_styleName;
    CString m_styleSheet;
    CString m_cookieName;
    GUID m_currentNodeId{};
    HtmlOutlinePictures m_pictures;
    std::vector<CString> m_blockIds;
    std::vector<CString> m_openPathIds;
    CString m_currentId;
};
