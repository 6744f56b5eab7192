/*
 * Exercises a map's document node: the settings it starts with, the property rows it writes and
 * accepts, undo, saving and loading, and the style files it finds on disk. The fixture lets a
 * document create the node and then makes it that document's own node, with the profile settings
 * kept in a temporary folder. The storage tests write a stream from one object map and load it
 * into a second, where the node is found again by its object id. The style tests write XML files
 * below a temporary template folder, point the profile at it, and let the node find them by name.
 */
#include "DocumentTestMap.h"

#include <NdBase/ColorList.h>
#include <NdBase/StyleGroup.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/FileHandler.h>
#include <Vault/Storage.h>
#include <Vault/XMLStorageManager.h>

#include <winreg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using documenttest::CTempFolder;
using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;

/// A map document with its document node, in a profile of this process's own.
class DocumentNodeTest : public ::testing::Test
{
protected:
    // The map classes are registered first because the document creates its objects by class name
    // through this factory. The fixture keeps a raw pointer to the node and looks after the
    // document alone.
    DocumentNodeTest()
    {
        documenttest::RegisterMapClasses(m_factory);
        m_pDocument = std::make_unique<CTestMapDocument>(&m_factory);
        m_pNode = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        m_pDocument->SetDocumentNode(m_pNode);
    }

    // gtest runs this after the constructor, so the document and its node already exist when the
    // profile is set up. The config path is changed before the registry is reset and the
    // application starts, so that what they read afterwards comes from the temporary folder.
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", m_profile.Path().c_str(), 1);
        platform::ResetRegistryForTests();
        AfxGetApp()->InitInstance();
    }
    // Resetting here as well keeps a template path written by one test from reaching the next.
    void TearDown() override { platform::ResetRegistryForTests(); }

    // The node is older than this value, so the style tests rely on the path being looked up when
    // a style is loaded, not when the node is made.
    static void SetTemplatePath(const CString& path)
    {
        AfxGetApp()->WriteProfileString("Options", "TemplatePath", path);
    }

    CTempFolder m_profile;
    // Declared before the document, which holds its address: members are destroyed in reverse
    // order, so the factory outlives the document.
    CFactory m_factory;
    std::unique_ptr<CTestMapDocument> m_pDocument;
    CTestDocumentNode* m_pNode = nullptr;
};

TEST_F(DocumentNodeTest, ANewMapHasTheDocumentedSettings)
{
    // Colours are compared as ARGB with the alpha in the top byte, so this is opaque white.
    EXPECT_EQ(m_pNode->GetBGColor()->GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(m_pNode->GetHorizontalGap(), 40);
    EXPECT_EQ(m_pNode->GetVerticalGap(), 15);
    EXPECT_TRUE(m_pNode->ShowRelationLinks());
    EXPECT_EQ(m_pNode->GetMinNodeWidth(), 100);
    EXPECT_EQ(m_pNode->GetMinNodeHeight(), 0);
    EXPECT_EQ(m_pNode->GetDocCenter().X, 1000);
    EXPECT_EQ(m_pNode->GetDocCenter().Y, 1000);
    EXPECT_FALSE(m_pNode->WordWrapText());
    EXPECT_EQ(m_pNode->GetRootStyle(), "MapStyle1");
    EXPECT_EQ(m_pNode->GetDocumentStyle(), "");
    EXPECT_EQ(m_pNode->GetTempFilePath(), "");
    EXPECT_EQ(m_pNode->GetStyle(), nullptr);
    EXPECT_EQ(m_pNode->GetColorList(), nullptr);
    EXPECT_FALSE(m_pNode->IsValidEdge());
}

TEST_F(DocumentNodeTest, InitColorsMakesTheDefaultList)
{
    auto* pList = m_pDocument->CreateTypedObject<CColorList>("CColorList");
    // InitColors both fills the empty list and attaches it: afterwards the node returns this same
    // list and is its owner.
    m_pNode->InitColors(pList);
    ASSERT_EQ(m_pNode->GetColorList(), pList);
    EXPECT_EQ(pList->GetOwner(), static_cast<COwner*>(m_pNode));
    // The list's ids start at 1 and follow this order, hence the index id - 1. Three entries share
    // the name "!", so the id is what tells them apart. The entry "256" has alpha 0 and is fully
    // transparent, unlike the opaque black of "158" and "259".
    const std::pair<const char*, DWORD> expected[] = {{"!", 0xFFFF0000},   {"158", 0xFF000000},
                                                      {"!", 0xFF000000},   {"!", 0xFFFEFEAE},
                                                      {"256", 0x00000000}, {"259", 0xFF000000}};
    ASSERT_EQ(pList->GetCount(), 6);
    for (unsigned int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(*pList->GetName(id), expected[id - 1].first);
        EXPECT_EQ(pList->GetColor(id)->GetValue(), expected[id - 1].second);
    }
    // A style id is used as a list id: 6 finds the last entry, and 99 lies past the end and gives
    // null rather than a fallback colour. The u suffix picks the lookup by id, as GetColor also
    // takes a name.
    EXPECT_EQ(m_pNode->GetColorFromStyleID(6), pList->GetColor(6u));
    EXPECT_EQ(m_pNode->GetColorFromStyleID(99), nullptr);
    EXPECT_EQ(m_pNode->GetFontInfo(1), nullptr);
}

TEST_F(DocumentNodeTest, PropertyRowsComeInTheirOrder)
{
    // The rows 259, 158 and 256 show colours from this list, so it has to be in place before the
    // rows are asked for.
    m_pNode->InitColors(m_pDocument->CreateTypedObject<CColorList>("CColorList"));
    // The text already present must survive, which shows that GetProperties appends to its
    // argument and does not replace it.
    CString rows = "before";
    EXPECT_TRUE(m_pNode->GetProperties(rows));
    // Colours are written as unsigned decimals: 4294967295 is 0xFFFFFFFF and 4278190080 is
    // 0xFF000000. The order of the rows is part of the expected text. The minimum height, which
    // UpdateProperty accepts as 222, has no row here.
    EXPECT_EQ(rows, "before"
                    "<Color Tab=\"146\" Name=\"260\" Value=\"4294967295\" "
                    "DefaultValue=\"4294967295\" AllowTrans=\"0\"/>"
                    "<Color Tab=\"146\" Name=\"259\" Value=\"4278190080\" "
                    "DefaultValue=\"4278190080\" AllowTrans=\"1\"/>"
                    "<CheckBox Tab=\"146\" Name=\"542\" Value=\"0\"/>"
                    "<Color Tab=\"257\" Name=\"158\" Value=\"4278190080\" "
                    "DefaultValue=\"4278190080\" AllowTrans=\"1\"/>"
                    "<Color Tab=\"257\" Name=\"256\" Value=\"0\" DefaultValue=\"0\" "
                    "AllowTrans=\"1\"/>"
                    "<Edit Tab=\"257\" Name=\"210\" Value=\"15\" MinLength=\"0\" "
                    "MaxLength=\"200\" ValidInputs=\"1\"/>"
                    "<Edit Tab=\"257\" Name=\"212\" Value=\"40\" MinLength=\"0\" "
                    "MaxLength=\"200\" ValidInputs=\"1\"/>"
                    "<CheckBox Tab=\"257\" Name=\"216\" Value=\"1\"/>"
                    "<Edit Tab=\"257\" Name=\"221\" Value=\"100\" MinLength=\"10\" "
                    "MaxLength=\"1000\" ValidInputs=\"1\"/>"
                    "<CheckBox Tab=\"146\" Name=\"686\" Value=\"0\"/>");
}

TEST_F(DocumentNodeTest, PropertyUpdatesReachTheirSettings)
{
    m_pNode->InitColors(m_pDocument->CreateTypedObject<CColorList>("CColorList"));
    struct Case
    {
        const char* id;
        const char* value;
    };
    // Values arrive as decimal text. 16711680 is 0x00FF0000, red with alpha 0, and 4278190335 is
    // 0xFF0000FF, opaque blue. The 2 for 542 checks that a number other than 1 also switches the
    // setting on. The id 99999 matches nothing and still returns true, so the result does not tell
    // whether a setting was found.
    const Case cases[] = {{"260", "16711680"}, {"542", "2"},  {"210", "22"}, {"212", "33"},
                          {"221", "120"},      {"222", "30"}, {"216", "0"},  {"259", "4278190335"},
                          {"686", "1"},        {"99999", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(m_pNode->UpdateProperty(c.id, c.value));
    }
    EXPECT_EQ(m_pNode->GetBGColor()->GetValue(), 0xFFFF0000u); // alpha forced opaque
    EXPECT_TRUE(m_pNode->WordWrapText());
    EXPECT_EQ(m_pNode->GetVerticalGap(), 22);
    EXPECT_EQ(m_pNode->GetHorizontalGap(), 33);
    EXPECT_EQ(m_pNode->GetMinNodeWidth(), 120);
    EXPECT_EQ(m_pNode->GetMinNodeHeight(), 30);
    EXPECT_FALSE(m_pNode->ShowRelationLinks());
    // The CString argument selects the lookup by name, so this reads the entry "259" that the
    // property row of the same id changed.
    EXPECT_EQ(m_pNode->GetColorList()->GetColor(CString("259"))->GetValue(), 0xFF0000FFu);
    // Row 686 is passed on to the document, which holds this setting; the other rows end in the
    // node or its colour list.
    EXPECT_TRUE(m_pDocument->ShowInfoView());
}

TEST_F(DocumentNodeTest, ColourRowsTheListLacksAreIgnored)
{
    // No list is attached yet, and the update must cope with that and still return true.
    EXPECT_TRUE(m_pNode->UpdateProperty("158", "123"));
    auto* pList = m_pDocument->CreateTypedObject<CColorList>("CColorList");
    pList->CreateColor(0xFF000000, "158");
    m_pNode->SetColorList(pList);
    // The list holds "158" alone. Updating "256" must neither add an entry nor touch the existing
    // one, so the count stays 1 and the colour stays black.
    EXPECT_TRUE(m_pNode->UpdateProperty("256", "123"));
    EXPECT_EQ(pList->GetCount(), 1);
    EXPECT_EQ(pList->GetColor(1u)->GetValue(), 0xFF000000u);
}

TEST_F(DocumentNodeTest, AnUnchangedSettingMarksNothing)
{
    m_pDocument->EnableUndo(true); // the table records first changes only while recording
    // Cleared after recording starts, so that only the setters below can make the node dirty.
    m_pNode->ClearDirty();
    // The values up to the white background equal those of a new node, so each setter has to
    // compare before it records a change.
    m_pNode->SetHorizontalGap(40);
    m_pNode->SetVertivalGap(15);
    m_pNode->SetMinNodeWidth(100);
    m_pNode->SetMinNodeHeight(0);
    m_pNode->ShowRelationLinks(true);
    m_pNode->WordWrapText(false);
    Gdiplus::Color white(0xFFFFFFFF);
    m_pNode->SetBGColor(&white);
    EXPECT_FALSE(m_pNode->IsDirty());
    // The counter-check: a gap of 41 instead of 40 does mark the node. Without it, the test would
    // also pass if changes were not being tracked at all.
    m_pNode->SetHorizontalGap(41);
    EXPECT_TRUE(m_pNode->IsDirty());
}

TEST_F(DocumentNodeTest, UndoingTheStepThatMadeANodeWithItsListAndStyleEndsThemInEitherOrder)
{
    // The step deletes what it made one by one; the node's record from when it was made names
    // no list or style, and whichever goes first, nothing is left pointing at it.
    m_pDocument->EnableUndo(true);
    // The flag swaps the order of creation, which puts the node before its list and style in one
    // pass and after them in the other.
    for (const bool bNodeFirst : {true, false}) {
        SCOPED_TRACE(bNodeFirst);
        CTestDocumentNode* pNode = nullptr;
        if (bNodeFirst)
            pNode = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        auto* pList = m_pDocument->CreateTypedObject<CColorList>("CColorList");
        auto* pStyle = m_pDocument->CreateTypedObject<CStyleGroup>("CStyleGroup");
        if (!bNodeFirst)
            pNode = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        pNode->InitColors(pList);
        pNode->SetStyle(pStyle);
        // The ids are taken while the objects exist. Undo ends them and the raw pointers with
        // them, so everything after it goes through the ids.
        const GUID ids[] = {pNode->GetObjectId(), pList->GetObjectId(), pStyle->GetObjectId()};
        // Closes the step, so that Undo(1) takes back the creation of all three objects and their
        // attachment together.
        m_pDocument->SaveState("make");

        m_pDocument->Undo(1);
        for (const GUID& id : ids)
            EXPECT_EQ(m_pDocument->GetObjectA(id), nullptr);

        m_pDocument->Redo(1);
        // Redo brings the objects back under their old ids, so the node is looked up again instead
        // of using pNode.
        auto* pBack = dynamic_cast<CTestDocumentNode*>(m_pDocument->GetObjectA(ids[0]));
        ASSERT_NE(pBack, nullptr);
        ASSERT_NE(pBack->GetColorList(), nullptr);
        EXPECT_EQ(pBack->GetColorList()->GetObjectId(), ids[1]);
        // The list must return with its colours, not just as an empty object with the right id.
        EXPECT_GT(pBack->GetColorList()->GetCount(), 0);
        ASSERT_NE(pBack->GetStyle(), nullptr);
        EXPECT_EQ(pBack->GetStyle()->GetObjectId(), ids[2]);
        // The removal gets a step of its own, so the next pass starts without this node and its
        // Undo(1) covers just what that pass made.
        pBack->Delete();
        m_pDocument->SaveState("end");
    }
}

TEST_F(DocumentNodeTest, RootStyleTakesOnlyTheMapStyles)
{
    // A new node already has MapStyle1, so this returns false just as the two refused names do:
    // false means that nothing changed, not that the name is unknown. MapStyle10 is accepted and
    // MapStyle11 is not.
    EXPECT_FALSE(m_pNode->SetRootStyle("MapStyle1"));
    EXPECT_FALSE(m_pNode->SetRootStyle("MapStyle11"));
    EXPECT_FALSE(m_pNode->SetRootStyle("Style1"));
    EXPECT_EQ(m_pNode->GetRootStyle(), "MapStyle1");
    EXPECT_TRUE(m_pNode->SetRootStyle("MapStyle10"));
    EXPECT_EQ(m_pNode->GetRootStyle(), "MapStyle10");
}

TEST_F(DocumentNodeTest, NodeViewTemplatesFallBackToTheBuiltInNames)
{
    // With no style attached, level 0 joins the root style's name with "RootNodeMM", a deeper
    // level such as 3 gets "SubNodeMM", and a negative level gives an empty name.
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(-1), "");
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(0), "MapStyle1RootNodeMM");
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(3), "SubNodeMM");
    // The picture templates count from 1: number 1 answers like level 0 above, and number 0 like
    // level -1, with an empty name.
    EXPECT_EQ(m_pNode->GetPictureTemplate(1), "MapStyle1RootNodeMM");
    EXPECT_EQ(m_pNode->GetPictureTemplate(0), "");
    EXPECT_EQ(m_pNode->GetNodeViewTemplate(nullptr), "");
}

TEST_F(DocumentNodeTest, ObjectVisibilityIsTheObjectsOwn)
{
    EXPECT_FALSE(m_pNode->IsObjectVisible(nullptr));
    EXPECT_TRUE(m_pNode->IsObjectVisible(m_pNode));
}

// ---- storage

/// Saves `pNode` alone and loads the stream into a fresh map; the loaded node.
CTestDocumentNode* Reload(CFactory& factory, CTestDocumentNode* pNode,
                          std::unique_ptr<CTestMapDocument>& pTarget)
{
    CBinStorageManager out(pNode->GetPOM());
    pNode->Save(out.CreateStorage(pNode), true);
    CDataBlock block;
    EXPECT_TRUE(out.Save(block));
    // The target document is handed out through the caller's pointer because the returned node
    // lives in it and is valid no longer than it.
    pTarget = std::make_unique<CTestMapDocument>(&factory);
    CBinStorageManager in(pTarget.get());
    EXPECT_TRUE(in.Load(block, false));
    // The object id travels in the stream, so the source node's id finds its copy. The result is
    // null if nothing with that id and type was loaded, which callers must check.
    return dynamic_cast<CTestDocumentNode*>(pTarget->GetObjectA(pNode->GetObjectId()));
}

TEST_F(DocumentNodeTest, SettingsSurviveSaveAndLoad)
{
    // Everything set below differs from what a new node has, so a value that was lost on the way
    // would show up as a default.
    m_pNode->InitColors(m_pDocument->CreateTypedObject<CColorList>("CColorList"));
    Gdiplus::Color page(0xFF102030);
    m_pNode->SetBGColor(&page);
    m_pNode->SetHorizontalGap(55);
    m_pNode->SetVertivalGap(25);
    m_pNode->ShowRelationLinks(false);
    m_pNode->SetMinNodeWidth(140);
    m_pNode->SetMinNodeHeight(20);
    m_pNode->SetDocCenter(Gdiplus::Point(1500, 2500));
    m_pNode->SetTempFilePath("/tmp/map");
    m_pNode->WordWrapText(true);
    m_pNode->SetRootStyle("MapStyle4");

    std::unique_ptr<CTestMapDocument> pOther;
    CTestDocumentNode* pLoaded = Reload(m_factory, m_pNode, pOther);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetBGColor()->GetValue(), 0xFF102030u);
    EXPECT_EQ(pLoaded->GetHorizontalGap(), 55);
    EXPECT_EQ(pLoaded->GetVerticalGap(), 25);
    EXPECT_FALSE(pLoaded->ShowRelationLinks());
    EXPECT_EQ(pLoaded->GetMinNodeWidth(), 140);
    EXPECT_EQ(pLoaded->GetMinNodeHeight(), 20);
    EXPECT_EQ(pLoaded->GetDocCenter().X, 1500);
    EXPECT_EQ(pLoaded->GetDocCenter().Y, 2500);
    EXPECT_EQ(pLoaded->GetTempFilePath(), "/tmp/map");
    EXPECT_TRUE(pLoaded->WordWrapText());
    EXPECT_EQ(pLoaded->GetRootStyle(), "MapStyle4");
    ASSERT_NE(pLoaded->GetColorList(), nullptr);
    // The helper saves the node and nothing else by hand, so the list, its six colours and its
    // owner have to come along with it.
    EXPECT_EQ(pLoaded->GetColorList()->GetCount(), 6);
    EXPECT_EQ(pLoaded->GetColorList()->GetOwner(), static_cast<COwner*>(pLoaded));
}

/// Stands in for a document node whose stored keys a test writes itself.
class CStoredKeys : public CPersistentObject
{
public:
    // Neither method does any work, because the test writes the keys straight into the object's
    // storage. The class just gives the writing factory something to create.
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

/// Loads a document node from exactly the keys `fill` writes.
template <class Fill>
CTestDocumentNode* LoadFromKeys(CFactory& factory, std::unique_ptr<CTestMapDocument>& pTarget,
                                Fill fill)
{
    // This factory registers CStoredKeys under the real node's class name. The stream therefore
    // names "CTestDocumentNode", and the caller's factory builds a real node from it on loading.
    CFactory writer;
    writer.RegisterFactoryClass<CStoredKeys>("CTestDocumentNode");
    CPOM pom(&writer);
    CPersistentObject* pObject = pom.CreateObject("CTestDocumentNode", ID_NULL_OBJECT);
    CBinStorageManager out(&pom);
    fill(out.CreateStorage(pObject));
    CDataBlock block;
    EXPECT_TRUE(out.Save(block));
    pTarget = std::make_unique<CTestMapDocument>(&factory);
    CBinStorageManager in(pTarget.get());
    EXPECT_TRUE(in.Load(block, false));
    return dynamic_cast<CTestDocumentNode*>(pTarget->GetObjectA(pObject->GetObjectId()));
}

TEST_F(DocumentNodeTest, LoadingRepairsCentresAndColoursAndReadsTheOldStyleKey)
{
    std::unique_ptr<CTestMapDocument> pOther;
    CTestDocumentNode* pNode = LoadFromKeys(m_factory, pOther, [](CStorage* pStorage) {
        // Each coordinate is repaired by itself: 50 is too small and becomes 1000, while 100 is
        // accepted as it is. The stored colour has alpha 0 and comes back opaque, as 0xFF123456.
        // With no "RootStyle" key present, "DocStyle" supplies the root style.
        pStorage->Save("DocCenterX", static_cast<LONG>(50));
        pStorage->Save("DocCenterY", static_cast<LONG>(100));
        pStorage->Save("DocBGColor", static_cast<DWORD>(0x00123456));
        pStorage->Save("DocStyle", "MapStyle7");
    });
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetDocCenter().X, 1000);
    EXPECT_EQ(pNode->GetDocCenter().Y, 100);
    EXPECT_EQ(pNode->GetBGColor()->GetValue(), 0xFF123456u);
    EXPECT_EQ(pNode->GetRootStyle(), "MapStyle7");
    // Absent keys keep what a new node has.
    EXPECT_EQ(pNode->GetHorizontalGap(), 40);
    EXPECT_EQ(pNode->GetVerticalGap(), 15);
    EXPECT_TRUE(pNode->ShowRelationLinks());
    EXPECT_EQ(pNode->GetMinNodeWidth(), 100);
}

TEST_F(DocumentNodeTest, RootStyleWinsOverTheOldKeyAndNegativeCentresAreRepaired)
{
    std::unique_ptr<CTestMapDocument> pOther;
    CTestDocumentNode* pNode = LoadFromKeys(m_factory, pOther, [](CStorage* pStorage) {
        // Both keys are present and "RootStyle" must win, even though "DocStyle" is written after
        // it.
        pStorage->Save("RootStyle", "MapStyle2");
        pStorage->Save("DocStyle", "MapStyle7");
        // A negative coordinate is replaced by 1000, just like one that is too small.
        pStorage->Save("DocCenterX", static_cast<LONG>(-20));
    });
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->GetRootStyle(), "MapStyle2");
    EXPECT_EQ(pNode->GetDocCenter().X, 1000);
}

// ---- style files

/// Writes a style file holding one "StyleGroup" with the given settings.
class StyleFiles : public DocumentNodeTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because it resets the registry, into which the template path
        // is then written.
        DocumentNodeTest::SetUp();
        // Map styles are looked up in "styles" and additional ones in "stylesEx". A file in the
        // wrong folder would not be found by the tests below.
        std::filesystem::create_directories(m_templates.Path() + "/styles");
        std::filesystem::create_directories(m_templates.Path() + "/stylesEx");
        SetTemplatePath(CString(m_templates.Path().c_str()) + "/");
    }

    /// `pageColor` 0 leaves the colour out.
    void WriteStyle(const std::string& relativePath, const char* pszShape, DWORD pageColor,
                    long nVerticalGap)
    {
        // The group is built in a factory and object map of its own, so it reaches the document
        // under test through the file alone and does not add to the groups counted there.
        CFactory factory;
        documenttest::RegisterMapClasses(factory);
        CPOM pom(&factory);
        auto* pGroup = dynamic_cast<CStyleGroup*>(pom.CreateObject("StyleGroup", ID_NULL_OBJECT));
        // A failed ASSERT leaves this helper, not the test that called it, which then goes on
        // without its style file.
        ASSERT_NE(pGroup, nullptr);
        CComVariant shape(pszShape);
        pGroup->CreateStyle(); // two level maps
        ASSERT_TRUE(pGroup->SetProperty(CString("BranchShape"), shape, 0));
        if (pageColor) {
            // A colour such as 0xFF00FF00 is above the signed 32-bit range, so it is stored as an
            // unsigned value.
            CComVariant color(static_cast<unsigned int>(pageColor), VT_UI4);
            pGroup->SetProperty(CString("PageColor"), color, -1);
        }
        CComVariant gap(static_cast<int>(nVerticalGap));
        pGroup->SetProperty(CString("VerticalGap"), gap, -1);
        CXMLStorageManager manager(&pom);
        pGroup->Save(manager.CreateStorage(pGroup), true);
        CFileHandler handler;
        ASSERT_EQ(handler.SaveFile((m_templates.Path() + "/" + relativePath).c_str(), &manager),
                  CFileHandler::SAVED);
    }

    CTempFolder m_templates;
};

TEST_F(StyleFiles, AnEmptyTemplatePathLoadsNothing)
{
    // Replaces the path that SetUp wrote. Without a template folder, both ways of loading a style
    // must return false and attach nothing.
    SetTemplatePath("");
    EXPECT_FALSE(m_pNode->SetDocumentStyle("MapStyle3", ""));
    EXPECT_FALSE(m_pNode->AppendDocumentStyle("extra.xml"));
    EXPECT_EQ(m_pNode->GetStyle(), nullptr);
}

TEST_F(StyleFiles, AMissingOrDamagedFileLeavesTheMapAlone)
{
    EXPECT_FALSE(m_pNode->SetDocumentStyle("MapStyle3", ""));
    // The temporary stream is closed at the end of this statement, so the damaged text is on disk
    // before the next call reads it. The first attempt above ran with no file at all; both must
    // leave the style and the root style name as they were.
    std::ofstream(m_templates.Path() + "/styles/MapStyle3MM.xml") << "<not a style";
    EXPECT_FALSE(m_pNode->SetDocumentStyle("MapStyle3", ""));
    EXPECT_EQ(m_pNode->GetStyle(), nullptr);
    EXPECT_EQ(m_pNode->GetRootStyle(), "MapStyle1");
}

TEST_F(StyleFiles, TheMapStyleFileIsReadByNameAndSuffix)
{
    WriteStyle("styles/MapStyle3MM.xml", "CShapeOfThree", 0xFF00FF00, 27);
    // The name "MapStyle3" leads to "styles/MapStyle3MM.xml". On success the node owns the loaded
    // group, takes over the root style's name and copies the page settings found in the style.
    ASSERT_TRUE(m_pNode->SetDocumentStyle("MapStyle3", ""));
    ASSERT_NE(m_pNode->GetStyle(), nullptr);
    EXPECT_EQ(m_pNode->GetStyle()->GetOwner(), static_cast<COwner*>(m_pNode));
    EXPECT_EQ(m_pNode->GetRootStyle(), "MapStyle3");
    EXPECT_EQ(m_pNode->GetBGColor()->GetValue(), 0xFF00FF00u);
    EXPECT_EQ(m_pNode->GetVerticalGap(), 27);
    EXPECT_EQ(m_pNode->GetHorizontalGap(), 40); // not in the style
    // The style's level maps answer by level, the deepest one for every level below.
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(0), "CShapeOfThree");
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(5), "CShapeOfThree");
    // The flag must be off again once the style is applied, since a forced update overwrites what
    // the user changed.
    EXPECT_FALSE(m_pNode->IsForceUpdate());
}

TEST_F(StyleFiles, AnAdditionalStyleIsLaidOverTheMapStyle)
{
    WriteStyle("styles/MapStyle2MM.xml", "CFirstShape", 0, 10);
    WriteStyle("stylesEx/extra.xml", "CSecondShape", 0, 12);
    // The second file is merged into the first one's group, and where both set a value the later
    // one wins: the gap goes from 10 to 12 and the shape to CSecondShape.
    ASSERT_TRUE(m_pNode->SetDocumentStyle("MapStyle2", "extra.xml"));
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(0), "CSecondShape");
    EXPECT_EQ(m_pNode->GetVerticalGap(), 12);
    CPersistentObjectList groups;
    m_pDocument->GetObjectsByType("StyleGroup", groups);
    EXPECT_EQ(groups.size(), 1u); // the merged group is gone
}

TEST_F(StyleFiles, ReplacingTheStyleDeletesTheOldGroup)
{
    WriteStyle("styles/MapStyle2MM.xml", "CFirstShape", 0, 10);
    WriteStyle("styles/MapStyle5MM.xml", "CFifthShape", 0, 10);
    ASSERT_TRUE(m_pNode->SetDocumentStyle("MapStyle2", ""));
    // Kept as an id because the second call deletes the group, after which a pointer to it could
    // not be used.
    const GUID first = m_pNode->GetStyle()->GetObjectId();
    ASSERT_TRUE(m_pNode->SetDocumentStyle("MapStyle5", ""));
    EXPECT_EQ(m_pDocument->GetObjectA(first), nullptr);
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(1), "CFifthShape");
}

TEST_F(StyleFiles, RootStyleRenamesTheMainNodesShape)
{
    // The shape follows the pattern of style name plus "RootNodeMM". Changing the root style swaps
    // the first part, giving "MapStyle6RootNodeMM". No file exists for MapStyle6, so the renaming
    // does not depend on one.
    WriteStyle("styles/MapStyle2MM.xml", "MapStyle2RootNodeMM", 0, 10);
    ASSERT_TRUE(m_pNode->SetDocumentStyle("MapStyle2", ""));
    ASSERT_TRUE(m_pNode->SetRootStyle("MapStyle6"));
    EXPECT_EQ(m_pNode->GetNodeViewTemplateFromLevel(0), "MapStyle6RootNodeMM");
}

} // namespace
