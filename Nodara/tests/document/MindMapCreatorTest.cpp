/*
 * Pins down the table by which CMindMapCreator turns stored type names into objects. A
 * hand-written list of names is compared with the creator's entries, and further tests check the
 * exact class behind aliases and style names and the names that must make nothing. Names are
 * lowered before they are compared, because lookups ignore case. The remaining tests check that an
 * object made through CPOM keeps the spelling it was asked for, and that a graphic engine handed
 * to the creator reaches displayable objects.
 */
#include "document/MindMapCreator.h"

#include "document/ImageRootNodeT.h"
#include "document/LRRootNodeT.h"
#include "document/TDRootNodeT.h"
#include "document/TransferNode.h"
#include "layouts/LRSubImageNode.h"
#include "layouts/LayoutMindMap.h"
#include "layouts/MMVSubImageNode.h"
#include "layouts/MMVSubNode.h"
#include "layouts/MainNodeShapeHandDrawn.h"
#include "layouts/TDSubNode.h"

#include <NdBase/Calendar.h>
#include <NdBase/Container.h>
#include <NdBase/FileHandle.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/MainNodeShapeClipboard.h>
#include <NdBase/MainNodeShapeClipboardImage.h>
#include <NdBase/MainNodeShapeStandard.h>
#include <NdBase/PropertyMap.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

namespace {

/// Every stored type name, in the order of registration.
std::vector<std::string> StoredNames()
{
    // The names are spelled out here and not taken from the creator, so the two can be checked
    // against each other. 132 are written out and 60 come from the three style series, which makes
    // the 192 the first test expects; adding or dropping a name means changing that number too.
    std::vector<std::string> names = {"CMMDocumentNode", "CTDDocumentNode",
                                      "CLRDocumentNode", "CTimeLineDocumentNode",
                                      "CColorList",      "CInsertNodeView"};
    // One call adds 20 names, a plain and an image variant for each of ten styles. For "MM" they
    // run from "MapStyle1RootNodeMM" to "MapStyle10RootNodeMM_Image", with no zero padding in the
    // number.
    auto style = [&](const std::string& suffix) {
        for (int n = 1; n <= 10; ++n) {
            const std::string root = "MapStyle" + std::to_string(n) + "RootNode" + suffix;
            names.push_back(root);
            names.push_back(root + "_Image");
        }
    };
    auto add = [&](std::initializer_list<const char*> list) {
        names.insert(names.end(), list.begin(), list.end());
    };
    add({"CMMVMainNode1", "CMMImageNode", "CMMVSubNode", "CMMVSubImageNode", "SubNodeMM",
         "SubNodeMM_Image", "CSubNodeHandDrawn", "CSubNodeImageHandDrawn"});
    style("MM");
    add({"CMMVMainBranch2", "CMMVLineBranch", "CArrowBranchView", "CArrowBranchView1",
         "CMMCollapsedView"});
    add({"CPropertyMap", "CStyleGroup", "CNamedProperty", "CRoundCollapsedView",
         "CShapeSimpleNodeView", "PropertyGroup", "StyleGroup", "Property",
         "GanttOutlineContainer"});
    add({"CCalendar", "CWeekDay", "CWorkingTime", "CTaskTimeInfo", "CProjectBase", "CTaskRelation",
         "CHumanResource", "CMaterialResource", "CImageNode"});
    add({"CTDMainNode", "CTDImageNode", "CTDSubNode", "CTDSubImageNode", "CTDCollapsedView",
         "CTDMainBranch", "CStraightLineBranch", "CCurvedLineBranch", "SubNodeTD",
         "SubNodeTD_Image"});
    style("TD");
    add({"CLRMainNode", "CLRImageNode", "CLRLineBranch", "CStraightLineBranch1", "CLRCollapsedView",
         "CSquareRoundCollapsedView", "SubNodeLR", "SubNodeLR_Image"});
    style("LR");
    add({"CTimelineSubNode", "CTimeLineBranch", "CTimeLineImageNode", "CTimelineTitleNode",
         "CTimelineTitleImageNode", "CTLCollapsedView", "CTextView", "CNoteTextView", "CNode",
         "CImageView", "CIconView", "CTextNote", "CFloatingImageView", "CContainerItem",
         "CItemObject", "CSelectRect", "CLogInfo", "CFileHandle", "CFolderHandle"});
    add({"CButtonObjectRes", "CImageObjectRes", "CTextObjectRes", "CSoundObjectRes",
         "CTextDocObjectRes", "CVideoObjectRes", "CBranchRelationObjectRes", "CFlashObjectRes",
         "CInternalTextObjectRes"});
    add({"CObjectDot", "CObjectLink", "CFileLink", "CUrlLink", "CMailLink", "CRelationLink",
         "CRelationLinkBezier", "CRelationLinkExternal"});
    add({"CLayoutMindMap", "CLayoutSquareMM", "CLayoutTimeLine", "CLayoutTD", "CLayoutRight",
         "CLayoutLeft", "CLayoutLeftRight", "CLayoutView", "CLayoutRound", "CLayoutEllipse"});
    add({"CHtmlExport", "CHtmlExportPageContainer", "CExportObjectStruct", "CHtmlExportRow",
         "CBoundaryLines", "CTransferNode", "CWordExport", "CPowerPointExport", "CRtfExport",
         "CPx8Export", "CPx8DocExportContainer", "CPx8PageExportContainer",
         "CPx8ObjectExportContainer", "COutlookExportContainer", "CPPObjectExportContainer"});
    add({"CTimeInfo", "CNdTimeInfo"});
    add({"CTimeTypeDate", "CTimeTypeWeekly", "CTimeTypeDaily", "CTimeTypeHistoric",
         "CTimeTypePrehistoric", "CTimeTypeGeological", "CTimeTypeTaskManagement",
         "CTimeTypeProjectManagement", "CInfoView", "CCrossBranchView", "CCrossCurvedBranchView",
         "CShapeSubSquare", "CCrossRoundBranchView", "CShapeSubSquareRound"});
    return names;
}

/// Names whose classes have not landed yet; their registrations go in as the classes come.
std::set<std::string> WaitingNames()
{
    // The spelling must match StoredNames exactly, because the test looks a name up here before
    // lowering it. An entry has to go once its class is registered, or the creator holds a name
    // that the test does not expect.
    std::set<std::string> waiting = {// lock record
                                     "CLogInfo"};
    return waiting;
}

std::string Lower(std::string text)
{
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF, and a plain char may be negative.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The object the creator makes for a name, owned by the test.
std::unique_ptr<CPersistentObject> Make(CFactory& creator, const char* pszName)
{
    // Null comes back when the creator makes nothing, and also when the object made is not a
    // CPersistentObject, since the cast then fails.
    return std::unique_ptr<CPersistentObject>(
        dynamic_cast<CPersistentObject*>(creator.CreateObject(pszName)));
}

TEST(MindMapCreatorTest, TheTableHoldsEveryStoredNameOnceAndNothingElse)
{
    const std::vector<std::string> names = StoredNames();
    ASSERT_EQ(names.size(), 192u);
    std::set<std::string> distinct;
    // Lowering first exposes two names that differ just in case, which would fall on the same key
    // in the creator.
    for (const std::string& name : names)
        EXPECT_TRUE(distinct.insert(Lower(name)).second) << name;

    const std::set<std::string> waiting = WaitingNames();
    // Catches a waiting name that is misspelt or no longer in the list, which would otherwise
    // excuse nothing without being noticed.
    for (const std::string& name : waiting)
        EXPECT_TRUE(distinct.count(Lower(name))) << name << " is no stored name";

    CMindMapCreator creator;
    std::set<std::string> expected;
    for (const std::string& name : names)
        if (!waiting.count(name))
            expected.insert(Lower(name));
    std::set<std::string> registered;
    for (const auto& entry : creator.GetFactoryEntryList())
        registered.insert(entry.first);
    // Comparing whole sets fails both for a name that was not registered and for a registered one
    // that is not listed. With one name waiting, 191 are expected. The creator's keys go in
    // unchanged, so they must already be lower case.
    EXPECT_EQ(registered, expected);
    // An entry in the table does not prove that it works, so an object is made for each expected
    // name, here from the lowered spelling.
    for (const std::string& name : expected)
        EXPECT_NE(Make(creator, name.c_str()), nullptr) << name;
}

struct NameAndClass
{
    const char* pszName;
    // A std::type_index can be copied into the table, which std::type_info does not allow. It
    // stands for one exact class, so an object of a derived class would not pass.
    std::type_index type;
};

TEST(MindMapCreatorTest, AliasesAndStyleNamesMakeTheirClasses)
{
    using Std = CMainNodeShapeStandard;
    // Layout direction and image are mostly wrappers around a shape: "MapStyle9RootNodeTD_Image"
    // is the image wrapper around the TD wrapper around the clipboard shape, which has a class of
    // its own for images. Style 10 departs from this: its MM and TD names both make the bare
    // hand-drawn shape, and its LR image name adds just the image wrapper.
    const NameAndClass cases[] = {
        {"CMMVMainNode1", typeid(Std)},
        {"MapStyle1RootNodeMM", typeid(Std)},
        {"CMMImageNode", typeid(CImageRootNodeT<Std>)},
        {"CTDMainNode", typeid(CTDRootNodeT<Std>)},
        {"CTDImageNode", typeid(CImageRootNodeT<CTDRootNodeT<Std>>)},
        {"CLRMainNode", typeid(CLRRootNodeT<Std>)},
        {"MapStyle1RootNodeLR_Image", typeid(CImageRootNodeT<CLRRootNodeT<Std>>)},
        {"MapStyle9RootNodeMM", typeid(CMainNodeShapeClipboard)},
        {"MapStyle9RootNodeMM_Image", typeid(CImageRootNodeT<CMainNodeShapeClipboardImage>)},
        {"MapStyle9RootNodeTD", typeid(CTDRootNodeT<CMainNodeShapeClipboard>)},
        {"MapStyle9RootNodeTD_Image",
         typeid(CImageRootNodeT<CTDRootNodeT<CMainNodeShapeClipboardImage>>)},
        {"PropertyGroup", typeid(CPropertyMap)},
        {"StyleGroup", typeid(CStyleGroup)},
        {"GanttOutlineContainer", typeid(CContainer)},
        {"CRelationLink", typeid(CRelationLinkBezier)},
        {"CNdTimeInfo", typeid(CTimeInfo)},
        {"CFileHandle", typeid(CFileHandle)},
        {"CTransferNode", typeid(CTransferNode)},
        {"CLayoutSquareMM", typeid(CLayoutMindMap)},
        {"SubNodeMM", typeid(CMMVSubNode)},
        {"SubNodeMM_Image", typeid(CMMVSubImageNode)},
        {"SubNodeTD", typeid(CTDSubNode)},
        {"SubNodeLR_Image", typeid(CLRSubImageNode)},
        {"MapStyle10RootNodeMM", typeid(CMainNodeShapeHandDrawn)},
        {"MapStyle10RootNodeTD", typeid(CMainNodeShapeHandDrawn)},
        {"MapStyle10RootNodeLR_Image", typeid(CImageRootNodeT<CMainNodeShapeHandDrawn>)},
    };
    CMindMapCreator creator;
    for (const NameAndClass& entry : cases) {
        std::unique_ptr<CPersistentObject> pObject = Make(creator, entry.pszName);
        // Must come before the typeid below, which throws std::bad_typeid when it is applied to a
        // dereferenced null pointer.
        ASSERT_NE(pObject, nullptr) << entry.pszName;
        EXPECT_EQ(std::type_index(typeid(*pObject)), entry.type) << entry.pszName;
    }
}

TEST(MindMapCreatorTest, ClassNamesBehindAliasesAndUnknownStylesMakeNothing)
{
    CMindMapCreator creator;
    // A class can exist and still not be reachable by its own name: CContainer is made as
    // "GanttOutlineContainer" and CMainNodeShapeStandard as "CMMVMainNode1". Style numbers 0 and
    // 11 lie just outside the range 1 to 10, and an empty name makes nothing either.
    for (const char* pszName :
         {"CContainer", "CLRSubNode", "CMainNodeShapeStandard", "CMainNodeShapeClipboardImage",
          "MapStyle0RootNodeMM", "MapStyle11RootNodeMM", "CLayout", "", "CTDRootNodeT"})
        EXPECT_EQ(Make(creator, pszName), nullptr) << pszName;
    // The name the platform gives the template class is no key either. CreateObject is called
    // directly, so null means that no object was made, not that the cast in Make failed.
    EXPECT_EQ(
        creator.CreateObject(platform::TypeName(typeid(CTDRootNodeT<CMainNodeShapeStandard>))),
        nullptr);
}

TEST(MindMapCreatorTest, AnObjectKeepsTheSpellingItWasCreatedUnder)
{
    // Declared before the table that keeps a pointer to it, so it is destroyed after the table.
    CMindMapCreator creator;
    CPOM table;
    table.SetCreator(&creator);
    // "StyleGroup" and "stylegroup" share one lower-case key, yet GetType returns the spelling
    // that was passed in and not a registered form.
    for (const char* pszName : {"StyleGroup", "stylegroup", "CStyleGroup", "ctextnote"}) {
        CPersistentObject* pObject = table.CreateObject(pszName, ID_NULL_OBJECT);
        ASSERT_NE(pObject, nullptr) << pszName;
        EXPECT_STREQ(pObject->GetType(), pszName);
    }
    // Lookup ignores case for a name in capitals as well, and the object is still a CTextNote.
    EXPECT_NE(dynamic_cast<CTextNote*>(table.CreateObject("CTEXTNOTE", ID_NULL_OBJECT)), nullptr);
}

// Draws nothing: its methods are empty or return null, which is enough because the test compares
// just the engine's address.
class CTestEngine : public CGraphicEngine
{
public:
    void AddToClippingRegion(CDisplayableObject*) override {}
    void ResetClippingRegion() override {}
    Gdiplus::Graphics* GetMemoryGraphics() override { return nullptr; }
    HWND GetMainWindowHandle() override { return nullptr; }
    Gdiplus::Graphics* GetStdGraphics() override { return nullptr; }
    void SetClippingRegion(Gdiplus::Rect*, Gdiplus::CombineMode) override {}
    void SetClippingRegion(Gdiplus::Region*, Gdiplus::CombineMode) override {}
};

TEST(MindMapCreatorTest, OnlyDisplayableObjectsGetTheEngine)
{
    CTestEngine engine;
    CMindMapCreator bound(&engine);
    CMindMapCreator unbound;
    for (const char* pszName : {"CTextView", "CTDMainNode", "CImageView"}) {
        std::unique_ptr<CPersistentObject> pBound = Make(bound, pszName);
        // The same name made without an engine must report null, so the engine found on the other
        // object can only come from the one passed to its creator.
        std::unique_ptr<CPersistentObject> pUnbound = Make(unbound, pszName);
        auto* pDisplayable = dynamic_cast<CDisplayableObject*>(pBound.get());
        ASSERT_NE(pDisplayable, nullptr) << pszName;
        EXPECT_EQ(pDisplayable->GetGraphicEngine(), &engine) << pszName;
        EXPECT_EQ(dynamic_cast<CDisplayableObject*>(pUnbound.get())->GetGraphicEngine(), nullptr);
    }
    // A calendar has no engine to be given; it is made all the same.
    EXPECT_NE(dynamic_cast<CCalendar*>(Make(bound, "CCalendar").get()), nullptr);
}

} // namespace
