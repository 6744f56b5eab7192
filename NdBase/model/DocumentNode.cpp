/*
 * Implements the root of a map, which holds the map-wide settings and applies them to the branches
 * below it. Style changes run through EvaluateNode, which gives each node the values for its level
 * on the way down and a layout on the way back up. While m_bForceUpdate is set that walk
 * overwrites what it finds; otherwise most values follow the style only as long as they still
 * equal its default for the node's old level. Drawing, hit tests and bounds go to the engine's
 * draw node when that is another object. The rest creates nodes, computes container and connection
 * geometry, and shows a temporary clone while a branch is dragged.
 */
#include "DocumentNode.h"

#include "BaseView.h"
#include "BoundsFilter.h"
#include "ColorList.h"
#include "ContainerNode.h"
#include "DisplayableObjectList.h"
#include "DrawObjectHolder.h"
#include "GDIRect.h"
#include "GraphicEngine.h"
#include "IBoundaryView.h"
#include "IBranchView.h"
#include "ICollapsedView.h"
#include "IInfoView.h"
#include "INodeView.h"
#include "IText.h"
#include "ITextView.h"
#include "Layout.h"
#include "NdBaseDocument.h"
#include "Node.h"
#include "ObjectRes.h"
#include "PropertyIds.h"
#include "RelationLink.h"
#include "StyleGroup.h"
#include "TimeInfo.h"
#include "internal/DeferredBranchMoves.h"
#include "internal/IntClamp.h"
#include "internal/StoredOwner.h"

#include <Tools/FontInfo.h>
#include <Tools/Line.h>
#include <Vault/FileHandler.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

#include <afxwin.h>
#include <atlcomcli.h>
#include <oleauto.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

using ndbase::internal::ClampToInt;

const char* const STYLE_MAPSTYLE1 = "MapStyle1";
const char* const STYLE_STYLE1 = "Style1";
const char* const STYLE_STYLE2 = "Style2";
const char* const STYLE_STYLE3 = "Style3";
const char* const STYLE_STYLE4 = "Style4";
const char* const STYLE_STYLE5 = "Style5";
const char* const STYLE_ROOTNODE = "RootNode";
const char* const STYLE_SUBNODE = "SubNode";

namespace {

// The view of the node's body, as one of the map's objects; null without one.
CBaseView* BaseViewOf(CNode* pNode)
{
    INodeView* pRole = pNode->GetBaseRole();
    return pRole ? pRole->GetView() : nullptr;
}

// Layers count from 1, so DrawLayers asks for 1 to 4, the range SetDrawingLayer accepts.
constexpr int kDrawingLayers = 4;
constexpr size_t kPreviewTextLength = 50;
// ARGB: fully opaque, red 1E, green 90, blue FF. The drag preview uses it for its lines and text
// background.
constexpr DWORD kPreviewColor = 0xFF1E90FF;

// The colours of a new map's colour list, in id order.
struct DefaultColor
{
    const CString* pPropertyId; // null: a colour no property takes by default, named "!"
    DWORD argb;
};
// The order of the rows is the order of the CreateColor calls in InitColors, so a row added in the
// middle shifts the ones after it. The property ids are held by address because a constexpr table
// cannot hold CString objects; they are read when InitColors runs.
constexpr DefaultColor kDefaultColors[] = {
    {nullptr, 0xFFFF0000}, {&PROP_BRANCH_COLOR, 0xFF000000},    {nullptr, 0xFF000000},
    {nullptr, 0xFFFEFEAE}, {&PROP_BRANCH_BG_COLOR, 0x00000000}, {&PROP_TEXT_COLOR, 0xFF000000}};

// Empty without an application object or a stored option, which makes LoadStyleFile give up. The
// option is read on each call, so a changed path applies to the next style loaded.
CString TemplatePath()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString("Options", "TemplatePath") : CString();
}

// Accepts exactly "MapStyle1" to "MapStyle10". The comparison is case sensitive and knows no
// leading zeros, so "mapstyle1" and "MapStyle01" are refused.
bool IsStyleName(const CString& name)
{
    for (int i = 1; i <= 10; ++i) {
        CString candidate;
        candidate.Format("MapStyle%d", i);
        if (name == candidate)
            return true;
    }
    return false;
}

// The level is passed by value so the call cannot be taken for a typed getter.
CBaseProperty* StyleProperty(CStyleGroup* pStyle, const char* pszName, int nLevel)
{
    return pStyle ? pStyle->GetProperty(CString(pszName), static_cast<int>(nLevel)) : nullptr;
}

// False when there is no style, no property at that level or no text to be had from it. Callers
// may therefore pass m_pStyle unchecked, and take false as the sign to use their own fallback or
// leave a value alone.
bool StyleText(CStyleGroup* pStyle, const char* pszName, int nLevel, CString& text)
{
    CBaseProperty* pProperty = StyleProperty(pStyle, pszName, nLevel);
    return pProperty && pProperty->GetProperty(text);
}

/// Whether `current` still holds the style's value at the level: empty, or equal to the
/// stored value once converted to its type.
bool IsStyleDefault(CStyleGroup* pStyle, const char* pszName, int nLevel, const CString& current)
{
    if (current.IsEmpty())
        return true;
    CBaseProperty* pProperty = StyleProperty(pStyle, pszName, nLevel);
    if (!pProperty)
        return false;
    CComVariant stored = pProperty->GetProperty();
    CComVariant value(current);
    // A stored null is no value that the current one could still equal, so the current one counts
    // as changed by the user.
    if (stored.vt == VT_NULL)
        return false;
    // Text is compared in the stored type, not as text: with a stored integer 255 the current
    // "255" becomes the number 255 and matches. Text that cannot be converted counts as the user's
    // own and is kept.
    if (stored.vt != VT_BSTR && FAILED(VariantChangeType(&value, &value, 0, stored.vt)))
        return false;
    return VarCmp(&value, &stored, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

/// Applies the style's value at the new level to one property when forced, or when the
/// current value is still the style's default for the old level.
template <class Get, class Put>
void FollowStyle(CStyleGroup* pStyle, const char* pszName, int nOldLevel, int nNewLevel,
                 bool bForce, Get get, Put put)
{
    CString value;
    if (!StyleText(pStyle, pszName, nNewLevel, value))
        return;
    // Example: a topic moves from level 2 to level 3. If its value equals the level 2 default it
    // takes the level 3 value; if the user changed it, it stays. With equal levels and no force
    // nothing is put, and get is not even called.
    if (bForce || (nOldLevel != nNewLevel && IsStyleDefault(pStyle, pszName, nOldLevel, get())))
        put(value);
}

void Translate(Gdiplus::Graphics* pGraphics, Gdiplus::Point offset)
{
    // Replaces the whole transform instead of adding to it, so repeated calls do not accumulate.
    // The transform is still set on return, and whatever is drawn next with these graphics is
    // shifted too.
    Gdiplus::Matrix matrix(1, 0, 0, 1, static_cast<Gdiplus::REAL>(offset.X),
                           static_cast<Gdiplus::REAL>(offset.Y));
    pGraphics->SetTransform(&matrix);
}

void DrawLayers(CDisplayableObject* pObject, Gdiplus::Graphics* pGraphics)
{
    // One pass per layer, lowest first, so what the object paints in a higher layer lands on top
    // of everything from the lower ones.
    for (int nLayer = 1; nLayer <= kDrawingLayers; ++nLayer) {
        DrawInfo info;
        info.pGraphics = pGraphics;
        info.nLayer = nLayer;
        info.bSelection = true;
        pObject->Draw(info);
    }
}

/// Deletes the sub nodes of a stand-alone copy.
void DeleteSubNodes(CBaseNode* pNode)
{
    // Works on a copy of the list, because RemoveNode changes the node's own list during the loop.
    // Only a sub node that was really let go is deleted, so the parent keeps no pointer to a
    // deleted one.
    const std::vector<CBaseNode*> subNodes(pNode->GetSubNodes().begin(),
                                           pNode->GetSubNodes().end());
    for (CBaseNode* pSub : subNodes) {
        if (pNode->RemoveNode(pSub))
            pSub->Delete();
    }
}

/// A copy shares the relation links of its original by id; deleting the copy must not delete
/// them with it.
void ForgetLinks(CBaseNode* pNode)
{
    const std::vector<CRelationLink*> links(pNode->GetLinkerObjects().begin(),
                                            pNode->GetLinkerObjects().end());
    for (CRelationLink* pLink : links)
        pNode->RemoveLinkerObject(pLink);
    // The links have to go from the whole copied branch, not just its top, since deleting the top
    // takes the nodes below with it.
    for (CBaseNode* pSub : pNode->GetSubNodes())
        ForgetLinks(pSub);
}

/// Deletes the copy made for drag feedback, leaving the map's objects alone.
void DeleteCopy(CBaseNode* pCopy)
{
    ForgetLinks(pCopy);
    pCopy->Delete();
}

void RemoveContentView(CNode* pNode, const char* pszType)
{
    // The view is taken out of the node before it is deleted, so the node is not left holding a
    // dead pointer. A node without such a view is left as it is.
    if (CBaseView* pView = pNode->GetObjectA(CString(pszType))) {
        pNode->RemoveObject(pView);
        pView->Delete();
    }
}

// Colours travel through the property calls as unsigned decimal text: 0xFF000000 gives
// "4278190080", where a signed format would give "-16777216".
CString UnsignedText(DWORD value)
{
    CString text;
    text.Format("%u", value);
    return text;
}

Gdiplus::Rect BoundsOf(CDisplayableObject* pObject, bool bFiltered)
{
    Gdiplus::Rect rect;
    if (bFiltered)
        pObject->GetFilteredBoundingRect(rect, BOUNDS_NO_SUBNODES);
    else
        rect = pObject->GetBoundingRect().GetRect();
    return rect;
}

} // namespace

// The page colour is allocated once here and freed in the destructor. The methods in between
// change its value and not the pointer, which is why they use it without a null check.
CDocumentNode::CDocumentNode()
    : m_pBGColor(new Gdiplus::Color(0xFFFFFFFF))
    , m_strRootStyle(STYLE_MAPSTYLE1)
{}

CDocumentNode::~CDocumentNode()
{
    delete m_pBGColor;
}

bool CDocumentNode::IsObjectVisible(CDisplayableObject* pObject)
{
    return pObject && pObject->IsVisible();
}

CStyleGroup* CDocumentNode::GetStyle()
{
    return m_pStyle;
}

// Takes ownership of the new style and deletes the old one, so a caller must not keep a pointer to
// the former style. Null is allowed: the style lookups then fail and node shapes come from the
// built-in template names.
void CDocumentNode::SetStyle(CStyleGroup* pStyle)
{
    if (pStyle == m_pStyle)
        return;
    SetDirty();
    if (CStyleGroup* pOld = m_pStyle) {
        m_pStyle = nullptr; // its Destroy asks this node to RemoveChild it
        pOld->Delete();
    }
    m_pStyle = pStyle;
    if (m_pStyle)
        m_pStyle->SetOwner(this);
}

// The old list is only released from this node, not deleted as SetStyle does with the old style.
// Whoever replaces a list decides what becomes of the former one.
void CDocumentNode::SetColorList(CColorList* pList)
{
    if (pList == m_pColorList)
        return;
    SetDirty();
    if (m_pColorList)
        m_pColorList->ClearOwner();
    m_pColorList = pList;
    if (m_pColorList)
        m_pColorList->SetOwner(this);
}

void CDocumentNode::ResetClipping()
{
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->ResetClippingRegion();
}

void CDocumentNode::SetHorizontalGap(long nGap)
{
    if (nGap == m_nHorizontalGap)
        return;
    SetDirty();
    ResetClipping();
    // Stored before AutoLayout, so the layouts notified there already find the new gap.
    // SetVertivalGap keeps the same order.
    m_nHorizontalGap = nGap;
    AutoLayout();
}

void CDocumentNode::SetVertivalGap(long nGap)
{
    if (nGap == m_nVerticalGap)
        return;
    SetDirty();
    ResetClipping();
    m_nVerticalGap = nGap;
    AutoLayout();
}

void CDocumentNode::SetMinNodeWidth(int nWidth)
{
    if (nWidth == m_nMinNodeWidth)
        return;
    SetDirty();
    ResetClipping();
    m_nMinNodeWidth = nWidth;
    // A new minimum can change the size of nodes, so they are notified before AutoLayout has the
    // layouts place them; the other way round, the layouts would work with the old sizes.
    // SetMinNodeHeight does the same.
    ParentNotifyRecursive();
    AutoLayout();
}

void CDocumentNode::SetMinNodeHeight(int nHeight)
{
    if (nHeight == m_nMinNodeHeight)
        return;
    SetDirty();
    ResetClipping();
    m_nMinNodeHeight = nHeight;
    ParentNotifyRecursive();
    AutoLayout();
}

bool CDocumentNode::ShowRelationLinks()
{
    return m_bShowRelationLinks;
}

// Stores the flag and asks for no redraw of its own; UpdateProperty calls ResetClipping after it
// for that purpose.
void CDocumentNode::ShowRelationLinks(bool bShow)
{
    if (bShow == m_bShowRelationLinks)
        return;
    SetDirty();
    m_bShowRelationLinks = bShow;
}

bool CDocumentNode::WordWrapText()
{
    return m_bWordWrapText;
}

void CDocumentNode::WordWrapText(bool bWrap)
{
    if (bWrap == m_bWordWrapText)
        return;
    SetDirty();
    m_bWordWrapText = bWrap;
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->DoUpdateOnce(true);
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return;
    // The views are looked up by type name in the object manager instead of by walking the nodes.
    // A new kind of text view has to be added to this list to follow the setting. Without an
    // object manager the flag is stored and no view is told.
    for (const char* pszType : {"CTextView", "CNoteTextView"}) {
        CPersistentObjectList views;
        pPOM->GetObjectsByType(pszType, views);
        for (CPersistentObject* pObject : views) {
            if (auto* pView = dynamic_cast<ITextView*>(pObject))
                pView->DoWordWrap(bWrap);
        }
    }
}

// Hands out the live colour, not a copy. Writing through the pointer skips the SetDirty and the
// clipping reset of SetBGColor, so changes belong there.
Gdiplus::Color* CDocumentNode::GetBGColor()
{
    return m_pBGColor;
}

// Copies the value and leaves the argument with the caller, so a colour on the stack will do. Null
// is ignored.
void CDocumentNode::SetBGColor(Gdiplus::Color* pColor)
{
    if (!pColor || pColor->GetValue() == m_pBGColor->GetValue())
        return;
    SetDirty();
    m_pBGColor->SetValue(pColor->GetValue());
    ResetClipping();
}

void CDocumentNode::InitColors(CColorList* pList)
{
    // A null list is still set, which leaves the map without colours: GetColorFromStyleID then
    // returns null and GetProperties leaves the list colours out.
    SetColorList(pList);
    if (!pList)
        return;
    for (const DefaultColor& color : kDefaultColors)
        pList->CreateColor(color.argb, color.pPropertyId ? *color.pPropertyId : CString("!"));
}

Gdiplus::Color* CDocumentNode::GetColorFromStyleID(unsigned int nID)
{
    if (!m_pColorList)
        return nullptr;
    if (Gdiplus::Color* pColor = m_pColorList->GetColor(nID))
        return pColor;
    // An id the list does not know is answered by a second lookup with the key 0xFF000000. Callers
    // still have to expect null, which they get when the map has no list.
    return m_pColorList->GetColor(0xFF000000u);
}

CFontInfo* CDocumentNode::GetFontInfo(unsigned int)
{
    return nullptr;
}

bool CDocumentNode::SetRootStyle(CString name)
{
    if (name == m_strRootStyle || !IsStyleName(name))
        return false;
    SetDirty();
    // GetNodeViewTemplateFromLevel asks the style for "BranchShape" before it looks at
    // m_strRootStyle, so the style's entry for level 0 must change as well or the new name would
    // have no effect. For "MapStyle3" the entry becomes "MapStyle3RootNode" plus the suffix.
    if (CBaseProperty* pShape = StyleProperty(m_pStyle, "BranchShape", 0))
        pShape->SetProperty(CComVariant(name + STYLE_ROOTNODE + GetStyleFileSuffix()));
    m_strRootStyle = name;
    const std::vector<CBaseNode*> subNodes(GetSubNodes().begin(), GetSubNodes().end());
    for (CBaseNode* pSub : subNodes) {
        if (auto* pNode = dynamic_cast<CNode*>(pSub)) {
            const int nLevel = pNode->GetLevel();
            // Equal levels without force mean that only a view whose type differs from the
            // template is replaced. FollowStyle puts nothing in that case, so line and fill values
            // set by the user survive the change of shape.
            ChangeViewToDefault(pNode, nLevel, nLevel, false);
        }
    }
    return true;
}

CStyleGroup* CDocumentNode::LoadStyleFile(const CString& folder, const CString& fileName)
{
    const CString templatePath = TemplatePath();
    if (templatePath.IsEmpty())
        return nullptr;
    // The parts are joined as they stand, so the stored template path has to end with a separator.
    const CString path = templatePath + folder + fileName;
    std::error_code error;
    // The form with an error code does not throw: a path that is missing or cannot be read just
    // gives false, and the caller keeps the current style.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.GetString()), error))
        return nullptr;
    CStorageManager* pManager = nullptr;
    CFileHandler handler;
    const int nStatus = handler.LoadFile(path, GetPOM(), pManager, true, true);
    // The manager is taken over before the status is looked at, so it is freed on the failing
    // paths too. It is also gone when the caller uses the returned group.
    std::unique_ptr<CStorageManager> manager(pManager);
    // A style file no reader could read whole is no style, whatever part of it was read.
    if (!manager || nStatus != CFileHandler::LOADED)
        return nullptr;
    CPersistentObjectList groups;
    manager->GetObjectsByType("StyleGroup", groups);
    // Style files written by this program name the class itself.
    if (groups.empty())
        manager->GetObjectsByType("CStyleGroup", groups);
    for (CPersistentObject* pObject : groups) {
        // The first group found is the result, and the caller takes charge of it: SetDocumentStyle
        // installs it, AppendDocumentStyle installs it or merges and deletes it.
        if (auto* pGroup = dynamic_cast<CStyleGroup*>(pObject))
            return pGroup;
    }
    return nullptr;
}

void CDocumentNode::EvaluateAllForced()
{
    // A member and not an argument, because EvaluateNode and InitializeBoundary read it at each
    // depth of the walk. It must be cleared afterwards, or later evaluations would overwrite
    // values the user has set.
    m_bForceUpdate = true;
    const std::vector<CBaseNode*> subNodes(GetSubNodes().begin(), GetSubNodes().end());
    for (CBaseNode* pSub : subNodes) {
        if (auto* pNode = dynamic_cast<CNode*>(pSub))
            EvaluateNode(pNode, pNode->GetLevel(), -1);
    }
    m_bForceUpdate = false;
}

bool CDocumentNode::SetDocumentStyle(CString name, CString extra)
{
    // Loaded before anything is changed, so a missing or damaged file leaves the map with its old
    // style and the call returns false.
    CStyleGroup* pGroup = LoadStyleFile("styles/", name + GetStyleFileSuffix() + ".xml");
    if (!pGroup)
        return false;
    SetStyle(pGroup);
    SetDirty();
    m_strRootStyle = name;
    // The extra file is merged over the new style. Its failure is not reported, and the main style
    // stays in force. When it loads, AppendDocumentStyle already evaluates the map once, before
    // the evaluation below.
    if (!extra.IsEmpty())
        AppendDocumentStyle(extra);
    UpdateDocumentProperties();
    EvaluateAllForced();
    return true;
}

bool CDocumentNode::AppendDocumentStyle(CString fileName)
{
    CStyleGroup* pGroup = LoadStyleFile("stylesEx/", fileName);
    if (!pGroup)
        return false;
    // Merging copies what is needed into the existing style, so the loaded group is deleted
    // afterwards. In a map without a style the group itself becomes the style and must not be
    // deleted.
    if (m_pStyle) {
        m_pStyle->Merge(pGroup);
        pGroup->Delete();
    } else {
        SetStyle(pGroup);
    }
    UpdateDocumentProperties();
    EvaluateAllForced();
    return true;
}

void CDocumentNode::UpdateDocumentProperties()
{
    if (!m_pStyle)
        return;
    // Read through the base class because these values hold for the whole map and are looked up by
    // name alone, not by name and level. A value the style lacks leaves the present setting, and
    // the setters skip one that is unchanged.
    CPropertyMap* pOwnMap = m_pStyle;
    unsigned long nColor = 0;
    if (pOwnMap->GetProperty(CString("PageColor"), nColor)) {
        Gdiplus::Color color(static_cast<Gdiplus::ARGB>(nColor));
        SetBGColor(&color);
    }
    long nGap = 0;
    if (pOwnMap->GetProperty(CString("VerticalGap"), nGap))
        SetVertivalGap(nGap);
    if (pOwnMap->GetProperty(CString("HorizontalGap"), nGap))
        SetHorizontalGap(nGap);
}

// ---- drawing and hit testing: a filtered view hands everything to its draw node

CDisplayableObject* CDocumentNode::OtherDrawNode() const
{
    // Null means that this node does the work itself: no engine, no draw node, or the draw node is
    // this one. The last case matters, since a method that handed the call to itself would recurse
    // without end.
    CGraphicEngine* pEngine = GetGraphicEngine();
    if (!pEngine)
        return nullptr;
    CDisplayableObject* pDrawNode = pEngine->GetDrawNode();
    return pDrawNode && pDrawNode != this ? pDrawNode : nullptr;
}

// The argument is ignored: a call with either value clears the selection of the root and of its
// time info.
void CDocumentNode::SetSelected(bool)
{
    CBaseNode::SetSelected(false);
    if (m_pTimeInfo)
        m_pTimeInfo->SetSelected(false);
}

void CDocumentNode::Draw(const DrawInfo& info)
{
    CDisplayableObject* pDrawNode = OtherDrawNode();
    // DRAW_WHOLE_MAP gets past the filtered view, so a caller can draw the full map while the
    // screen shows only a branch.
    if (pDrawNode && !(info.nFlags & DRAW_WHOLE_MAP)) {
        pDrawNode->Draw(info);
        return;
    }
    CBaseNode::Draw(info);
}

void CDocumentNode::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    CDisplayableObject* pDrawNode = OtherDrawNode();
    // A missing holder carries no flags, so the call goes to the draw node as it does without
    // DRAW_WHOLE_MAP.
    if (pDrawNode && !(pHolder && (pHolder->GetFlags() & DRAW_WHOLE_MAP))) {
        pDrawNode->AddToDrawList(pHolder, bRecursive);
        return;
    }
    CBaseNode::AddToDrawList(pHolder, bRecursive);
}

void CDocumentNode::HitTest(Gdiplus::Rect rect, std::list<CDisplayableObject*>& objects,
                            bool bRecursive)
{
    // The hit tests have no whole-map flag: they follow the draw node, so that only what the
    // filtered view shows can be hit.
    if (CDisplayableObject* pDrawNode = OtherDrawNode()) {
        pDrawNode->HitTest(rect, objects, bRecursive);
        return;
    }
    CBaseNode::HitTest(rect, objects, bRecursive);
}

void CDocumentNode::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& objects,
                              bool bRecursive)
{
    if (CDisplayableObject* pDrawNode = OtherDrawNode()) {
        pDrawNode->HitTestEx(point, objects, bRecursive);
        return;
    }
    CBaseNode::HitTestEx(point, objects, bRecursive);
}

CDisplayableObject* CDocumentNode::HitTest(Gdiplus::Point point, bool bRecursive)
{
    if (CDisplayableObject* pDrawNode = OtherDrawNode())
        return pDrawNode->HitTest(point, bRecursive);
    // The qualified call tests the root's own region only. The first hit wins, in the order root,
    // attached objects, sub nodes, floating objects, time info, so this order settles which of two
    // overlapping objects is found.
    if (CDisplayableObject::HitTest(point, bRecursive))
        return this;
    for (CObjectRes* pObject : GetResourceList()) {
        if (CDisplayableObject* pHit = pObject->HitTest(point, bRecursive))
            return pHit;
    }
    // Sub nodes are skipped when the root is collapsed or the search is not recursive. The
    // floating objects and the time info below are asked in either case.
    if (!IsCollapsed() && bRecursive) {
        for (CBaseNode* pSub : GetSubNodes()) {
            if (CDisplayableObject* pHit = pSub->HitTest(point, true))
                return pHit;
        }
    }
    for (CDisplayableObject* pObject : GetExternalObjectList()) {
        if (CDisplayableObject* pHit = pObject->HitTest(point, bRecursive))
            return pHit;
    }
    return m_pTimeInfo ? m_pTimeInfo->HitTest(point, bRecursive) : nullptr;
}

void CDocumentNode::GetDisplayableObjects(std::list<CDisplayableObject*>& objects, bool bRecursive)
{
    if (CDisplayableObject* pDrawNode = OtherDrawNode()) {
        pDrawNode->GetDisplayableObjects(objects, bRecursive);
        return;
    }
    CBaseNode::GetDisplayableObjects(objects, bRecursive);
}

void CDocumentNode::GetFilteredBoundingRect(Gdiplus::Rect& total, unsigned long filter)
{
    CDisplayableObject* pDrawNode = OtherDrawNode();
    // The filter is meant for nodes, so a draw node of another kind is not asked and the root
    // reports its own bounds. BOUNDS_WHOLE_MAP gets past the filtered view, as DRAW_WHOLE_MAP does
    // for drawing.
    if (pDrawNode && !(filter & BOUNDS_WHOLE_MAP) && dynamic_cast<CBaseNode*>(pDrawNode)) {
        pDrawNode->GetFilteredBoundingRect(total, filter);
        return;
    }
    CBaseNode::GetFilteredBoundingRect(total, filter);
}

void CDocumentNode::MoveRecursive(Gdiplus::Point offset, bool bNotify)
{
    for (CObjectRes* pObject : GetResourceList())
        pObject->Move(offset, bNotify);
    for (CBaseNode* pSub : GetSubNodes())
        pSub->MoveRecursive(offset, bNotify);
    // A root centred at (0, 0) stays there and only its contents move. Just one of the two ways
    // below may run: CBaseNode::Move takes the floating objects along, so doing both would shift
    // them twice.
    const Gdiplus::Point position = GetFixedPosition(Gdiplus::Point(0, 0));
    if (position.X != 0 || position.Y != 0) {
        CBaseNode::Move(offset, bNotify); // moves the floating objects too
        return;
    }
    // Pictures and comments floating free on the map stay where they are on it.
    for (CDisplayableObject* pObject : GetExternalObjectList())
        pObject->Move(offset, true);
}

// ---- property list

bool CDocumentNode::GetProperties(CString& properties)
{
    // The tags are appended, so text already in the string stays. A colour the list does not have
    // gets no tag, and the document's own properties come last, matching UpdateProperty, which
    // passes ids it does not know on to the document.
    const DWORD bgColor = m_pBGColor->GetValue();
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_PAGE_COLOR, bgColor, bgColor, false);
    auto addListColor = [&](const char* pszName, const char* pszTab) {
        if (!m_pColorList)
            return;
        if (Gdiplus::Color* pColor = m_pColorList->GetColor(CString(pszName)))
            properties +=
                ConvertToColorTag(pszTab, pszName, pColor->GetValue(), pColor->GetValue(), true);
    };
    addListColor(PROP_TEXT_COLOR, PROP_TAB_GENERAL);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_WORD_WRAP, m_bWordWrapText);
    addListColor(PROP_BRANCH_COLOR, PROP_TAB_BRANCHES);
    addListColor(PROP_BRANCH_BG_COLOR, PROP_TAB_BRANCHES);
    CString number;
    number.Format("%ld", m_nVerticalGap);
    properties += ConvertToEditTag(PROP_TAB_BRANCHES, PROP_VERTICAL_BRANCH_GAP, number, 0, 200, 1);
    number.Format("%ld", m_nHorizontalGap);
    properties +=
        ConvertToEditTag(PROP_TAB_BRANCHES, PROP_HORIZONTAL_BRANCH_GAP, number, 0, 200, 1);
    properties +=
        ConvertToCheckBoxTag(PROP_TAB_BRANCHES, PROP_SHOW_BRANCH_CONNECTIONS, m_bShowRelationLinks);
    number.Format("%d", m_nMinNodeWidth);
    properties += ConvertToEditTag(PROP_TAB_BRANCHES, PROP_MIN_BRANCH_LENGTH, number, 10, 1000, 1);
    if (CNdBaseDocument* pDocument = GetNdBaseDocument())
        pDocument->GetProperties(properties);
    return true;
}

bool CDocumentNode::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_PAGE_COLOR) {
        DWORD argb = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
        // The page has to be opaque, so the alpha byte is forced to FF. Example: "255" is
        // 0x000000FF with alpha 0 and becomes 0xFF0000FF, an opaque blue.
        if ((argb >> 24) != 0xFF)
            argb |= 0xFF000000u;
        Gdiplus::Color color(argb);
        SetBGColor(&color);
    } else if (id == PROP_TEXT_COLOR || id == PROP_BRANCH_COLOR || id == PROP_BRANCH_BG_COLOR) {
        Gdiplus::Color* pColor = m_pColorList ? m_pColorList->GetColor(id) : nullptr;
        if (pColor) {
            // The value lives in the shared list, so it is the list that has to be marked dirty
            // before the write for undo to keep the old colour. Alpha is taken as given here,
            // since a branch background may be transparent. The nodes are notified afterwards.
            m_pColorList->SetDirty();
            pColor->SetValue(static_cast<Gdiplus::ARGB>(std::strtoul(value, nullptr, 10)));
            ParentNotifyRecursive();
        }
    } else if (id == PROP_VERTICAL_BRANCH_GAP) {
        SetVertivalGap(std::atol(value));
    } else if (id == PROP_HORIZONTAL_BRANCH_GAP) {
        SetHorizontalGap(std::atol(value));
    } else if (id == PROP_MIN_BRANCH_LENGTH) {
        SetMinNodeWidth(std::atoi(value));
    } else if (id == PROP_MIN_BRANCH_HEIGHT) {
        SetMinNodeHeight(std::atoi(value));
    } else if (id == PROP_SHOW_BRANCH_CONNECTIONS) {
        ShowRelationLinks(std::atoi(value) != 0);
        ResetClipping();
    } else if (id == PROP_WORD_WRAP) {
        WordWrapText(std::atoi(value) != 0);
    } else if (CNdBaseDocument* pDocument = GetNdBaseDocument()) {
        pDocument->UpdateProperty(id, value);
    }
    // True even for an id that nothing here recognised, so the result does not say whether a value
    // was changed.
    return true;
}

// ---- ownership and storage

void CDocumentNode::DeleteAllChildren()
{
    SetDirty();
    // The pointer is cleared and the child cut from its owner before Delete, so the deletion does
    // not come back to this node while the field still points to the dying child. SetDirty comes
    // first, while both fields are still set, so the undo record can hold them.
    if (CColorList* pList = m_pColorList) {
        m_pColorList = nullptr;
        pList->ClearOwner();
        pList->Delete();
    }
    if (CStyleGroup* pStyle = m_pStyle) {
        m_pStyle = nullptr;
        pStyle->ClearOwner();
        pStyle->Delete();
    }
    CBaseNode::DeleteAllChildren();
}

bool CDocumentNode::RemoveChild(CChild* pChild)
{
    // Only lets go of the child; deleting it is up to the caller. The check for null comes first
    // so that a null argument does not match a style that is not there.
    if (m_pStyle && pChild == static_cast<CChild*>(m_pStyle)) {
        SetDirty();
        m_pStyle = nullptr;
        return true;
    }
    if (m_pColorList && pChild == static_cast<CChild*>(m_pColorList)) {
        SetDirty();
        m_pColorList = nullptr;
        return true;
    }
    return CBaseNode::RemoveChild(pChild);
}

bool CDocumentNode::Save(CStorage* pStorage, bool bDeep)
{
    // The names are the stored format and have to stay in step with Load, which looks each value
    // up by the same name. bDeep is handed on to the references and the base class.
    pStorage->SaveObjectRef("ColorList", m_pColorList, bDeep);
    pStorage->Save("DocBGColor", static_cast<DWORD>(m_pBGColor->GetValue()));
    pStorage->Save("HorizontalGap", m_nHorizontalGap);
    pStorage->Save("VerticalGap", m_nVerticalGap);
    pStorage->Save("ShowRelations", m_bShowRelationLinks);
    pStorage->Save("DocCenterX", static_cast<LONG>(m_docCenter.X));
    pStorage->Save("DocCenterY", static_cast<LONG>(m_docCenter.Y));
    pStorage->Save("MinNodeWidth", static_cast<LONG>(m_nMinNodeWidth));
    pStorage->Save("MinNodeHeight", static_cast<LONG>(m_nMinNodeHeight));
    pStorage->Save("TempFilePath", m_strTempFilePath);
    pStorage->Save("WordWrapText", m_bWordWrapText);
    pStorage->Save("RootStyle", m_strRootStyle);
    pStorage->Save("DocumentStyle", m_strDocumentStyle);
    pStorage->SaveObjectRef("Style", m_pStyle, bDeep);
    return CBaseNode::Save(pStorage, bDeep);
}

bool CDocumentNode::Load(CStorage* pStorage)
{
    // A record without a list or style had none: an undo step that made this node restores it
    // as it was made, and its list may be deleted before it.
    m_pColorList = nullptr;
    if (pStorage->HasProperty("ColorList"))
        m_pColorList = ndbase::internal::OwnChildOrNull(
            pStorage, dynamic_cast<CColorList*>(pStorage->LoadObjectRef("ColorList")),
            static_cast<CPersistentObject*>(this));
    DWORD bgColor = 0;
    // Alpha is forced to FF as in UpdateProperty: a stored 0x00FFFFFF comes back as opaque white.
    // Without a stored value the present colour stays.
    if (pStorage->Load("DocBGColor", bgColor))
        m_pBGColor->SetValue(bgColor | 0xFF000000u);
    pStorage->Load("HorizontalGap", m_nHorizontalGap);
    pStorage->Load("VerticalGap", m_nVerticalGap);
    pStorage->Load("ShowRelations", m_bShowRelationLinks);
    LONG nValue = 0;
    // A centre below 100 on either axis is replaced by 1000: a stored 40 becomes 1000, while 250
    // stays. nValue is reused for several fields, so it may be read only after a successful Load,
    // or one field would get the value of another.
    if (pStorage->Load("DocCenterX", nValue))
        m_docCenter.X = nValue < 100 ? 1000 : nValue;
    if (pStorage->Load("DocCenterY", nValue))
        m_docCenter.Y = nValue < 100 ? 1000 : nValue;
    if (pStorage->Load("MinNodeWidth", nValue))
        m_nMinNodeWidth = nValue;
    if (pStorage->Load("MinNodeHeight", nValue))
        m_nMinNodeHeight = nValue;
    pStorage->Load("TempFilePath", m_strTempFilePath);
    pStorage->Load("WordWrapText", m_bWordWrapText);
    // A record without "RootStyle" is asked for "DocStyle", a name that Save does not write.
    if (!pStorage->Load("RootStyle", m_strRootStyle))
        pStorage->Load("DocStyle", m_strRootStyle);
    pStorage->Load("DocumentStyle", m_strDocumentStyle);
    m_pStyle = nullptr;
    if (pStorage->HasProperty("Style"))
        m_pStyle = ndbase::internal::OwnChildOrNull(
            pStorage, dynamic_cast<CStyleGroup*>(pStorage->LoadObjectRef("Style")),
            static_cast<CPersistentObject*>(this));
    return CBaseNode::Load(pStorage);
}

// ---- templates

CString CDocumentNode::GetNodeViewTemplateFromLevel(int nLevel)
{
    // The level counts from the parent: a node at level 1 asks with 0, as the callers do with
    // their "level - 1". A node at level 0 thus asks with -1 and gets an empty name, which
    // ChangeViewToDefault takes as a sign to leave the shape alone.
    if (nLevel < 0)
        return CString();
    CString name;
    // The style decides first. Without an entry, level 0 gives the root style's shape, such as
    // "MapStyle1RootNode" plus the suffix, and deeper levels give "SubNode" plus the suffix.
    if (StyleText(m_pStyle, "BranchShape", nLevel, name))
        return name;
    if (nLevel > 0)
        return CString(STYLE_SUBNODE) + GetStyleFileSuffix();
    return m_strRootStyle + STYLE_ROOTNODE + GetStyleFileSuffix();
}

CString CDocumentNode::GetNodeViewTemplate(CDisplayableObject* pObject)
{
    if (!pObject)
        return CString();
    auto* pNode = dynamic_cast<CBaseNode*>(pObject);
    // An object that is not a node counts as level 0 and so gets the shape for main topics.
    const int nLevel = pNode ? pNode->GetLevel() : 0;
    CString name;
    if (StyleText(m_pStyle, "BranchShape", nLevel, name))
        return name;
    return GetNodeViewTemplateFromLevel(nLevel);
}

CString CDocumentNode::GetPictureTemplate(int nLevel)
{
    return GetNodeViewTemplateFromLevel(nLevel - 1);
}

CString CDocumentNode::GetPictureTemplate(CBaseNode* pNode)
{
    return pNode ? GetPictureTemplate(pNode->GetLevel()) : CString();
}

void CDocumentNode::GetBranchTemplatesFromLevel(int, CStringArray&) {}

bool CDocumentNode::InitializeShape(CNode*)
{
    return false;
}

// ---- creating nodes

CBaseNode* CDocumentNode::CreateNode(CBaseNode* pParent)
{
    if (!pParent)
        pParent = this;
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    CStringArray branches;
    GetBranchTemplates(pParent, branches);
    IBranchView* pBranchView = nullptr;
    // The first template is used for a new branch. With none in the list the node is made without
    // a branch view, which the overload below accepts; without a node view it returns null.
    if (branches.GetSize() > 0)
        pBranchView = dynamic_cast<IBranchView*>(pPOM->CreateObject(branches[0], ID_NULL_OBJECT));
    INodeView* pNodeView = nullptr;
    const CString viewClass = GetNodeViewTemplate(pParent);
    if (!viewClass.IsEmpty())
        pNodeView = dynamic_cast<INodeView*>(pPOM->CreateObject(viewClass, ID_NULL_OBJECT));
    CBaseNode* pNode = CreateNode(pParent, pBranchView, pNodeView);
    // No node has taken the branch view, so nothing else would delete it.
    if (!pNode) {
        if (pBranchView)
            pBranchView->GetView()->Delete();
    }
    return pNode;
}

CBaseNode* CDocumentNode::CreateNode(CBaseNode* pParent, IBranchView* pBranchView,
                                     INodeView* pNodeView)
{
    if (!pParent)
        pParent = this;
    CPOM* pPOM = GetPOM();
    if (!pPOM || !pNodeView)
        return nullptr;
    auto* pNode = pPOM->CreateTypedObject<CNode>("CNode");
    if (!pNode)
        return nullptr;
    // The steps depend on one another: the planned position selects the parent's connection point,
    // the node view is placed, and only then can its own point nearest to the parent's be found.
    // The branch needs both ends and therefore comes last.
    Gdiplus::Point position;
    GetNewNodePosition(position, pParent, pNode);
    const Gdiplus::Point parentPoint = pParent->GetNearestConnectionPoint(position);
    std::list<INodeView::ViewInfo*> viewInfos;
    pNodeView->Create(position, viewInfos, pNode);
    for (INodeView::ViewInfo* pInfo : viewInfos)
        delete pInfo;
    const Gdiplus::Point nodePoint = pNodeView->GetView()->GetNearestConnectionPoint(parentPoint);
    if (pBranchView)
        pBranchView->Create(parentPoint, nodePoint, pNode);
    pNode->Create(pParent, pNodeView, pBranchView);
    // Marks the time in which the node has a parent that does not list it yet. Styling below runs
    // in this state, and the mark is taken off once the layout has had its chance to insert the
    // node.
    pNode->m_bUnlisted = true;
    pNodeView->GetView()->SetOwner(pNode);
    if (pBranchView)
        pBranchView->GetView()->SetOwner(pNode);
    const int nLevel = pParent->GetLevel() + 1;
    EvaluateContainerContent(pNode, nLevel);
    // -1 stands for no former level, since a new node has no old defaults to compare with.
    EvaluateNode(pNode, nLevel, -1);
    pNode->SetDirty();
    pParent->SetDirty();
    if (CLayout* pLayout = pParent->GetLayout())
        pLayout->InsertNode(pNode, 0);
    // A layout that does not file it leaves that to the caller, who may list it any way.
    pNode->m_bUnlisted = false;
    return pNode;
}

ICollapsedView* CDocumentNode::CreateCollapsedView(CNode* pNode, int nLevel)
{
    CString className;
    if (!pNode || !StyleText(m_pStyle, "CollapserShape", nLevel, className) || className.IsEmpty())
        return nullptr;
    ICollapsedView* pCurrent = pNode->GetCollapsedRole();
    // Returning the current marker when its type already fits lets ChangeCollapsedViewToDefault
    // see that nothing has to be replaced.
    if (pCurrent && pCurrent->GetView()->GetType() == className)
        return pCurrent;
    CPOM* pPOM = GetPOM();
    CPersistentObject* pMade = pPOM ? pPOM->CreateObject(className, ID_NULL_OBJECT) : nullptr;
    auto* pView = dynamic_cast<ICollapsedView*>(pMade);
    // The marker has to be both a collapse marker and a node view, because Create is a node view
    // call. The new marker is not yet attached to the node; the caller does that with
    // SetColapsedView.
    auto* pMarker = dynamic_cast<INodeView*>(pMade);
    if (!pView || !pMarker)
        return nullptr;
    std::list<INodeView::ViewInfo*> viewInfos;
    pMarker->Create(pNode->GetFixedPosition(Gdiplus::Point(0, 0)), viewInfos, pNode);
    for (INodeView::ViewInfo* pInfo : viewInfos)
        delete pInfo;
    return pView;
}

bool CDocumentNode::InitializeLayout(CBaseNode* pNode, int nLevel)
{
    CString className;
    if (!pNode || !StyleText(m_pStyle, "Layout", nLevel, className) || className.IsEmpty())
        return false;
    CPOM* pPOM = GetPOM();
    auto* pLayout =
        pPOM ? dynamic_cast<CLayout*>(pPOM->CreateObject(className, ID_NULL_OBJECT)) : nullptr;
    if (!pLayout)
        return false;
    pNode->SetLayout(pLayout);
    // Layouts at the top two levels take over whether the root's layout is switched on, so
    // restyling does not turn layout back on in a map arranged by hand. For the root itself, or
    // without a root layout, it is switched on. Deeper layouts are left as created.
    if (pNode->GetLevel() <= 1) {
        // The map root's own layout as it stands: asking for one could make it.
        pLayout->EnableLayout(m_pLayout && pNode != this ? m_pLayout->IsLayoutEnabled() : true);
    }
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->MakeDirty(pNode, DIRTY_NODE_GEOMETRY);
    return true;
}

bool CDocumentNode::InitializeBoundary(CBaseNode* pBaseNode, int nLevel, bool bCreate)
{
    auto* pNode = dynamic_cast<CNode*>(pBaseNode);
    if (!pNode)
        return false;
    bool bCreated = false;
    // With bCreate false only a boundary that already exists is handled. EvaluateNode calls it
    // that way, so applying a style never puts boundaries around topics that had none.
    if (!pNode->GetBoundaryRole()) {
        if (!bCreate)
            return false;
        CPOM* pPOM = GetPOM();
        auto* pBoundary =
            pPOM
                ? dynamic_cast<IBoundaryView*>(pPOM->CreateObject("CBoundaryLines", ID_NULL_OBJECT))
                : nullptr;
        if (!pBoundary)
            return false;
        pNode->SetBoundaryView(pBoundary);
        // A new boundary starts in the node's branch colour, or opaque black when there is none.
        // The style's "LineColor" below replaces it if present.
        Gdiplus::ARGB color = 0xFF000000;
        if (INodeView* pView = pNode->GetBaseRole()) {
            if (Gdiplus::Color* pBranchColor = pView->GetBranchColor())
                color = pBranchColor->GetValue();
        }
        pBoundary->Create(Gdiplus::Color(color));
        bCreated = true;
    }
    // A boundary that was there before keeps its look unless the update is forced.
    if (!bCreated && !m_bForceUpdate)
        return false;
    CBaseProperty* pGroupProperty = StyleProperty(m_pStyle, "BoundaryStyleGroup", nLevel);
    auto* pMap = dynamic_cast<CPropertyMap*>(pGroupProperty);
    if (!pMap)
        return false;
    const std::pair<const char*, const CString&> settings[] = {
        {"LineColor", PROP_BOUNDARY_COLOR},
        {"FillColor", PROP_BOUNDARY_FILL_COLOR},
        {"LineRoundness", PROP_BOUNDARY_ROUNDNESS},
        {"LineThickness", PROP_BOUNDARY_LINE_WIDTH},
        {"LineDashStyle", PROP_BOUNDARY_DASH_STYLE}};
    for (const auto& [pszName, id] : settings) {
        CString value;
        if (pMap->GetProperty(CString(pszName), value))
            pNode->GetBoundaryRole()->GetView()->UpdateProperty(id, value);
    }
    return false;
}

CObjectRes* CDocumentNode::InsertBranchRelation(CBaseNode* pFrom, CBaseNode* pTo, CString type)
{
    CPOM* pPOM = GetPOM();
    CPersistentObject* pObject = pPOM ? pPOM->CreateObject(type, ID_NULL_OBJECT) : nullptr;
    auto* pRelation = dynamic_cast<CObjectRes*>(pObject);
    if (!pRelation) {
        // Nothing in the map would own it.
        if (pObject)
            pObject->Delete();
        return nullptr;
    }
    // With one end missing the relation is returned without a link or a place in the map, and the
    // caller has to take care of it.
    if (pFrom && pTo) {
        if (auto* pLink = pPOM->CreateTypedObject<CRelationLink>("CRelationLink")) {
            pRelation->SetObjectLink(pLink);
            pLink->SetLinkTarget(pTo);
        }
        pFrom->AddResourceObject(pRelation);
    }
    return pRelation;
}

// ---- re-applying the style

bool CDocumentNode::ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    CBaseView* pTextView = pNode ? pNode->GetObjectA("CTextView") : nullptr;
    auto* pText = dynamic_cast<ITextView*>(pTextView);
    if (!pText || !m_pStyle)
        return false;
    // Each getter gives the current value in the text form that FollowStyle compares with the
    // style and that the matching setter reads. Where the text has no font or colour it gives an
    // empty string, which counts as the default.
    FollowStyle(
        m_pStyle, "FontInfo", nOldLevel, nNewLevel, bForce,
        [pText] {
            CFontInfo* pFont = pText->GetFontInfo();
            return pFont ? pFont->ConvertDataToString() : CString();
        },
        [pText](const CString& value) {
            CFontInfo font(value);
            pText->SetFontInfo(&font);
        });
    FollowStyle(
        m_pStyle, "BranchTextColor", nOldLevel, nNewLevel, bForce,
        [pText] {
            Gdiplus::Color* pColor = pText->GetTextColor();
            return pColor ? UnsignedText(pColor->GetValue()) : CString();
        },
        [pTextView](const CString& value) { pTextView->UpdateProperty(PROP_TEXT_COLOR, value); });
    FollowStyle(
        m_pStyle, "BranchTextBackgroundColor", nOldLevel, nNewLevel, bForce,
        [pText] {
            Gdiplus::Color* pColor = pText->GetBGColor();
            return pColor ? UnsignedText(pColor->GetValue()) : CString();
        },
        [pTextView](const CString& value) {
            pTextView->UpdateProperty(PROP_TEXT_BG_COLOR, value);
        });
    FollowStyle(
        m_pStyle, "TextAlignment", nOldLevel, nNewLevel, bForce,
        [pText] {
            CString text;
            text.Format("%d", static_cast<int>(pText->GetStringAlignment()));
            return text;
        },
        [pText](const CString& value) { pText->SetStringAlignment(std::atoi(value)); });
    return true;
}

bool CDocumentNode::ChangeTextToLevelFont(CNode* pNode, int nOldLevel, int nNewLevel,
                                          const char* const (&levelFonts)[3])
{
    auto* pText = pNode ? dynamic_cast<ITextView*>(pNode->GetObjectA("CTextView")) : nullptr;
    if (!pText)
        return false;
    auto levelFont = [&levelFonts](int nLevel) {
        // Level 1 takes entry 0, level 2 entry 1, and any other level entry 2, so level 7 shares
        // its font with level 3.
        return levelFonts[nLevel == 1 ? 0 : nLevel == 2 ? 1 : 2];
    };
    CFontInfo oldDefault(levelFont(nOldLevel));
    CFontInfo* pFont = pText->GetFontInfo();
    // The font is replaced only while it still equals the default of the old level; false tells
    // that the user's font was kept. An old level of -1 skips the comparison and sets the new font
    // at once.
    if (nOldLevel != -1 && !(pFont && pFont->IsEqual(&oldDefault)))
        return false;
    CFontInfo newDefault(levelFont(nNewLevel));
    pText->SetFontInfo(&newDefault);
    return true;
}

bool CDocumentNode::ChangeBranchToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    if (!pNode)
        return true;
    // Equal levels are turned into no old level. Otherwise FollowStyle would stop at its test for
    // a change of level and a fresh branch would get no width or colour from the style.
    if (nOldLevel == nNewLevel)
        nOldLevel = -1;
    CBaseView* pBranch = pNode->GetBranchRole() ? pNode->GetBranchRole()->GetView() : nullptr;
    if (pBranch && nNewLevel == 1) {
        pBranch->Delete(); // main nodes have no branch
        return true;
    }
    CString className;
    // Branch lines are looked up by the parent's level, hence the minus one. The style's name
    // comes first, then the first template for that level; if both are empty the present branch
    // type stays.
    if (!StyleText(m_pStyle, "BranchLineShape", nNewLevel - 1, className) || className.IsEmpty()) {
        CStringArray templates;
        GetBranchTemplatesFromLevel(nNewLevel - 1, templates);
        className = templates.GetSize() > 0 ? templates[0] : CString();
    }
    if (!className.IsEmpty() && (!pBranch || pBranch->GetType() != className || bForce))
        pNode->UpdateProperty(PROP_BRANCH_TYPE, className);
    // Fetched again, because setting the branch type can replace the view and the earlier pointer
    // may no longer be valid.
    pBranch = pNode->GetBranchRole() ? pNode->GetBranchRole()->GetView() : nullptr;
    if (!pBranch || !m_pStyle)
        return true;
    for (const auto& [pszName, id] :
         {std::pair<const char*, const CString&>{"BranchLineWidth", PROP_LINE_WIDTH},
          {"BranchLineColor", PROP_BRANCH_COLOR}})
        FollowStyle(
            m_pStyle, pszName, nOldLevel, nNewLevel, bForce,
            [pBranch, id = id] { return pBranch->GetProperty(id); },
            [pBranch, id = id](const CString& value) { pBranch->UpdateProperty(id, value); });
    return true;
}

void CDocumentNode::ChangeViewToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce)
{
    if (!pNode)
        return;
    CBaseView* pView = BaseViewOf(pNode);
    CString kept256, kept712, kept717;
    if (pView) {
        // Nothing to do when the level is the same and the view already has the right type. A
        // differing type goes on, which is how SetRootStyle gets its main topics reshaped without
        // a change of level.
        if (!bForce && nOldLevel != -1 && nOldLevel == nNewLevel
            && pView->GetType() == GetNodeViewTemplateFromLevel(nOldLevel - 1))
            return;
        // Read now, because ChangeNodeShape deletes this view. Without a view the strings stay
        // empty, which FollowStyle later takes as still being the default.
        kept256 = pView->GetProperty(PROP_BRANCH_BG_COLOR);
        kept712 = pView->GetProperty(PROP_BRANCH_BG_COLOR_1);
        kept717 = pView->GetProperty(PROP_BORDER_COLOR);
    }
    const CString className = pNode->GetObjectA("CImageView")
                                  ? GetPictureTemplate(nNewLevel)
                                  : GetNodeViewTemplateFromLevel(nNewLevel - 1);
    if (className.IsEmpty() || (!bForce && pView && pView->GetType() == className))
        return;
    if (ChangeNodeShape(pNode, className)) {
        // Without a style ChangeNodeShape has already carried the colours over to the new view, so
        // there is nothing left to do.
        if (!m_pStyle)
            return;
        pView = BaseViewOf(pNode);
        for (const auto& [id, kept] :
             {std::pair<const CString&, const CString&>{PROP_BRANCH_BG_COLOR, kept256},
              {PROP_BRANCH_BG_COLOR_1, kept712},
              {PROP_BORDER_COLOR, kept717}}) {
            // The old colours go onto the new view first. The style then replaces only those that
            // still match its defaults, so colours chosen by the user outlast the change of shape.
            if (pView && !kept.IsEmpty())
                pView->UpdateProperty(id, kept);
        }
    }
    pView = BaseViewOf(pNode);
    if (!m_pStyle || !pView)
        return;
    for (const auto& [pszName, id] :
         {std::pair<const char*, const CString&>{"BranchLineWidth", PROP_LINE_WIDTH},
          {"BranchLineColor", PROP_BRANCH_COLOR}})
        FollowStyle(
            m_pStyle, pszName, nOldLevel, nNewLevel, bForce,
            [pView, id = id] { return pView->GetProperty(id); },
            [pView, id = id](const CString& value) { pView->UpdateProperty(id, value); });
    // The fill and outline colours are compared by the values saved from the old view. The current
    // ones could come from the new shape and would say nothing about what the user had set.
    for (const auto& [pszName, id, kept] : {std::tuple<const char*, const CString&, const CString&>{
                                                "BranchFillColor", PROP_BRANCH_BG_COLOR, kept256},
                                            {"BranchFillColor1", PROP_BRANCH_BG_COLOR_1, kept712},
                                            {"BranchOutlineColor", PROP_BORDER_COLOR, kept717}})
        FollowStyle(
            m_pStyle, pszName, nOldLevel, nNewLevel, bForce, [&kept = kept] { return kept; },
            [pNode, id = id](const CString& value) { pNode->UpdateProperty(id, value); });
    // The gradient and the border roundness are set without asking whether the user changed them,
    // and by the level the node has now instead of nNewLevel.
    const int nOwnLevel = pNode->GetLevel();
    for (const auto& [pszName, id] :
         {std::pair<const char*, const CString&>{"FillGradientHrz", PROP_GRADIENT_HORIZONTAL},
          {"BorderRoundness", PROP_BORDER_ROUNDNESS}}) {
        CString value;
        if (StyleText(m_pStyle, pszName, nOwnLevel, value))
            pNode->UpdateProperty(id, value);
    }
}

void CDocumentNode::ChangeCollapsedViewToDefault(CNode* pNode, int, int nNewLevel, bool)
{
    if (!pNode)
        return;
    ICollapsedView* pMarker = CreateCollapsedView(pNode, nNewLevel);
    if (m_pStyle && pMarker)
        pMarker->InitializeFromPropertyMap(m_pStyle);
    // The same marker needs no second attachment; its values have just been refreshed from the
    // style. If the style names no marker, pMarker is null and the old one is taken off the node
    // below.
    if (pMarker == pNode->GetCollapsedRole())
        return;
    pNode->SetColapsedView(pMarker);
    if (pMarker)
        pMarker->GetView()->Update(DIRTY_LATE_UPDATE);
}

namespace {

// What moving a topic's branch does, done for the topic alone when the walk reaches it: those
// below it wait for their own turn.
void MoveBranchTopWhenReached(CBaseNode* pNode, Gdiplus::Point offset, bool bMoved)
{
    if (offset.X != 0 || offset.Y != 0) {
        pNode->Move(offset, false);
    } else if (auto* pContainer = dynamic_cast<CContainerNode*>(pNode); pContainer && bMoved) {
        pContainer->CalculateNewSize(); // moved there and back: sized again all the same
    }
    const std::vector<CBaseNode*> subNodes(pNode->GetSubNodes().begin(),
                                           pNode->GetSubNodes().end());
    for (CBaseNode* pSub : subNodes) {
        // A topic keeps the offset until the walk reaches it. Other nodes, and topics for which
        // HandDown declines, are moved at once with all that lies below them.
        if (!dynamic_cast<CNode*>(pSub)
            || !ndbase::internal::CDeferredBranchMoves::HandDown(pSub, offset))
            pSub->MoveRecursive(offset, false);
    }
}

} // namespace

void CDocumentNode::EvaluateNode(CBaseNode* pBaseNode, int nLevel, int nOldLevel)
{
    if (!pBaseNode)
        return;
    // A node is reshaped before those below it, each of which may move the branches below it
    // in turn: each node moves once, when its turn comes, by the sum.
    ndbase::internal::CDeferredBranchMoves walk(this, MoveBranchTopWhenReached);
    // Offsets still waiting for this node are applied before it is reshaped, because
    // ChangeNodeShape reads the old bounds and places the new view by them.
    ndbase::internal::CDeferredBranchMoves::CatchUp(pBaseNode);
    if (auto* pNode = dynamic_cast<CNode*>(pBaseNode)) {
        ChangeTextToDefault(pNode, nOldLevel, nLevel, m_bForceUpdate);
        ChangeBranchToDefault(pNode, nOldLevel, nLevel, m_bForceUpdate);
        ChangeViewToDefault(pNode, nOldLevel, nLevel, m_bForceUpdate);
        ChangeCollapsedViewToDefault(pNode, nOldLevel, nLevel, m_bForceUpdate);
        auto* pTaskInfo =
            dynamic_cast<CPropertyMap*>(StyleProperty(m_pStyle, "TaskInfoGroup", nLevel));
        if (IInfoView* pInfo = pNode->GetInfoRole(); pTaskInfo && pInfo)
            pInfo->InitializeFromPropertyMap(pTaskInfo);
        InitializeBoundary(pNode, nLevel, false);
        EvaluateContainerContent(pNode, nLevel);
    }
    const std::vector<CBaseNode*> subNodes(pBaseNode->GetSubNodes().begin(),
                                           pBaseNode->GetSubNodes().end());
    // Both levels go down by one together, so the old and the new default stay paired: when a
    // topic goes from level 2 to 3, its sub nodes are treated as going from 3 to 4.
    for (CBaseNode* pSub : subNodes)
        EvaluateNode(pSub, nLevel + 1, nOldLevel + 1);
    // The layout is set up after the sub nodes, when they have their new shapes and sizes, so
    // layouts are made from the bottom of the branch upwards.
    InitializeLayout(pBaseNode, nLevel);
}

bool CDocumentNode::ChangeNodeShape(CNode* pNode, CString className)
{
    if (!pNode)
        return false;
    CPOM* pPOM = pNode->GetPOM();
    CBaseView* pOld = BaseViewOf(pNode);
    // A node without a body gets a "CSubNode" whatever class was asked for, and its contents are
    // arranged in it. Nothing can be carried over in this case.
    if (!pOld) {
        auto* pView = pPOM
                          ? dynamic_cast<INodeView*>(pPOM->CreateObject("CSubNode", ID_NULL_OBJECT))
                          : nullptr;
        if (!pView)
            return false;
        pNode->SetBaseView(pView);
        EvaluateContainerContent(pNode, -1);
        return true;
    }
    if (pOld->GetType() == className)
        return false;
    EvaluateContainerContent(pNode, -1);
    // Everything the new view takes over is read before the old one is deleted below.
    const CGDIRect oldRect = pOld->GetBoundingRect();
    const CString picture = pOld->GetBGImagePath();
    const CString kept329 = pOld->GetProperty(PROP_LINE_COLOR);
    const CString kept717 = pOld->GetProperty(PROP_BORDER_COLOR);
    const CString kept256 = pOld->GetProperty(PROP_BRANCH_BG_COLOR);
    const CString kept712 = pOld->GetProperty(PROP_BRANCH_BG_COLOR_1);
    auto* pNewRole =
        pPOM ? dynamic_cast<INodeView*>(pPOM->CreateObject(className, ID_NULL_OBJECT)) : nullptr;
    // The new view is made before the old one goes, so an unknown class name leaves the node with
    // the body it had.
    if (!pNewRole)
        return false;
    CBaseView* pNew = pNewRole->GetView();
    pOld->Delete();
    pNode->SetBaseView(pNewRole);
    // Only for maps without a style; with one, ChangeViewToDefault puts the colours back and then
    // applies the style's defaults.
    if (!m_pStyle) {
        for (const auto& [id, kept] :
             {std::pair<const CString&, const CString&>{PROP_BRANCH_BG_COLOR, kept256},
              {PROP_BRANCH_BG_COLOR_1, kept712},
              {PROP_LINE_COLOR, kept329},
              {PROP_BORDER_COLOR, kept717}}) {
            if (!kept.IsEmpty())
                pNew->UpdateProperty(id, kept);
        }
        if (IBranchView* pBranch = pNode->GetBranchRole()) {
            const CString branchColor = pBranch->GetView()->GetProperty(PROP_BRANCH_COLOR);
            if (!branchColor.IsEmpty())
                pNew->UpdateProperty(PROP_BRANCH_COLOR, branchColor);
        }
    }
    // The edges are rounded and the size follows from them. Example: left 10.4 and right 20.6 give
    // 10 and 21, so the width is 11; rounding the width of 10.2 instead would give 10 and pull the
    // right edge in to 20.
    const Gdiplus::Rect rounded(
        static_cast<INT>(std::lround(oldRect.left)), static_cast<INT>(std::lround(oldRect.top)),
        static_cast<INT>(std::lround(oldRect.right) - std::lround(oldRect.left)),
        static_cast<INT>(std::lround(oldRect.bottom) - std::lround(oldRect.top)));
    pNew->SetBoundingRect(rounded);
    if (!picture.IsEmpty())
        pNew->InsertBGImage(picture);
    std::list<INodeView::ViewInfo*> viewInfos;
    pNewRole->Create(oldRect.GetCenter(), viewInfos, pNode);
    for (INodeView::ViewInfo* pInfo : viewInfos) {
        // The node keeps its own contents; what the shape offers in addition goes.
        if (pInfo && pInfo->pView)
            pInfo->pView->Delete();
        delete pInfo;
    }
    // The shape states its own gaps first. An entry in the style's "ShapeGaps" then replaces them
    // one by one, so a style may set the left gap alone.
    int gaps[4] = {0, 0, 0, 0};
    pNew->GetBounds(gaps[0], gaps[1], gaps[2], gaps[3]);
    if (auto* pGaps =
            dynamic_cast<CPropertyMap*>(StyleProperty(m_pStyle, "ShapeGaps", pNode->GetLevel()))) {
        const char* const names[] = {"LeftGap", "TopGap", "RightGap", "BottomGap"};
        for (int i = 0; i < 4; ++i) {
            long nGap = 0;
            if (pGaps->GetProperty(CString(names[i]), nGap))
                gaps[i] = static_cast<int>(nGap);
        }
    }
    pNode->SetGaps(gaps[0], gaps[1], gaps[2], gaps[3]);
    pNode->ParentNotify(nullptr);
    if (CLayout* pLayout = pNode->GetLayout())
        pLayout->Changed(pNode);
    return true;
}

bool CDocumentNode::EvaluateContainerContent(CNode* pNode, int nLevel)
{
    CNdBaseDocument* pDocument = pNode ? pNode->GetNdBaseDocument() : nullptr;
    if (!pDocument)
        return false;
    // -1 asks for the node's present level; ChangeNodeShape calls it that way.
    if (nLevel == -1)
        nLevel = pNode->GetLevel();
    long nColumnsGap = 3;
    if (auto* pGap = StyleProperty(m_pStyle, "ContainerColumnsGap", nLevel)) {
        long nValue = 0;
        if (pGap->GetProperty(nValue))
            nColumnsGap = nValue;
    }
    CBaseView* pIcon = pNode->GetObjectA("CIconView");
    // Main topics carry no icon view, so an existing one is deleted. Elsewhere a missing one is
    // created, and an existing one is taken out and added again, which files it anew in the node
    // without losing it.
    if (nLevel == 1) {
        if (pIcon) {
            pNode->RemoveObject(pIcon);
            pIcon->Delete();
        }
    } else {
        if (pIcon)
            pNode->RemoveObject(pIcon);
        else
            pIcon = dynamic_cast<CBaseView*>(pDocument->CreateObject("CIconView", ID_NULL_OBJECT));
        if (pIcon)
            pNode->AddObject(pIcon, 1, 4, 1);
    }
    if (CBaseView* pImage = pNode->GetObjectA("CImageView")) {
        long nGap = 1;
        if (auto* pImageGap = StyleProperty(m_pStyle, "ImageViewGap", nLevel)) {
            long nValue = 0;
            if (pImageGap->GetProperty(nValue))
                nGap = nValue;
        }
        // Removed and added again because the gap is given when the view is added; this is how a
        // changed "ImageViewGap" reaches a picture that is already there.
        pNode->RemoveObject(pImage);
        pNode->AddObject(pImage, 2, 0x1202, static_cast<int>(nGap));
    }
    if (CBaseView* pText = pNode->GetObjectA("CTextView")) {
        pNode->RemoveObject(pText);
        pNode->AddObject(pText, 2, 0x1202, 1);
    } else if (CPersistentObject* pMade = pDocument->CreateObject("CTextView", ID_NULL_OBJECT);
               auto* pNew = dynamic_cast<ITextView*>(pMade)) {
        // A node without text gets a placeholder: string 113 for main topics and above, 116 for
        // deeper ones. The font is Arial 10 unless the style has one for this level.
        const CString text = pDocument->GetAppString(nLevel <= 1 ? 113 : 116);
        CFontInfo font(CString("Arial"), 10, 0);
        CString styleFont;
        if (StyleText(m_pStyle, "FontInfo", nLevel, styleFont))
            font.SetFontInfo(styleFont);
        pNew->Create(text, pNode->GetBoundingRect().GetCenter(), &font, 6, 0);
        pNode->AddObject(dynamic_cast<CBaseView*>(pMade), 2, 0x1202, 1);
    }
    // When SetColumnsGap returns false the notification is sent from here, so the contents moved
    // above are still taken into account.
    if (!pNode->SetColumnsGap(static_cast<int>(nColumnsGap)))
        pNode->ParentNotify(nullptr);
    if (CLayout* pLayout = pNode->GetLayout())
        pLayout->Changed(pNode);
    return true;
}

// ---- geometry and layout passes

Location CDocumentNode::EvaluateLocation(Gdiplus::Point offset, CBaseNode* pNode)
{
    if (!pNode || GetSubNodes().empty() || pNode->GetLevel() == 1)
        return 0;
    CBaseNode* pMain = pNode->GetRootNode();
    if (!pMain || pMain == pNode)
        return 0;
    const Gdiplus::Point position = pNode->GetFixedPosition(offset);
    const Gdiplus::Point centre = pMain->GetFixedPosition(Gdiplus::Point(0, 0));
    // Ties go to the left and to the top. Example: with the main topic at (500, 300), a node at
    // (620, 300) is right and top. The offset is added to the node's centre first, so a place it
    // is being dragged to can be tested as well.
    Location location = position.X > centre.X ? SIDE_RIGHT : SIDE_LEFT;
    location |= position.Y > centre.Y ? SIDE_BOTTOM : SIDE_TOP;
    return location;
}

void CDocumentNode::EvaluateContainerNode(CContainerNode* pContainer, int nContentHeight,
                                          int nContentWidth, CGDIRect& outer, CGDIRect& inner)
{
    if (!pContainer)
        return;
    const int nLeftGap = pContainer->GetLeftGap();
    const int nTopGap = pContainer->GetTopGap();
    const int nRightGap = pContainer->GetRightGap();
    const int nBottomGap = pContainer->GetBottomGap();
    // A damaged map's gaps and minimum sizes lie anywhere in int: the sums saturate.
    const auto sum = [](double a, double b, double c = 0, double d = 0) {
        return ClampToInt(a + b + c + d);
    };
    // Example: content 50 wide with side gaps of 5 needs 60. Under a minimum of 100 the surplus is
    // 40 and the width 100. The inner box then starts 5 + 20 from the left edge and is 100 - 5 - 5
    // - 40 = 50 wide, the content's own width.
    int nWidth = sum(nContentWidth, nLeftGap, nRightGap);
    int nSurplus = 0;
    // Asked once: it looks for the document node above, and every move of a node comes here.
    const int nMinWidth = pContainer->GetMinNodeWidth();
    if (nWidth < nMinWidth) {
        nSurplus = sum(nMinWidth, -static_cast<double>(nWidth));
        nWidth = nMinWidth;
    }
    int nHeight = sum(nContentHeight, nTopGap, nBottomGap);
    // Extra height is not kept as a surplus: it goes to the inner box. Content 20 high with gaps
    // of 3 needs 26; under a minimum of 40 the inner box becomes 34 high.
    nHeight = std::max(nHeight, pContainer->GetMinNodeHeight());

    const Location location = pContainer->GetLocation();
    float left = 0;
    float top = 0;
    // The incoming outer box serves as the anchor. A node on the right keeps its left edge and one
    // on the left its right edge, so both grow away from the main topic; one with neither side
    // grows about its centre.
    if (location & SIDE_RIGHT) {
        left = outer.left;
        top = outer.top;
    } else if (location & SIDE_LEFT) {
        left = outer.right - static_cast<float>(nWidth);
        top = outer.top;
    } else {
        const Gdiplus::Point centre = outer.GetCenter();
        left = static_cast<float>(sum(centre.X, -(nWidth / 2)));
        top = static_cast<float>(sum(centre.Y, -(nHeight / 2)));
    }
    outer =
        CGDIRect(top, top + static_cast<float>(nHeight), left, left + static_cast<float>(nWidth));
    // The surplus of a minimum width centres the content, the odd unit going right.
    const float innerLeft = left + static_cast<float>(sum(nLeftGap, nSurplus / 2));
    const float innerTop = top + static_cast<float>(nTopGap);
    const int nInnerHeight =
        sum(nHeight, -static_cast<double>(nTopGap), -static_cast<double>(nBottomGap));
    const int nInnerWidth = sum(nWidth, -static_cast<double>(nLeftGap),
                                -static_cast<double>(nRightGap), -static_cast<double>(nSurplus));
    inner = CGDIRect(innerTop, innerTop + static_cast<float>(nInnerHeight), innerLeft,
                     innerLeft + static_cast<float>(nInnerWidth));
}

bool CDocumentNode::CalculateConnectionPoints(CDisplayableObject* pA, CDisplayableObject* pB,
                                              Gdiplus::Point& pointA, Gdiplus::Point& pointB)
{
    pointA = Gdiplus::Point(0, 0);
    pointB = Gdiplus::Point(0, 0);
    if (!pA || !pB)
        return false;
    const Gdiplus::Point ca = pA->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point cb = pB->GetFixedPosition(Gdiplus::Point(0, 0));
    if (ca.X == cb.X && ca.Y == cb.Y)
        return false; // no direction to leave in
    const int nHalfWidthA = static_cast<int>(static_cast<unsigned>(pA->GetWidth()) / 2);
    const int nHalfWidthB = static_cast<int>(static_cast<unsigned>(pB->GetWidth()) / 2);
    const int nHalfHeightB = static_cast<int>(static_cast<unsigned>(pB->GetHeight()) / 2);

    // Sums in double and saturated: a damaged map's positions may lie near the ends of int.
    const double xa = ca.X, ya = ca.Y, xb = cb.X, yb = cb.Y;
    // The line leaves A from the middle of the side that faces B. Example: A centred at (0, 0) and
    // 20 wide, B centred at (110, 100), gives the point (10, 0).
    Gdiplus::Point a(ClampToInt(xa < xb ? xa + nHalfWidthA : xa - nHalfWidthA), ca.Y);
    Gdiplus::Point b;
    // First try: B's top edge when the start lies above B's bottom edge, else its bottom edge.
    // With B 40 by 20 at (110, 100) that is y = 90; the line from (10, 0) to B's centre has slope
    // 1 and meets it at (100, 90), which is on the edge.
    b.Y = ClampToInt(a.Y < yb + nHalfHeightB ? yb - nHalfHeightB : yb + nHalfHeightB);
    if (a.X == cb.X) {
        // A vertical line meets b's top or bottom edge straight above or below its centre.
        b.X = cb.X;
    } else {
        const double k = (a.Y - yb) / (a.X - xb);
        const double c = yb - xb * k;
        const Gdiplus::Rect bounds = pB->GetBoundingRect().GetRect();
        bool bOnEdge = false;
        // A flat line never meets the top or bottom edge, and dividing by its slope would be a
        // division by zero.
        if (k != 0) {
            b.X = ClampToInt((b.Y - c) / k);
            const double left = bounds.X, top = bounds.Y;
            // Five units of slack on each side let a line that just misses a corner still end at
            // the top or bottom edge.
            bOnEdge = b.X >= left - 5 && b.X < left + bounds.Width + 5 && b.Y >= top - 5
                      && b.Y < top + bounds.Height + 5;
        }
        if (!bOnEdge) {
            // A flat line, or one that misses the top and bottom: b's facing vertical edge.
            b.X = ClampToInt(a.X < xb + nHalfWidthB ? xb - nHalfWidthB : xb + nHalfWidthB);
            b.Y = ClampToInt(b.X * k + c);
        }
    }
    pointA = a;
    pointB = b;
    return true;
}

bool CDocumentNode::CalculateClosestConnectionPoints(CDisplayableObject* pA, CDisplayableObject* pB,
                                                     Gdiplus::Point& pointA, Gdiplus::Point& pointB,
                                                     Gdiplus::Size margin, bool bFiltered)
{
    if (!pA || !pB)
        return false;
    Gdiplus::Rect rectA = BoundsOf(pA, bFiltered);
    Gdiplus::Rect rectB = BoundsOf(pB, bFiltered);
    // Both boxes grow by the margin on each side: 10 wide with a margin of 3 becomes 16. The
    // points found therefore lie that far outside the objects, and objects closer than both
    // margins together count as touching.
    rectA.Inflate(margin.Width, margin.Height);
    rectB.Inflate(margin.Width, margin.Height);
    // Touching boxes have no gap to bridge. The output points are left as they were, so a caller
    // has to check the result before using them.
    if (rectA.IntersectsWith(rectB))
        return false;
    const Gdiplus::Point centreA(rectA.X + rectA.Width / 2, rectA.Y + rectA.Height / 2);
    const Gdiplus::Point centreB(rectB.X + rectB.Width / 2, rectB.Y + rectB.Height / 2);
    CLine line(centreA, centreB);
    Gdiplus::Point onA[4];
    Gdiplus::Point onB[4];
    // The line between the centres can meet each box in several points. Comparing each pair and
    // keeping the shortest distance picks the two that face each other across the gap.
    const int nA = line.Intersect(rectA, onA);
    const int nB = line.Intersect(rectB, onB);
    double best = 4294967295.0;
    bool bFound = false;
    for (int i = 0; i < nA; ++i) {
        for (int j = 0; j < nB; ++j) {
            const double dx = onA[i].X - onB[j].X;
            const double dy = onA[i].Y - onB[j].Y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance < best) {
                best = distance;
                pointA = onA[i];
                pointB = onB[j];
                bFound = true;
            }
        }
    }
    return bFound;
}

void CDocumentNode::AutoLayout()
{
    // Starts with the main topics; the root's own layout is not told here. The list is copied so
    // that a layout may change it during the loop.
    const std::vector<CBaseNode*> subNodes(GetSubNodes().begin(), GetSubNodes().end());
    for (CBaseNode* pSub : subNodes)
        LayoutNode(pSub);
}

void CDocumentNode::LayoutNode(CBaseNode* pNode)
{
    if (!pNode)
        return;
    // Runs over the live list, so a layout told here must not add or remove sub nodes of pNode. A
    // sub node's layout is told before its branch is walked and again at the end of its own call,
    // and a parent's layout comes after those below it.
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        if (CLayout* pLayout = pSub->GetLayout())
            pLayout->Changed(nullptr);
        LayoutNode(pSub);
    }
    if (CLayout* pLayout = pNode->GetLayout())
        pLayout->Changed(nullptr);
}

int CDocumentNode::GetPageCount(CBaseNode* pNode, bool bAll)
{
    if (!pNode)
        pNode = this;
    // Counts the nodes below pNode and not pNode itself. A node left out of the export takes its
    // whole branch with it: with A having two sub nodes and B, left out, having one, the count is
    // 3, and 5 with bAll.
    int nCount = 0;
    for (CBaseNode* pSub : pNode->GetSubNodes()) {
        if (bAll || pSub->IncludeInExport())
            nCount += 1 + GetPageCount(pSub, bAll);
    }
    return nCount;
}

// ---- drag feedback

void CDocumentNode::ShowMovingNode(CBaseNode* pNode, Gdiplus::Graphics* pGraphics,
                                   Gdiplus::Point offset, Gdiplus::Point position)
{
    if (!pNode || !pGraphics)
        return;
    CPersistentObject* pClone = pNode->CloneObject(nullptr);
    auto* pCopy = dynamic_cast<CNode*>(pClone);
    if (!pCopy) {
        if (auto* pOther = dynamic_cast<CBaseNode*>(pClone))
            DeleteCopy(pOther);
        else if (pClone)
            pClone->Delete();
        return;
    }
    // The links must go before DeleteSubNodes, since deleting the copied sub nodes would otherwise
    // delete links that the original branch still uses.
    ForgetLinks(pCopy);
    DeleteSubNodes(pCopy);
    // The copy gets the original's owner so that settings looked up through the nodes above are
    // found. The owner does not list the copy, which lives only until the end of this call.
    pCopy->SetOwner(pNode->GetOwner());
    if (IBranchView* pBranch = pCopy->GetBranchRole()) {
        // Detached first, so the copy does not hold a deleted branch view when it is drawn.
        pCopy->SetBranchView(nullptr);
        pBranch->GetView()->Delete();
    }
    pCopy->SetFixedPosition(position);
    ResetClipping();
    Translate(pGraphics, offset);
    DrawLayers(pCopy, pGraphics);
    DeleteCopy(pCopy);
}

void CDocumentNode::ShowInsertNotification(CBaseNode* pNode, CBaseNode* pTarget, Location location,
                                           Gdiplus::Graphics* pGraphics, Gdiplus::Point offset,
                                           Gdiplus::Point lastPoint, GUID& previewId)
{
    // A branch cannot be dropped on a node inside itself.
    if (!pNode || !pTarget || !pGraphics || pTarget->IsParent(pNode))
        return;
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return;
    // The clone is kept between calls and found again by previewId, so a drag needs one clone and
    // not one per mouse move. The caller has to pass the same id each time and finish with
    // EndInsertNotification, which deletes the clone.
    auto* pPreview = dynamic_cast<CNode*>(pPOM->GetObjectA(previewId));
    if (!pPreview) {
        CPersistentObject* pClone = pNode->CloneObject(nullptr);
        pPreview = dynamic_cast<CNode*>(pClone);
        if (!pPreview) {
            if (auto* pOther = dynamic_cast<CBaseNode*>(pClone))
                DeleteCopy(pOther);
            else if (pClone)
                pClone->Delete();
            return;
        }
        ForgetLinks(pPreview);
        previewId = pPreview->GetObjectId();
    }

    CBaseNode* pReference = nullptr;
    if (location == 0) {
        // Location 0 means dropping the node into the target as a sub node. Nothing is shown over
        // the node itself, over its present parent, or over a collapsed target whose sub nodes are
        // hidden.
        if (pTarget == pNode || pTarget == dynamic_cast<CBaseNode*>(pNode->GetOwner())
            || (pTarget->IsCollapsed() && !pTarget->GetSubNodes().empty()))
            return;
        pReference = pTarget;
    } else {
        auto* pParent = dynamic_cast<CBaseNode*>(pTarget->GetOwner());
        if (!pParent) {
            pReference = pTarget;
        } else {
            CLayout* pParentLayout = pParent->GetLayout();
            const bool bLayoutOff = !pParentLayout || !pParentLayout->IsLayoutEnabled();
            // Where no layout decides the place, there is no insertion point to show. This holds
            // near the root with the layout switched off, and for a main topic, so a copy is drawn
            // at the last point instead.
            if ((bLayoutOff && pTarget->GetLevel() <= 2) || pNode->GetLevel() == 1) {
                ShowMovingNode(pNode, pGraphics, offset, lastPoint);
                return;
            }
            pReference = pParent;
        }
    }

    Gdiplus::Rect excluded = pReference->GetBoundingRect().GetRect();
    // The offset is added by hand because Translate runs only later. Excluding the reference node
    // keeps the preview from painting over it.
    excluded.Offset(offset.X, offset.Y);
    pGraphics->SetClip(excluded, Gdiplus::CombineModeExclude);

    // The preview is stripped to its shape and text, on each call, since the clone is reused.
    // Links go first for the same reason as in ShowMovingNode. The new owner makes the preview
    // look like a sub node of the reference without being listed there.
    ForgetLinks(pPreview);
    DeleteSubNodes(pPreview);
    pPreview->SetOwner(pReference);
    RemoveContentView(pPreview, "CImageView");
    pPreview->UpdateProperty(PROP_BOUNDARY, "0");
    pPreview->UpdateProperty(PROP_SHOW_TASK_INFO_NODE, "0");
    pPreview->SetTextNote(nullptr);
    // Copied because deleting an attached object takes it out of the node's own list.
    const std::vector<CObjectRes*> attached(pPreview->GetResourceList().begin(),
                                            pPreview->GetResourceList().end());
    for (CObjectRes* pObject : attached)
        pObject->Delete();
    RemoveContentView(pPreview, "CIconView");
    if (auto* pText = dynamic_cast<IText*>(pPreview->GetObjectA("CTextView"))) {
        const CString text = pText->GetText();
        // Longer text keeps its first 50 characters plus "...", 53 in all. On the next call the 53
        // are cut to the same 50 and get the dots again, so repeated calls do not change it
        // further.
        if (static_cast<size_t>(text.GetLength()) > kPreviewTextLength)
            pText->SetText(text.Left(static_cast<int>(kPreviewTextLength)) + "...");
    }

    // Forced, so the preview takes the look of the level it would land on instead of keeping the
    // one it has.
    m_bForceUpdate = true;
    EvaluateNode(pPreview, pReference->GetLevel() + 1, -1);
    m_bForceUpdate = false;

    // Set after the evaluation, which would otherwise replace these colours with those of the
    // style.
    pPreview->UpdateProperty(PROP_TEXT_BG_COLOR, UnsignedText(kPreviewColor));
    pPreview->UpdateProperty(PROP_BRANCH_COLOR, UnsignedText(kPreviewColor));
    pPreview->UpdateProperty(PROP_TEXT_COLOR, "-1");

    CLayout* pLayout = pReference->GetLayout();
    if (!pLayout)
        return;
    const Gdiplus::Point insertion = location != 0
                                         ? pLayout->GetInsertionPoint(pPreview, pTarget, location)
                                         : pLayout->GetNextInsertionPoint(pPreview);
    // The insertion point is the one the caller already has, so there is nothing new to draw.
    if (insertion.X == lastPoint.X && insertion.Y == lastPoint.Y)
        return;
    pPreview->SetFixedPosition(insertion);
    // The new position has to be worked into the preview's regions before it is drawn; waiting for
    // the engine's next regular pass would be too late for this call.
    if (CGraphicEngine* pEngine = GetGraphicEngine())
        pEngine->UpdateDirtyObjects();
    Translate(pGraphics, offset);
    DrawLayers(pPreview, pGraphics);
}

void CDocumentNode::EndInsertNotification(GUID& previewId)
{
    CPOM* pPOM = GetPOM();
    CPersistentObject* pObject = pPOM ? pPOM->GetObjectA(previewId) : nullptr;
    // Reset even when no preview is found, so the next drag starts with a clone of its own.
    // GetObjectA comes first because it still needs the old id.
    previewId = ID_NULL_OBJECT;
    if (auto* pPreview = dynamic_cast<CNode*>(pObject))
        DeleteCopy(pPreview);
}
