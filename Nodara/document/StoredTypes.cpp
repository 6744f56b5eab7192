/*
 * Fills a CFactory with the pairs of type name and class that let stored names be turned back into
 * objects. Loading the program starts it: the initializer of g_bStoredTypesInstalled hands
 * RegisterClasses to CMindMapCreator, and that function later receives the factory to fill.
 * RegisterClasses enters the shared types itself and calls one helper each for the mind map (MM),
 * TD and LR styles. Those helpers add their own nodes and branches, then go through
 * RegisterShapeRoots and RegisterRoot, which build the numbered root names from a style number and
 * a suffix. Nothing is kept here between calls, so the result depends only on the factory passed
 * in.
 */
#include "document/StoredTypes.h"

#include "document/CommentWrapT.h"
#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "document/ImageRootNodeT.h"
#include "document/InternalTextObjectResWrapT.h"
#include "document/LRRootNodeT.h"
#include "document/MindMapCreator.h"
#include "document/ObjectResWrapT.h"
#include "document/TDRootNodeT.h"
#include "document/TransferNode.h"
#include "editing/TextViewSpellT.h"
#include "exchange/PPObjectExportContainer.h"
#include "exchange/PowerPointExport.h"
#include "exchange/RtfExport.h"
#include "exchange/WordExport.h"
#include "layouts/ArrowBranchView.h"
#include "layouts/ArrowBranchView1.h"
#include "layouts/CrossBranchView.h"
#include "layouts/CrossCurvedBranchView.h"
#include "layouts/CrossRoundBranchView.h"
#include "layouts/CurvedLineBranch.h"
#include "layouts/IconView.h"
#include "layouts/LRCollapsedView.h"
#include "layouts/LRDocumentNode.h"
#include "layouts/LRLineBranch.h"
#include "layouts/LRSubImageNode.h"
#include "layouts/LRSubNode.h"
#include "layouts/LayoutEllipse.h"
#include "layouts/LayoutLeft.h"
#include "layouts/LayoutLeftRight.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/LayoutRight.h"
#include "layouts/LayoutRound.h"
#include "layouts/LayoutTD.h"
#include "layouts/LayoutView.h"
#include "layouts/MMCollapsedView.h"
#include "layouts/MMDocumentNode.h"
#include "layouts/MMVLineBranch.h"
#include "layouts/MMVMainBranch2.h"
#include "layouts/MMVSubImageNode.h"
#include "layouts/MMVSubNode.h"
#include "layouts/MainNodeShapeHandDrawn.h"
#include "layouts/RoundCollapsedView.h"
#include "layouts/ShapeSimpleNodeView.h"
#include "layouts/ShapeSubSquare.h"
#include "layouts/ShapeSubSquareRound.h"
#include "layouts/SquareRoundCollapsedView.h"
#include "layouts/StraightLineBranch.h"
#include "layouts/StraightLineBranch1.h"
#include "layouts/SubNodeHandDrawn.h"
#include "layouts/SubNodeImageHandDrawn.h"
#include "layouts/TDCollapsedView.h"
#include "layouts/TDDocumentNode.h"
#include "layouts/TDMainBranch.h"
#include "layouts/TDSubImageNode.h"
#include "layouts/TDSubNode.h"
#include "presentation/Px8DocExportContainer.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8ObjectExportContainer.h"
#include "presentation/Px8PageExportContainer.h"
#include "tasks/OutlookExportContainer.h"
#include "tasks/TimeTypeDaily.h"
#include "tasks/TimeTypeDate.h"
#include "tasks/TimeTypeGeological.h"
#include "tasks/TimeTypeHistoric.h"
#include "tasks/TimeTypePrehistoric.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"
#include "tasks/TimeTypeWeekly.h"
#include "timeline/LayoutTimeLine.h"
#include "timeline/TLCollapsedView.h"
#include "timeline/TimeLineBranch.h"
#include "timeline/TimeLineDocumentNode.h"
#include "timeline/TimeLineImageNode.h"
#include "timeline/TimelineSubNode.h"
#include "timeline/TimelineTitleImageNode.h"
#include "timeline/TimelineTitleNode.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"

#include <NdBase/BoundaryView.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/Calendar.h>
#include <NdBase/ColorList.h>
#include <NdBase/Container.h>
#include <NdBase/ContainerItem.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ImageNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/InsertNodeView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/ItemObject.h>
#include <NdBase/MailLink.h>
#include <NdBase/MainNodeShapeClipboard.h>
#include <NdBase/MainNodeShapeClipboardImage.h>
#include <NdBase/MainNodeShapeEllipse.h>
#include <NdBase/MainNodeShapeNoteBook1.h>
#include <NdBase/MainNodeShapeNoteBook2.h>
#include <NdBase/MainNodeShapeSquare.h>
#include <NdBase/MainNodeShapeSquareCut.h>
#include <NdBase/MainNodeShapeSquareRound.h>
#include <NdBase/MainNodeShapeStandard.h>
#include <NdBase/MainNodeShapeThinkingBubble.h>
#include <NdBase/MaterialResource.h>
#include <NdBase/NamedProperty.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/PropertyMap.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SelectRect.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>

#include <string>
#include <typeinfo>

// Names whose classes are still to come are left out where they belong in the order; a
// stored object of such a type is skipped when a map is read.

namespace {

/// The root names of one style: "MapStyle<n>RootNode<suffix>" and the same with "_Image".
/// P is the plain root of shape n, I the picture root.
template <class P, class I> void RegisterRoot(CFactory& factory, int nStyle, const char* pszSuffix)
{
    // Style 3 with suffix "TD" gives "MapStyle3RootNodeTD" for P and "MapStyle3RootNodeTD_Image"
    // for I. The number and suffix go into the name unchecked, so each pair may be used only once
    // per factory, or two classes would compete for one name. Both character pointers are
    // short-lived: the first ends with this function and the second with its own statement, so
    // registration has to take what it needs from the name during the call.
    const std::string name =
        std::string("MapStyle") + std::to_string(nStyle) + "RootNode" + pszSuffix;
    ::RegisterFactoryClass<P>(factory, name.c_str());
    ::RegisterFactoryClass<I>(factory, (name + "_Image").c_str());
}

/// Shapes 1 to 9 wrapped by a style's root template R (the plain shape itself for mind maps).
template <template <class> class R>
void RegisterShapeRoots(CFactory& factory, const char* pszSuffix)
{
    // The number passed here becomes part of a stored name, so an existing shape must keep its
    // number; renumbering would make old maps open with another shape. The picture wrapper goes
    // outside the style wrapper: with R as CTDRootNodeT, the picture root is
    // CImageRootNodeT<CTDRootNodeT<CMainNodeShapeStandard>>. Each of the ten calls adds two names,
    // so one run of this function adds twenty.
    RegisterRoot<R<CMainNodeShapeStandard>, CImageRootNodeT<R<CMainNodeShapeStandard>>>(factory, 1,
                                                                                        pszSuffix);
    // The same shape class serves every style, and only R and the suffix change. With "LR" this
    // call yields "MapStyle2RootNodeLR" as CLRRootNodeT<CMainNodeShapeSquare>, and with "MM" it
    // yields "MapStyle2RootNodeMM" as the bare CMainNodeShapeSquare.
    RegisterRoot<R<CMainNodeShapeSquare>, CImageRootNodeT<R<CMainNodeShapeSquare>>>(factory, 2,
                                                                                    pszSuffix);
    RegisterRoot<R<CMainNodeShapeEllipse>, CImageRootNodeT<R<CMainNodeShapeEllipse>>>(factory, 3,
                                                                                      pszSuffix);
    // The square shapes are spread over numbers 2, 4 and 6, so the number says nothing about how
    // shapes are related. Look it up here rather than deriving it from a class name.
    RegisterRoot<R<CMainNodeShapeSquareRound>, CImageRootNodeT<R<CMainNodeShapeSquareRound>>>(
        factory, 4, pszSuffix);
    // For the TD style this makes "MapStyle5RootNodeTD" and "MapStyle5RootNodeTD_Image"; neither
    // name appears as a literal anywhere in the code, so a text search for a name found in a map
    // leads nowhere. Search for "MapStyle" instead.
    RegisterRoot<R<CMainNodeShapeThinkingBubble>, CImageRootNodeT<R<CMainNodeShapeThinkingBubble>>>(
        factory, 5, pszSuffix);
    // A shape class used here must be usable as the argument of R for all three styles and of
    // CImageRootNodeT around it, because one call instantiates both forms.
    RegisterRoot<R<CMainNodeShapeSquareCut>, CImageRootNodeT<R<CMainNodeShapeSquareCut>>>(
        factory, 6, pszSuffix);
    // The digit at the end of the class name is not the style number: CMainNodeShapeNoteBook1 is
    // style 7 and CMainNodeShapeNoteBook2 is style 8. Swapping the two would exchange the shapes
    // of existing maps without any error.
    RegisterRoot<R<CMainNodeShapeNoteBook1>, CImageRootNodeT<R<CMainNodeShapeNoteBook1>>>(
        factory, 7, pszSuffix);
    // This is the last number that follows the regular pattern of one shape in both template
    // arguments. Style 9 uses two different shape classes, and style 10 does not apply R at all.
    RegisterRoot<R<CMainNodeShapeNoteBook2>, CImageRootNodeT<R<CMainNodeShapeNoteBook2>>>(
        factory, 8, pszSuffix);
    // The clipboard's picture variant has a shape of its own.
    RegisterRoot<R<CMainNodeShapeClipboard>, CImageRootNodeT<R<CMainNodeShapeClipboardImage>>>(
        factory, 9, pszSuffix);
    // Every style takes the mind-map hand-drawn node.
    RegisterRoot<CMainNodeShapeHandDrawn, CImageRootNodeT<CMainNodeShapeHandDrawn>>(factory, 10,
                                                                                    pszSuffix);
}

// RegisterShapeRoots expects a class template for R, but mind-map roots are the shapes themselves.
// This alias fills that place and gives back its argument, so CPlainRootT<CMainNodeShapeSquare> is
// exactly CMainNodeShapeSquare and no extra class arises.
template <class S> using CPlainRootT = S;

// The program's creators take their table from here when the program loads.
const bool g_bStoredTypesInstalled =
    (CMindMapCreator::InstallClassTable(&CStoredTypes::RegisterClasses), true);

} // namespace

// Calls without a name leave the choice of name to RegisterFactoryClass; calls with one fix the
// stored name whatever the class is called. The second form is needed for wrappers, since an
// object stored as "CTextView" must come back as CTextViewSpellT<CTextView>, whose own type name
// differs. It also lets several names lead to one class: "CLayoutSquareMM" makes a CLayoutMindMap,
// and "CNdTimeInfo" a CTimeInfo. Renaming a class that is registered without a name therefore
// needs a check that its old stored name still resolves.
void CStoredTypes::RegisterClasses(CFactory& factory)
{
    ::RegisterFactoryClass<CMMDocumentNode>(factory);
    ::RegisterFactoryClass<CTDDocumentNode>(factory);
    ::RegisterFactoryClass<CLRDocumentNode>(factory);
    ::RegisterFactoryClass<CTimeLineDocumentNode>(factory);
    ::RegisterFactoryClass<CColorList>(factory);
    ::RegisterFactoryClass<CInsertNodeView>(factory);

    // Besides the mind-map nodes, this brings in the arrow branches and the hand-drawn sub-nodes,
    // whose names carry no style suffix. They are not registered again below, so this call is
    // needed even for a map that uses another layout.
    RegisterMMStyleClasses(factory);

    ::RegisterFactoryClass<CPropertyMap>(factory);
    ::RegisterFactoryClass<CStyleGroup>(factory);
    ::RegisterFactoryClass<CNamedProperty>(factory);
    ::RegisterFactoryClass<CRoundCollapsedView>(factory);
    ::RegisterFactoryClass<CShapeSimpleNodeView>(factory);
    ::RegisterFactoryClass<CPropertyMap>(factory, "PropertyGroup");
    ::RegisterFactoryClass<CStyleGroup>(factory, "StyleGroup");
    ::RegisterFactoryClass<CNamedProperty>(factory, "Property");
    ::RegisterFactoryClass<CContainer>(factory, "GanttOutlineContainer");

    ::RegisterFactoryClass<CCalendar>(factory);
    ::RegisterFactoryClass<CWeekDay>(factory);
    ::RegisterFactoryClass<CWorkingTime>(factory);
    ::RegisterFactoryClass<CTaskTimeInfo>(factory);
    ::RegisterFactoryClass<CProjectBase>(factory);
    ::RegisterFactoryClass<CTaskRelation>(factory);
    ::RegisterFactoryClass<CHumanResource>(factory);
    ::RegisterFactoryClass<CMaterialResource>(factory);
    ::RegisterFactoryClass<CImageNode>(factory);

    // CStraightLineBranch and CCurvedLineBranch enter the table only through this call. The suffix
    // "TD" keeps its numbered root names apart from those of the MM and LR helpers, which all
    // write into the same factory.
    RegisterTDStyleClasses(factory);
    // This is the last of the three style helpers; together they add sixty numbered root names,
    // twenty for each suffix. The timeline classes that follow have no such numbered roots and are
    // listed one by one.
    RegisterLRStyleClasses(factory);

    ::RegisterFactoryClass<CTimelineSubNode>(factory);
    ::RegisterFactoryClass<CTimeLineBranch>(factory);
    ::RegisterFactoryClass<CTimeLineImageNode>(factory);
    ::RegisterFactoryClass<CTimelineTitleNode>(factory);
    ::RegisterFactoryClass<CTimelineTitleImageNode>(factory);
    ::RegisterFactoryClass<CTLCollapsedView>(factory);
    ::RegisterFactoryClass<CTextViewSpellT<CTextView>>(factory, "CTextView");
    ::RegisterFactoryClass<CTextViewSpellT<CNoteTextView>>(factory, "CNoteTextView");
    ::RegisterFactoryClass<CNode>(factory);
    ::RegisterFactoryClass<CImageView>(factory);
    ::RegisterFactoryClass<CIconView>(factory);
    ::RegisterFactoryClass<CCommentWrapT<CTextNote>>(factory, "CTextNote");
    ::RegisterFactoryClass<CFloatingImageView>(factory);
    ::RegisterFactoryClass<CContainerItem>(factory);
    ::RegisterFactoryClass<CItemObject>(factory);
    ::RegisterFactoryClass<CSelectRect>(factory);
    // CLogInfo
    ::RegisterFactoryClass<CFileHandle>(factory, "CFileHandle");
    ::RegisterFactoryClass<CFolderHandle>(factory);

    ::RegisterFactoryClass<CObjectResWrapT<CButtonObjectRes>>(factory, "CButtonObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CImageObjectRes>>(factory, "CImageObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CTextObjectRes>>(factory, "CTextObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CSoundObjectRes>>(factory, "CSoundObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CTextDocObjectRes>>(factory, "CTextDocObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CVideoObjectRes>>(factory, "CVideoObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CBranchRelationObjectRes>>(factory,
                                                                      "CBranchRelationObjectRes");
    ::RegisterFactoryClass<CObjectResWrapT<CFlashObjectRes>>(factory, "CFlashObjectRes");
    ::RegisterFactoryClass<CInternalTextObjectResWrapT<CInternalTextObjectRes>>(
        factory, "CInternalTextObjectRes");

    ::RegisterFactoryClass<CObjectDot>(factory);
    ::RegisterFactoryClass<CObjectLink>(factory);
    ::RegisterFactoryClass<CFileLink>(factory);
    ::RegisterFactoryClass<CUrlLink>(factory);
    ::RegisterFactoryClass<CMailLink>(factory);
    // A stored plain relation is read as a curved one.
    ::RegisterFactoryClass<CRelationLinkBezier>(factory, "CRelationLink");
    ::RegisterFactoryClass<CRelationLinkBezier>(factory);
    ::RegisterFactoryClass<CRelationLinkExternal>(factory);

    ::RegisterFactoryClass<CLayoutMindMap>(factory);
    ::RegisterFactoryClass<CLayoutMindMap>(factory, "CLayoutSquareMM");
    ::RegisterFactoryClass<CLayoutTimeLine>(factory);
    ::RegisterFactoryClass<CLayoutTD>(factory);
    ::RegisterFactoryClass<CLayoutRight>(factory);
    ::RegisterFactoryClass<CLayoutLeft>(factory);
    ::RegisterFactoryClass<CLayoutLeftRight>(factory);
    ::RegisterFactoryClass<CLayoutView>(factory);
    ::RegisterFactoryClass<CLayoutRound>(factory);
    ::RegisterFactoryClass<CLayoutEllipse>(factory);

    ::RegisterFactoryClass<CHtmlExport>(factory);
    ::RegisterFactoryClass<CHtmlExportPageContainer>(factory);
    ::RegisterFactoryClass<CExportObjectStruct>(factory);
    ::RegisterFactoryClass<CHtmlExportRow>(factory);
    ::RegisterFactoryClass<CBoundaryView>(factory, "CBoundaryLines");
    ::RegisterFactoryClass<CTransferNode>(factory);
    ::RegisterFactoryClass<CWordExport>(factory);
    ::RegisterFactoryClass<CRtfExport>(factory);
    ::RegisterFactoryClass<CPowerPointExport>(factory);
    ::RegisterFactoryClass<CPx8Export>(factory);
    ::RegisterFactoryClass<CPx8DocExportContainer>(factory);
    ::RegisterFactoryClass<CPx8PageExportContainer>(factory);
    ::RegisterFactoryClass<CPx8ObjectExportContainer>(factory);
    ::RegisterFactoryClass<COutlookExportContainer>(factory);
    ::RegisterFactoryClass<CPPObjectExportContainer>(factory);

    ::RegisterFactoryClass<CTimeInfo>(factory);
    ::RegisterFactoryClass<CTimeInfo>(factory, "CNdTimeInfo");

    ::RegisterFactoryClass<CTimeTypeDate>(factory);
    ::RegisterFactoryClass<CTimeTypeWeekly>(factory);
    ::RegisterFactoryClass<CTimeTypeDaily>(factory);
    ::RegisterFactoryClass<CTimeTypeHistoric>(factory);
    ::RegisterFactoryClass<CTimeTypePrehistoric>(factory);
    ::RegisterFactoryClass<CTimeTypeGeological>(factory);
    ::RegisterFactoryClass<CTimeTypeTaskManagement>(factory);
    ::RegisterFactoryClass<CTimeTypeProjectManagement>(factory);
    ::RegisterFactoryClass<CInfoView>(factory);
    ::RegisterFactoryClass<CCrossBranchView>(factory);
    ::RegisterFactoryClass<CCrossCurvedBranchView>(factory);
    ::RegisterFactoryClass<CShapeSubSquare>(factory);
    ::RegisterFactoryClass<CCrossRoundBranchView>(factory);
    ::RegisterFactoryClass<CShapeSubSquareRound>(factory);
}

// The first shape can be reached by two names: "CMMVMainNode1" and "MapStyle1RootNodeMM" both make
// a CMainNodeShapeStandard, and "CMMImageNode" and "MapStyle1RootNodeMM_Image" both make its
// picture form. Sub-nodes are doubled in the same way, once without an explicit name and once as
// "SubNodeMM" or "SubNodeMM_Image". A change of class for one name of a pair has to be made for
// the other too, or the same node would behave differently depending on how it was stored.
void CStoredTypes::RegisterMMStyleClasses(CFactory& factory)
{
    ::RegisterFactoryClass<CMainNodeShapeStandard>(factory, "CMMVMainNode1");
    ::RegisterFactoryClass<CImageRootNodeT<CMainNodeShapeStandard>>(factory, "CMMImageNode");
    ::RegisterFactoryClass<CMMVSubNode>(factory);
    ::RegisterFactoryClass<CMMVSubImageNode>(factory);
    ::RegisterFactoryClass<CMMVSubNode>(factory, "SubNodeMM");
    ::RegisterFactoryClass<CMMVSubImageNode>(factory, "SubNodeMM_Image");
    ::RegisterFactoryClass<CSubNodeHandDrawn>(factory);
    ::RegisterFactoryClass<CSubNodeImageHandDrawn>(factory);
    // CPlainRootT leaves the shapes unwrapped, so "MapStyle4RootNodeMM" is
    // CMainNodeShapeSquareRound and "MapStyle4RootNodeMM_Image" is
    // CImageRootNodeT<CMainNodeShapeSquareRound>.
    RegisterShapeRoots<CPlainRootT>(factory, "MM");
    ::RegisterFactoryClass<CMMVMainBranch2>(factory);
    ::RegisterFactoryClass<CMMVLineBranch>(factory);
    ::RegisterFactoryClass<CArrowBranchView>(factory);
    ::RegisterFactoryClass<CArrowBranchView1>(factory);
    ::RegisterFactoryClass<CMMCollapsedView>(factory);
}

// Here the root shape is wrapped in CTDRootNodeT, unlike the mind-map roots. "CTDMainNode" gives
// the same class as "MapStyle1RootNodeTD", and "CTDImageNode" the same as
// "MapStyle1RootNodeTD_Image", so these pairs have to be changed together.
void CStoredTypes::RegisterTDStyleClasses(CFactory& factory)
{
    ::RegisterFactoryClass<CTDRootNodeT<CMainNodeShapeStandard>>(factory, "CTDMainNode");
    ::RegisterFactoryClass<CImageRootNodeT<CTDRootNodeT<CMainNodeShapeStandard>>>(factory,
                                                                                  "CTDImageNode");
    ::RegisterFactoryClass<CTDSubNode>(factory);
    ::RegisterFactoryClass<CTDSubImageNode>(factory);
    ::RegisterFactoryClass<CTDCollapsedView>(factory);
    ::RegisterFactoryClass<CTDMainBranch>(factory);
    ::RegisterFactoryClass<CStraightLineBranch>(factory);
    ::RegisterFactoryClass<CCurvedLineBranch>(factory);
    ::RegisterFactoryClass<CTDSubNode>(factory, "SubNodeTD");
    ::RegisterFactoryClass<CTDSubImageNode>(factory, "SubNodeTD_Image");
    // Shape 9 shows both special cases at once: "MapStyle9RootNodeTD" is
    // CTDRootNodeT<CMainNodeShapeClipboard>, while "MapStyle9RootNodeTD_Image" is
    // CImageRootNodeT<CTDRootNodeT<CMainNodeShapeClipboardImage>>.
    RegisterShapeRoots<CTDRootNodeT>(factory, "TD");
}

// The sub-nodes are registered only as "SubNodeLR" and "SubNodeLR_Image"; unlike the MM and TD
// helpers, this one adds no second entry without an explicit name for them. "CLRMainNode" and
// "CLRImageNode" lead to the same classes as the style 1 roots with suffix "LR".
void CStoredTypes::RegisterLRStyleClasses(CFactory& factory)
{
    ::RegisterFactoryClass<CLRRootNodeT<CMainNodeShapeStandard>>(factory, "CLRMainNode");
    ::RegisterFactoryClass<CImageRootNodeT<CLRRootNodeT<CMainNodeShapeStandard>>>(factory,
                                                                                  "CLRImageNode");
    ::RegisterFactoryClass<CLRLineBranch>(factory);
    ::RegisterFactoryClass<CStraightLineBranch1>(factory);
    ::RegisterFactoryClass<CLRCollapsedView>(factory);
    ::RegisterFactoryClass<CSquareRoundCollapsedView>(factory);
    ::RegisterFactoryClass<CLRSubNode>(factory, "SubNodeLR");
    ::RegisterFactoryClass<CLRSubImageNode>(factory, "SubNodeLR_Image");
    // Only styles 1 to 9 get the CLRRootNodeT wrapper. "MapStyle10RootNodeLR" makes a plain
    // CMainNodeShapeHandDrawn, the same class that the MM and TD names for style 10 make.
    RegisterShapeRoots<CLRRootNodeT>(factory, "LR");
}
