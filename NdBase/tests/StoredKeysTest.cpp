#include "DocumentTestMap.h"
#include "RecordingStorage.h"

#include <NdBase/ColorList.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MapClasses.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;
using recordingtest::CRecordingStorage;

// What every displayable object ends with: its own keys, then the container provider's and the
// owner reference (written only when there is one).
const std::string kShown = " Visible:bool BoundingRect:rect DrawingLayer:int";
const std::string kShownAsked =
    " Visible BoundingRect DrawingLayer SelectRect ExportContainerList ContainerList Owner";
const std::string kView = " LeftGap:int TopGap:int RightGap:int BottomGap:int"
                          " BGImagePath:string RelImagePath:string"
                          + kShown;
const std::string kViewAsked =
    " LeftGap TopGap RightGap BottomGap BGImagePath RelImagePath" + kShownAsked;
const std::string kAttached = " Text:string IncludeInExport:bool" + kShown;
const std::string kAttachedAsked = " Text FileHandle LinkObject IncludeInExport" + kShownAsked;
const std::string kBaseNode =
    " Collapsed:bool IncludeInExport:bool OldLevel:int Priority:int PercentComplete:int" + kShown;
const std::string kBaseNodeAsked =
    " SubnodesBin LinkerObjectListBin ExternalObjectsListBin ResourceListBin Collapsed layout"
    " CObjectDot IncludeInExport OldLevel TimeInfo Priority PercentComplete Resources"
    + kShownAsked;
const std::string kContainerNode = " LeftGap:int TopGap:int RightGap:int BottomGap:int"
                                   " arrangement:int ColumnsGap:int"
                                   + kBaseNode;
const std::string kContainerNodeAsked =
    " ObjectListBin LeftGap TopGap RightGap BottomGap arrangement ColumnsGap" + kBaseNodeAsked;

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += " " + item;
    return text;
}

std::string SavedKeys(CPersistentObject* pObject)
{
    CRecordingStorage storage;
    pObject->Save(&storage, false);
    return Joined(storage.Saved());
}

class StoredKeysTest : public ::testing::Test
{
protected:
    StoredKeysTest() { documenttest::RegisterMapClasses(m_factory); }

    CFactory m_factory;
    CTestMapDocument m_document{&m_factory};
};

// A new object of each class saves exactly these keys, in this order and of these kinds, and
// its load asks for these names in this order.
TEST_F(StoredKeysTest, EachClassSavesAndLoadsItsKeysInOrder)
{
    struct Case
    {
        const char* pszType;
        std::string saved;
        std::string asked;
    };
    const std::string kFont = " FontInfo:string";
    const Case cases[] = {
        {"CTestDocumentNode",
         " DocBGColor:dword HorizontalGap:int VerticalGap:int ShowRelations:bool DocCenterX:int"
         " DocCenterY:int MinNodeWidth:int MinNodeHeight:int TempFilePath:string"
         " WordWrapText:bool RootStyle:string DocumentStyle:string"
             + kBaseNode,
         " ColorList DocBGColor HorizontalGap VerticalGap ShowRelations DocCenterX DocCenterY"
         " MinNodeWidth MinNodeHeight TempFilePath WordWrapText RootStyle DocStyle DocumentStyle"
         " Style"
             + kBaseNodeAsked},
        {"CNode", " BoundaryType:string ShowInfoView:bool" + kContainerNode,
         " BranchView BaseView BoundaryView CollapsedView CTextNote BoundaryType InfoView"
         " ShowInfoView"
             + kContainerNodeAsked},
        {"CContainerItem", " index:int MaxWidth:int MaxHeight:int" + kShown,
         " index ObjectListBin MaxWidth MaxHeight" + kShownAsked},
        {"CItemObject", " arrange:int GapToNextObject:int",
         " arrange ContainedObject GapToNextObject Owner"},
        {"CObjectDot", kShown, kShownAsked},
        {"CColorList", " ColorCount:int ColorIDs:string V2:bool", " ColorCount ColorIDs V2 Owner"},
        {"CBaseProperty", " Value:variant", " Value Owner"},
        {"CNamedProperty", " PropertyName:string Value:variant", " PropertyName Value Owner"},
        {"CPropertyMap", " PropertyName:string Value:variant",
         " Properties PropertyName Value Owner"},
        {"CStyleGroup", " PropertyName:string Value:variant",
         " LevelStyles Properties PropertyName Value Owner"},
        {"CContainer", " ExportIsDirty:bool PropertyName:string Value:variant",
         " ExportIsDirty Properties PropertyName Value Owner"},
        {"CTextNote", " NoteText:string NoteOffset:point WindowSizeX:int WindowSizeY:int" + kShown,
         " NoteText NoteOffset WindowSizeX WindowSizeY" + kShownAsked},
        {"CRelationLink",
         " StartPnt:point EndPnt:point LineColor:dword HoverColor:dword LineWidth:int" + kShown,
         " LinkTarget LinkTargetOID StartPnt EndPnt LineColor HoverColor LineWidth" + kShownAsked},
        {"CRelationLinkBezier",
         " StartPnt:point EndPnt:point LineColor:dword HoverColor:dword LineWidth:int" + kShown
             + " BezierPnt1:point BezierPnt2:point",
         " LinkTarget LinkTargetOID StartPnt EndPnt LineColor HoverColor LineWidth" + kShownAsked
             + " BezierPnt1 BezierPnt2"},
        {"CRelationLinkExternal", " TargetOId:guid" + kShown,
         " TargetOId FileHandle" + kShownAsked},
        {"CObjectRes", kAttached, kAttachedAsked},
        {"CImageObjectRes", kAttached, kAttachedAsked},
        {"CSoundObjectRes", kAttached, kAttachedAsked},
        {"CVideoObjectRes", kAttached, kAttachedAsked},
        {"CTextDocObjectRes", kAttached, kAttachedAsked},
        {"CFlashObjectRes", " FlashWidth:int FlashHeight:int" + kAttached,
         " FlashWidth FlashHeight" + kAttachedAsked},
        {"CButtonObjectRes", kFont + kAttached, " FontInfo" + kAttachedAsked},
        {"CTextObjectRes", kFont + kAttached, " FontInfo" + kAttachedAsked},
        {"CBranchRelationObjectRes", kFont + kAttached, " FontInfo" + kAttachedAsked},
        {"CInternalTextObjectRes", " ObjectRtfText:string FileHandleCount:int" + kAttached,
         " ObjectRtfText TerText FileHandleCount" + kAttachedAsked},
        {"CObjectLink", kShown, kShownAsked},
        {"CFileLink", kShown, " LinkHandle LinkPath" + kShownAsked},
        {"CUrlLink", " UrlPath:string NewWindow:bool" + kShown, " UrlPath NewWindow" + kShownAsked},
        {"CMailLink", " AddressPath:string" + kShown, " AddressPath" + kShownAsked},
        {"CFileHandle", " FilePath:string RelFilePath:string BaseDir:string",
         " FilePath RelFilePath BaseDir FileStream Owner"},
        {"CFolderHandle", " Path:string", " Path Owner"},
        {"CSelectRect", kShown, kShownAsked},
        {"CLayout", " LayoutEnabled:bool", " LayoutEnabled Owner"},
        {"CCollapsedView", kView, kViewAsked},
        {"CBranchView", " BranchColorID:int StartPnt:point EndPnt:point" + kView,
         " BranchColorID BranchColorValue StartPnt EndPnt" + kViewAsked},
        {"CBoundaryLines",
         " BoundaryColorValue:int BoundaryFillColorValue:int BoundaryRoundness:int"
         " BoundaryDashStyle:int BoundaryLineWidth:int"
             + kView,
         " BoundaryColorID BoundaryColorValue BoundaryFillColorID BoundaryFillColorValue"
         " BoundaryRoundness BoundaryDashStyle BoundaryLineWidth"
             + kViewAsked},
        {"CTextView",
         " Text:string BGColorID:int TextColorID:int Align:int DoWordWrap:bool"
         " MaxWidthBeforeWrap:int"
             + kView,
         " Text FontInfo BGColorID BGColorValue TextColorID TextColorValue Align DoWordWrap"
         " MaxWidthBeforeWrap"
             + kViewAsked},
        {"CNoteTextView",
         " LineWidth:int FrameWidth:int StartPnt:point EndPnt:point FrameColor:int LineColor:int"
         " IncludeInExport:bool Text:string BGColorID:int TextColorID:int Align:int"
         " DoWordWrap:bool MaxWidthBeforeWrap:int"
             + kView,
         " LineWidth FrameWidth StartPnt EndPnt FrameColor LineColor IncludeInExport Text"
         " FontInfo BGColorID"
         " BGColorValue TextColorID TextColorValue Align DoWordWrap MaxWidthBeforeWrap"
             + kViewAsked},
        {"CImageView",
         " IncludeInExport:bool MaintainAspectRatio:bool PictureOpacity:int Name:string" + kView,
         " FileHandle IncludeInExport MaintainAspectRatio Name PictureOpacity" + kViewAsked},
        {"CFloatingImageView",
         " StartPnt:point EndPnt:point LineColor:int LineWidth:int IncludeInExport:bool"
         " MaintainAspectRatio:bool PictureOpacity:int Name:string"
             + kView,
         " StartPnt EndPnt LineColor LineWidth FileHandle IncludeInExport MaintainAspectRatio Name"
         " PictureOpacity"
             + kViewAsked},
        {"CInfoView",
         " FontColor:dword Font:string BorderColor:dword FillColor:dword BorderWidth:float"
         " LimitWidthToNodeWidth:bool DropShadowColor:dword"
             + kShown,
         " FontColor Font BorderColor FillColor BorderWidth LimitWidthToNodeWidth"
         " DropShadowColor"
             + kShownAsked},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pszType);
        CPersistentObject* pObject = m_document.CreateObject(test.pszType, ID_NULL_OBJECT);
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(SavedKeys(pObject), test.saved);
        CRecordingStorage storage;
        pObject->Load(&storage);
        EXPECT_EQ(Joined(storage.Asked()), test.asked);
    }

    // Every class the model registers has its keys checked: here, or (the planning classes)
    // in the planning engine's own table.
    std::set<std::string> checked = {"ctimeinfo",      "ctasktimeinfo",
                                     "ctaskrelation",  "cweekday",
                                     "cworkingtime",   "ccalendar",
                                     "chumanresource", "cmaterialresource",
                                     "stylegroup"}; // CStyleGroup's name in style files
    for (const Case& test : cases) {
        std::string name = test.pszType;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        checked.insert(name);
    }
    CFactory model;
    RegisterMapClasses(model);
    for (const auto& entry : model.GetFactoryEntryList())
        EXPECT_EQ(checked.count(entry.first), 1u) << entry.first << " has no stored keys checked";

    CRecordingStorage documentStorage;
    m_document.Save(&documentStorage, false);
    EXPECT_EQ(Joined(documentStorage.Saved()),
              " ShowInfoView:bool ShowTaskNames:bool ShowResources:bool ShowHrzLines:bool"
              " ShowVrtLines:bool ShowToday:bool TaskbarColor:dword TaskbarFillColor:dword"
              " TaskbarTodayColor:dword TaskbarCritPathColor:dword");
    CRecordingStorage documentLoad;
    m_document.Load(&documentLoad);
    EXPECT_EQ(Joined(documentLoad.Asked()),
              " DrawNode DocumentNode Resources TimeType ShowInfoView ShowTaskNames ShowResources"
              " ShowHrzLines ShowVrtLines ShowToday TaskbarColor TaskbarFillColor"
              " TaskbarTodayColor TaskbarCritPathColor ExportContainerList ContainerList");
}

// References, lists and keys written only when there is something to write, in a map.
TEST_F(StoredKeysTest, AMapsObjectsWriteTheirReferencesAndListsInPlace)
{
    auto* pRoot = m_document.CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
    m_document.SetDocumentNode(pRoot);
    pRoot->InitColors(m_document.CreateTypedObject<CColorList>("CColorList"));
    auto* pStyle = m_document.CreateTypedObject<CStyleGroup>("CStyleGroup");
    ASSERT_NE(pStyle->CreateStyle(), nullptr);
    pRoot->SetStyle(pStyle);
    m_document.CreateResource("Anna", RT_HUMAN);
    CBaseNode* pMain = pRoot->CreateNode(pRoot);
    ASSERT_NE(pMain, nullptr);
    pRoot->InsertBack(pMain);
    auto* pSub = dynamic_cast<CNode*>(pRoot->CreateNode(pMain));
    ASSERT_NE(pSub, nullptr);
    pMain->InsertBack(pSub);
    pSub->SetResourcesFromString("Anna");
    pSub->SetTextNote(m_document.CreateTypedObject<CTextNote>("CTextNote"));
    CObjectRes* pRelation = pRoot->InsertBranchRelation(pSub, pMain, "CBranchRelationObjectRes");
    ASSERT_NE(pRelation, nullptr);
    auto* pImage = m_document.CreateTypedObject<CObjectRes>("CImageObjectRes");
    pImage->SetPath("/maps/pics/sea.png");
    pImage->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
    pImage->UpdateProperty(PROP_LINK_PATH, "/maps/notes.txt");
    pSub->AddResourceObject(pImage);
    auto* pRich = m_document.CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    const int ids[] = {3};
    const CString paths[] = {"/maps/pics/sea.png"};
    const CString links[] = {"https://example.org"};
    ASSERT_EQ(pRich->SetImageFileHandles(ids, paths, links, 1), 1);

    EXPECT_EQ(SavedKeys(pRoot),
              " ColorList:ref DocBGColor:dword HorizontalGap:int VerticalGap:int"
              " ShowRelations:bool DocCenterX:int DocCenterY:int MinNodeWidth:int"
              " MinNodeHeight:int TempFilePath:string WordWrapText:bool RootStyle:string"
              " DocumentStyle:string Style:ref SubnodesBin:list"
                  + kBaseNode);
    // The main topic is the relation's target; the sub node has a branch, a note, attached
    // objects with their dot, and a project resource.
    EXPECT_EQ(SavedKeys(pMain),
              " BaseView:ref BoundaryType:string InfoView:ref ShowInfoView:bool ObjectListBin:list"
              " LeftGap:int TopGap:int RightGap:int BottomGap:int arrangement:int ColumnsGap:int"
              " SubnodesBin:list LinkerObjectListBin:list Collapsed:bool IncludeInExport:bool"
              " OldLevel:int Priority:int PercentComplete:int"
                  + kShown + " Owner:ref");
    EXPECT_EQ(SavedKeys(pSub),
              " BranchView:ref BaseView:ref CTextNote:ref BoundaryType:string InfoView:ref"
              " ShowInfoView:bool ObjectListBin:list LeftGap:int TopGap:int RightGap:int"
              " BottomGap:int arrangement:int ColumnsGap:int ResourceListBin:list Collapsed:bool"
              " CObjectDot:ref IncludeInExport:bool OldLevel:int Priority:int"
              " PercentComplete:int Resources:list"
                  + kShown + " Owner:ref");
    EXPECT_EQ(SavedKeys(pRelation), " FontInfo:string Text:string LinkObject:ref"
                                    " IncludeInExport:bool"
                                        + kShown + " Owner:ref");
    EXPECT_EQ(SavedKeys(pRelation->GetObjectLink()),
              " LinkTarget:ref LinkTargetOID:guid StartPnt:point EndPnt:point LineColor:dword"
              " HoverColor:dword LineWidth:int"
                  + kShown + " Owner:ref");
    EXPECT_EQ(SavedKeys(pImage), " Text:string FileHandle:ref LinkObject:ref IncludeInExport:bool"
                                     + kShown + " Owner:ref");
    EXPECT_EQ(SavedKeys(pImage->GetObjectLink()), " LinkHandle:ref" + kShown + " Owner:ref");
    EXPECT_EQ(SavedKeys(pRich), " ObjectRtfText:string FileHandlePictureId_0:int FileHandle_0:ref"
                                " ImageFileHyperlink_0:string FileHandleCount:int"
                                    + kAttached);
    EXPECT_EQ(SavedKeys(pStyle),
              " LevelStyles:list Properties:list PropertyName:string Value:variant Owner:ref");
    std::string colours;
    for (int nId = 1; nId <= 6; ++nId)
        colours += " name_" + std::to_string(nId) + ":string color_" + std::to_string(nId) + ":int";
    EXPECT_EQ(SavedKeys(pRoot->GetColorList()),
              colours + " ColorCount:int ColorIDs:string V2:bool Owner:ref");
    EXPECT_EQ(SavedKeys(&m_document),
              " DocumentNode:ref Resources:list ShowInfoView:bool ShowTaskNames:bool"
              " ShowResources:bool ShowHrzLines:bool ShowVrtLines:bool ShowToday:bool"
              " TaskbarColor:dword TaskbarFillColor:dword TaskbarTodayColor:dword"
              " TaskbarCritPathColor:dword");
}

// Loading from a storage that holds none of the keys: the values the stored form defines for a
// missing key, whatever the object held before.
TEST_F(StoredKeysTest, MissingKeysLoadTheirDefaults)
{
    struct Case
    {
        const char* pszType;
        std::function<void(CPersistentObject*)> change;
        std::function<void(CPersistentObject*)> check;
    };
    const Case cases[] = {
        {"CTextNote",
         [](CPersistentObject* p) {
             auto* pNote = dynamic_cast<CTextNote*>(p);
             pNote->SetText("Tide");
             pNote->SetOffsetpoint(Gdiplus::Point(5, 6));
             pNote->SetSize(Gdiplus::Size(7, 8));
         },
         [](CPersistentObject* p) {
             auto* pNote = dynamic_cast<CTextNote*>(p);
             EXPECT_STREQ(pNote->GetText().GetString(), "");
             EXPECT_EQ(pNote->GetOffsetPoint().X, 100);
             EXPECT_EQ(pNote->GetOffsetPoint().Y, -100);
             EXPECT_EQ(pNote->GetSize().Width, 200);
             EXPECT_EQ(pNote->GetSize().Height, 150);
         }},
        {"CFlashObjectRes",
         [](CPersistentObject* p) {
             dynamic_cast<CFlashObjectRes*>(p)->UpdateProperty("Width", "640");
             dynamic_cast<CFlashObjectRes*>(p)->UpdateProperty("Height", "480");
         },
         [](CPersistentObject* p) {
             EXPECT_EQ(dynamic_cast<CFlashObjectRes*>(p)->GetMovieWidth(), 300);
             EXPECT_EQ(dynamic_cast<CFlashObjectRes*>(p)->GetMovieHeight(), 150);
         }},
        {"CRelationLink",
         [](CPersistentObject* p) {
             auto* pLink = dynamic_cast<CRelationLink*>(p);
             pLink->SetStartPoint(Gdiplus::Point(1, 2));
             pLink->SetEndPoint(Gdiplus::Point(3, 4));
             pLink->UpdateProperty(PROP_LINE_WIDTH, "4");
         },
         [](CPersistentObject* p) {
             auto* pLink = dynamic_cast<CRelationLink*>(p);
             EXPECT_EQ(pLink->GetStartPoint().X, 0);
             EXPECT_EQ(pLink->GetEndPoint().Y, 0);
             EXPECT_EQ(pLink->GetLineWidth(), 4); // kept
             EXPECT_EQ(pLink->GetLineColor(), 0xFF8F8F8Fu);
         }},
        {"CColorList",
         [](CPersistentObject* p) { dynamic_cast<CColorList*>(p)->CreateColor(0xFF000001, "x"); },
         [](CPersistentObject* p) { EXPECT_EQ(dynamic_cast<CColorList*>(p)->GetCount(), 0); }},
        {"CTextView",
         [](CPersistentObject* p) { dynamic_cast<CTextView*>(p)->SetStringAlignment(2); },
         [](CPersistentObject* p) {
             EXPECT_EQ(dynamic_cast<CTextView*>(p)->GetStringAlignment(), 0);
         }},
        {"CNode", [](CPersistentObject*) {},
         [](CPersistentObject* p) {
             auto* pNode = dynamic_cast<CNode*>(p);
             EXPECT_EQ(pNode->GetPriority(), 500);
             EXPECT_EQ(pNode->GetPercentComplete(), 0);
             EXPECT_EQ(pNode->GetOldLevel(), -1);
             EXPECT_TRUE(pNode->IncludeInExport());
             EXPECT_FALSE(pNode->IsCollapsed());
             EXPECT_EQ(pNode->GetDrawingLayer(), 3);
             EXPECT_EQ(pNode->GetTextNote(), nullptr);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pszType);
        CPersistentObject* pObject = m_document.CreateObject(test.pszType, ID_NULL_OBJECT);
        ASSERT_NE(pObject, nullptr);
        test.change(pObject);
        CRecordingStorage storage;
        pObject->Load(&storage);
        test.check(pObject);
    }
}

} // namespace
