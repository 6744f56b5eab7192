#pragma once

#include "BaseNode.h"
#include "DrawInfo.h"

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

class IBranchView;
class ICollapsedView;
class CColorList;
class CContainerNode;
class CDrawObjectHolder;
class CFontInfo;
class CGDIRect;
class CNode;
class INodeView;
class CObjectRes;
class CStyleGroup;

/// The style names SetRootStyle accepts are "MapStyle1" to "MapStyle10".
extern NDBASE_EXPORT const char* const STYLE_MAPSTYLE1;
extern NDBASE_EXPORT const char* const STYLE_STYLE1;
extern NDBASE_EXPORT const char* const STYLE_STYLE2;
extern NDBASE_EXPORT const char* const STYLE_STYLE3;
extern NDBASE_EXPORT const char* const STYLE_STYLE4;
extern NDBASE_EXPORT const char* const STYLE_STYLE5;
/// Parts of the node-view template names: root style + "RootNode" + suffix for main nodes,
/// "SubNode" + suffix below them.
extern NDBASE_EXPORT const char* const STYLE_ROOTNODE;
extern NDBASE_EXPORT const char* const STYLE_SUBNODE;

/// The root of a map's node tree: its sub nodes are the main nodes and floating topics, and it
/// holds what applies to the whole map (page colour, gaps, minimum node size, colour list,
/// style group and style name). Each map style derives its own document node, which supplies
/// the pure operations: class names of its views, positions of new nodes, boundary outlines.
class NDBASE_EXPORT CDocumentNode : public CBaseNode
{
public:
    CDocumentNode();
    ~CDocumentNode() override;

    /// "MM", "TD", "LR" or "TL" in the program's styles.
    virtual CString GetStyleFileSuffix() = 0;
    /// False for null, else the object's own visibility.
    virtual bool IsObjectVisible(CDisplayableObject* pObject);
    /// False, changing nothing, for the current style or a name that is no "MapStyleN".
    virtual bool SetRootStyle(CString name);
    /// Loads the style file of `name` (and the additional style file `extra`, when given) from
    /// the template folder and re-applies it to the map; false, with the map unchanged, when
    /// the file is missing or holds no style group.
    virtual bool SetDocumentStyle(CString name, CString extra);
    /// Lays the style group of the additional style file over the map's style.
    virtual bool AppendDocumentStyle(CString fileName);
    virtual CStyleGroup* GetStyle();
    /// The document node owns the group; the previous one is deleted.
    virtual void SetStyle(CStyleGroup* pStyle);
    virtual void AutoLayout();
    virtual void LayoutNode(CBaseNode* pNode);
    virtual CObjectRes* InsertBranchRelation(CBaseNode* pFrom, CBaseNode* pTo, CString type);
    /// Where a straight link between the two objects' outlines starts and ends; false, with
    /// both points (0, 0), for a missing object or two objects on one centre.
    virtual bool CalculateConnectionPoints(CDisplayableObject* pA, CDisplayableObject* pB,
                                           Gdiplus::Point& pointA, Gdiplus::Point& pointB);
    /// A new node under `pParent` (the document node when null) with the views its style
    /// names; null when the node or its node view cannot be made.
    virtual CBaseNode* CreateNode(CBaseNode* pParent = nullptr);
    /// Null without a node view, which the node cannot do without.
    virtual CBaseNode* CreateNode(CBaseNode* pParent, IBranchView* pBranchView,
                                  INodeView* pNodeView);
    virtual int GetPageCount(CBaseNode* pNode, bool bAll);
    /// Gives the map the list and its default colours.
    virtual void InitColors(CColorList* pList);
    /// Takes page colour and gaps from the style group's own settings.
    virtual void UpdateDocumentProperties();
    virtual void GetBranchTemplates(CBaseNode* pParent, CStringArray& templates) = 0;
    virtual bool InitializeLayout(CBaseNode* pNode, int nLevel);
    /// Always false.
    virtual bool InitializeBoundary(CBaseNode* pNode, int nLevel, bool bCreate);
    virtual bool InitializeShape(CNode* pNode);
    virtual CString GetNodeViewTemplate(CDisplayableObject* pObject);
    virtual void GetBoundaryTemplates(CBaseNode* pNode, CStringArray& templates) = 0;
    /// The caller owns the path it receives; null for no outline of the style's own.
    virtual void GetBoundaryPath(CBaseNode* pNode, Gdiplus::GraphicsPath** ppPath) = 0;
    virtual CString GetInsertNodeViewTemplate() = 0;
    virtual CString GetDefaultBranchTemplate(CBaseNode* pNode) = 0;
    virtual void OnNodeMoved(Gdiplus::Point offset, CBaseNode* pNode) = 0;
    /// False, with the points untouched, when the grown rectangles overlap.
    virtual bool CalculateClosestConnectionPoints(CDisplayableObject* pA, CDisplayableObject* pB,
                                                  Gdiplus::Point& pointA, Gdiplus::Point& pointB,
                                                  Gdiplus::Size margin, bool bFiltered);
    virtual void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent,
                                    CBaseNode* pNode) = 0;
    /// Draws where `pNode` would go beside (or, for location 0, under) `pTarget`. The preview
    /// stays in the object table under `previewId` until EndInsertNotification.
    virtual void ShowInsertNotification(CBaseNode* pNode, CBaseNode* pTarget, Location location,
                                        Gdiplus::Graphics* pGraphics, Gdiplus::Point offset,
                                        Gdiplus::Point lastPoint, GUID& previewId);
    /// Draws a stand-alone copy of the node at `position`, leaving nothing behind.
    virtual void ShowMovingNode(CBaseNode* pNode, Gdiplus::Graphics* pGraphics,
                                Gdiplus::Point offset, Gdiplus::Point position);
    /// Null without a style group or a "CollapserShape" for the level.
    virtual ICollapsedView* CreateCollapsedView(CNode* pNode, int nLevel);
    /// Derived document nodes call this body from their own.
    virtual bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) = 0;
    virtual bool ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce);
    virtual void ChangeViewToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce);
    virtual void ChangeCollapsedViewToDefault(CNode* pNode, int nOldLevel, int nNewLevel,
                                              bool bForce);
    virtual CString GetPictureTemplate(int nLevel);
    virtual CString GetPictureTemplate(CBaseNode* pNode);
    virtual CString GetNodeViewTemplateFromLevel(int nLevel);
    virtual void GetBranchTemplatesFromLevel(int nLevel, CStringArray& templates);
    /// Re-applies the style to the subtree; `nOldLevel` -1 for a node without a former level.
    virtual void EvaluateNode(CBaseNode* pNode, int nLevel, int nOldLevel);
    /// Replaces the node view by one of the class; false when it already has it or the view
    /// cannot be made.
    virtual bool ChangeNodeShape(CNode* pNode, CString className);
    /// Puts the node's content views back in their arrangement; -1 for the node's own level.
    virtual bool EvaluateContainerContent(CNode* pNode, int nLevel);
    /// Null when the list has neither the id nor 0xFF000000; owned by the colour list.
    virtual Gdiplus::Color* GetColorFromStyleID(unsigned int nID);
    /// Owned by the document node.
    virtual Gdiplus::Color* GetBGColor();
    virtual void SetBGColor(Gdiplus::Color* pColor);
    virtual Location EvaluateLocation(Gdiplus::Point offset, CBaseNode* pNode);
    virtual bool ShowRelationLinks();
    virtual void ShowRelationLinks(bool bShow);
    virtual void EvaluateContainerNode(CContainerNode* pContainer, int nContentHeight,
                                       int nContentWidth, CGDIRect& outer, CGDIRect& inner);
    virtual bool WordWrapText();
    virtual void WordWrapText(bool bWrap);

    using CBaseNode::HitTest;
    using CBaseNode::IsObjectVisible;

    /// Deletes the insertion preview that ShowInsertNotification kept under `previewId` and
    /// clears the id; the drag that showed it has ended.
    void EndInsertNotification(GUID& previewId);

    /// Null for every id.
    CFontInfo* GetFontInfo(unsigned int nID);
    CColorList* GetColorList() const { return m_pColorList; }
    void SetColorList(CColorList* pList);
    long GetHorizontalGap() const { return m_nHorizontalGap; }
    long GetVerticalGap() const { return m_nVerticalGap; }
    void SetHorizontalGap(long nGap);
    void SetVertivalGap(long nGap);
    int GetMinNodeWidth() override { return m_nMinNodeWidth; }
    int GetMinNodeHeight() override { return m_nMinNodeHeight; }
    void SetMinNodeWidth(int nWidth);
    void SetMinNodeHeight(int nHeight);
    Gdiplus::Point GetDocCenter() const { return m_docCenter; }
    /// Not marked dirty: the centre follows the layout.
    void SetDocCenter(Gdiplus::Point center) { m_docCenter = center; }
    CString GetTempFilePath() const { return m_strTempFilePath; }
    void SetTempFilePath(CString path) { m_strTempFilePath = path; }
    CString GetRootStyle() const { return m_strRootStyle; }
    CString GetDocumentStyle() const { return m_strDocumentStyle; }
    /// While set, style evaluation re-applies every setting.
    void ForceUpdate(bool bForce) { m_bForceUpdate = bForce; }
    bool IsForceUpdate() const { return m_bForceUpdate; }

    bool IsValidEdge() override { return false; }
    void SetSelected(bool bSelected) override;
    void Draw(const DrawInfo& info) override;
    void AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive) override;
    void HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                 bool bRecursive) override;
    void HitTestEx(Gdiplus::Point point, CDisplayableObjectList& objects, bool bRecursive) override;
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    void GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive) override;
    void GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long filter) override;
    void MoveRecursive(Gdiplus::Point offset, bool bNotify) override;

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    /// The font reset the map styles share: a text still in the old level's default font (any
    /// font for -1) takes the new level's. `levelFonts` are the defaults of levels 1, 2 and
    /// deeper; false without a text view or when the text has a font of its own.
    bool ChangeTextToLevelFont(CNode* pNode, int nOldLevel, int nNewLevel,
                               const char* const (&levelFonts)[3]);

private:
    /// The draw node when this node is not it, else null.
    CDisplayableObject* OtherDrawNode() const;
    /// The style group of a style file under the template folder, in this node's table, or
    /// null; `folder` is "styles/" or "stylesEx/".
    CStyleGroup* LoadStyleFile(const CString& folder, const CString& fileName);
    /// Re-applies the style to every main node with every setting forced.
    void EvaluateAllForced();
    void ResetClipping();

    CString m_strTempFilePath;
    CColorList* m_pColorList = nullptr; // owned child
    Gdiplus::Color* m_pBGColor;         // owned
    long m_nHorizontalGap = 40;
    long m_nVerticalGap = 15;
    bool m_bShowRelationLinks = true;
    int m_nMinNodeWidth = 100;
    int m_nMinNodeHeight = 0;
    Gdiplus::Point m_docCenter{1000, 1000};
    bool m_bForceUpdate = false;
    bool m_bWordWrapText = false;
    CString m_strRootStyle;
    CString m_strDocumentStyle;
    CStyleGroup* m_pStyle = nullptr; // owned child
};
