/*
 * Runs the PowerPoint export on a small map and reads the resulting file back through PowerPoint
 * automation to check its slides. A fixture builds the map, points the home folder at a test
 * folder and catches the file the export hands to the desktop; PptTestRead then opens that file
 * and copies names, layouts, texts, places and notes into plain structs, so the checks hold no COM
 * pointers. Other tests pin the stored order of the settings and of an object's place, the text
 * form of GUIDs, how the program is started and released, and how rich text is copied.
 */
#include "exchange/PowerPointExport.h"

#include "../../../NdBase/tests/RecordingStorage.h"
#include "../document/TestMap.h"
#include "exchange/PPObjectExportContainer.h"
#include "exchange/PowerPoint.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <Tools/AutoRichEditCtrl.h>

#include <afxrichedit.h>
#include <comutil.h>
#include <gdiplus.h>
#include <msppt.h>
#include <ole2.h>
#include <richedit.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/Text.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace doctest {
namespace {

namespace fs = std::filesystem;

// Holds one COM reference and releases it at the end of its scope, so a test that returns early
// through an ASSERT still gives the reference back. It adds no reference of its own: it takes over
// the one an out parameter delivers.
template <class T> struct PptTestRef
{
    T* p = nullptr;
    PptTestRef() = default;
    // A copy would release the same reference a second time, as no AddRef goes with it.
    PptTestRef(const PptTestRef&) = delete;
    PptTestRef& operator=(const PptTestRef&) = delete;
    ~PptTestRef()
    {
        // The pointer stays null when the call that should have filled it failed.
        if (p)
            p->Release();
    }
    // Lets the holder stand where a call expects a T** out parameter. What it already holds is not
    // released first, so each holder is filled once; the loops below declare new ones in every
    // round for that reason.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// Turns a BSTR into UTF-8 and takes over its ownership: the caller must not use or free the string
// afterwards. A null BSTR gives an empty text.
std::string PptTestText(BSTR text)
{
    // The length comes from the BSTR itself and not from a search for a terminator, so a text with
    // a zero character inside is not cut short.
    std::string result = platform::Utf8FromUtf16(
        text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text))
             : std::u16string());
    // Freed only after the conversion has copied the characters; SysFreeString accepts null.
    SysFreeString(text);
    return result;
}

/// A shape as the test looks at it.
struct PptTestShape
{
    std::string name;
    std::string text;
    // In points, the unit of the slide's coordinates.
    float left = 0, top = 0, width = 0, height = 0;
};

/// A slide as the test looks at it.
struct PptTestSlide
{
    std::string name;
    // The layout number as the program reports it, kept as a number so that the tests can compare
    // it directly.
    long layout = 0;
    // The text of the slide's first shape, whatever kind that is; empty on a slide without shapes.
    std::string title;
    std::vector<PptTestShape> shapes;
    // The text of the second shape on the notes page, or empty if that shape cannot be reached.
    std::string notes;
};

// The text of a shape, or an empty one for a shape that cannot deliver a text frame. The caller
// keeps its reference to the shape.
std::string PptTestShapeText(PowerPoint::Shape* pShape)
{
    PptTestRef<PowerPoint::TextFrame> frame;
    PptTestRef<PowerPoint::TextRange> range;
    BSTR text = nullptr;
    // Each call needs the pointer the one before it filled, so the chain has to stop at the first
    // failure; going on would call through null.
    if (FAILED(pShape->get_TextFrame(&frame)) || FAILED(frame->get_TextRange(&range))
        || FAILED(range->get_Text(&text)))
        return std::string();
    return PptTestText(text);
}

/// The slides of a presentation file, read back through the presentation program.
std::vector<PptTestSlide> PptTestRead(const std::string& path)
{
    // Comes back empty when the program cannot be started or the file cannot be opened. The tests
    // compare the number of slides with ASSERT before they index into the result, so such a
    // failure ends the test there.
    std::vector<PptTestSlide> slides;
    CLSID clsid{};
    // Holders are destroyed in reverse order of declaration, so the application, declared first,
    // is released last.
    PptTestRef<PowerPoint::_Application> app;
    if (FAILED(CLSIDFromProgID(u"PowerPoint.Application", &clsid))
        || FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID__PptApplication,
                                   reinterpret_cast<void**>(&app))))
        return slides;
    PptTestRef<PowerPoint::Presentations> presentations;
    PptTestRef<PowerPoint::_Presentation> presentation;
    PptTestRef<PowerPoint::Slides> all;
    app->get_Presentations(&presentations);
    // Opened neither read-only nor as an untitled copy, and with a window.
    if (FAILED(presentations->Open(_bstr_t(path.c_str()), PowerPoint::msoFalse,
                                   PowerPoint::msoFalse, PowerPoint::msoTrue, &presentation))) {
        // Quits on this path too, as the caller has no pointer through which it could end the
        // program.
        app->Quit();
        return slides;
    }
    presentation->get_Slides(&all);
    long count = 0;
    all->get_Count(&count);
    // Slides and shapes are counted from 1 in PowerPoint's collections, so the last index is count
    // itself.
    for (long i = 1; i <= count; ++i) {
        // Item takes a VARIANT; a number in it picks by position, where a string would pick by
        // name.
        _variant_t index(static_cast<LONG>(i));
        PptTestRef<PowerPoint::_Slide> slide;
        all->Item(&index, &slide);
        PptTestSlide read;
        BSTR name = nullptr;
        slide->get_Name(&name);
        read.name = PptTestText(name);
        slide->get_Layout(&read.layout);
        PptTestRef<PowerPoint::Shapes> shapes;
        slide->get_Shapes(&shapes);
        long nShapes = 0;
        shapes->get_Count(&nShapes);
        for (long s = 1; s <= nShapes; ++s) {
            _variant_t at(static_cast<LONG>(s));
            PptTestRef<PowerPoint::Shape> shape;
            shapes->Item(&at, &shape);
            PptTestShape seen;
            BSTR shapeName = nullptr;
            shape->get_Name(&shapeName);
            seen.name = PptTestText(shapeName);
            seen.text = PptTestShapeText(shape.p);
            shape->get_Left(&seen.left);
            shape->get_Top(&seen.top);
            shape->get_Width(&seen.width);
            shape->get_Height(&seen.height);
            // By position alone: the layouts checked here put the title placeholder first, so
            // shapes[0] is the title and the content the export adds starts at shapes[1].
            if (s == 1)
                read.title = seen.text;
            read.shapes.push_back(seen);
        }
        PptTestRef<PowerPoint::SlideRange> notesPage;
        PptTestRef<PowerPoint::Shapes> notesShapes;
        PptTestRef<PowerPoint::Shape> body;
        // On the notes page the first shape is the picture of the slide and the second the text
        // body. Failure at any of the three steps leaves the notes empty instead of ending the
        // read.
        _variant_t second(static_cast<LONG>(2));
        if (SUCCEEDED(slide->get_NotesPage(&notesPage))
            && SUCCEEDED(notesPage->get_Shapes(&notesShapes))
            && SUCCEEDED(notesShapes->Item(&second, &body)))
            read.notes = PptTestShapeText(body.p);
        slides.push_back(read);
    }
    // Quits while the holders are still filled; they are released when the function returns.
    app->Quit();
    return slides;
}

// Pins the names and the order of the stored keys, because settings already saved are read back by
// these names. The spelling of "ExcludeEmptySubBranched" belongs to that format.
TEST(PowerPointExportSettings, KeysAreStoredInTheirOrderAndMissingOnesKeepTheirDefaults)
{
    CPowerPointExport settings;
    recordingtest::CRecordingStorage storage;
    ASSERT_TRUE(settings.Save(&storage, false));
    // The storage records a written value as "key:type"; a change of type breaks the comparison as
    // a change of name does.
    const std::vector<std::string> expected = {
        "Template:string",
        "UseTemplate:bool",
        "IncludeMap:bool",
        "IncludeTextNotes:bool",
        "IncludeFloatingPictures:bool",
        "IncludeFloatingComments:bool",
        "IncludeComments:bool",
        "IncludeBranchRelations:bool",
        "IncludeBranchPictures:bool",
        "IncludeBranchPicturesAsHyperlink:bool",
        "IncludeTextDocuments:bool",
        "IncludeButtons:bool",
        "IncludeHypertext:bool",
        "IncludeFlashFiles:bool",
        "IncludePictures:bool",
        "IncludePicturesAsHyperlink:bool",
        "IncludeVideos:bool",
        "IncludeVideosAsHyperlink:bool",
        "IncludeSounds:bool",
        "ExcludeEmptySubBranched:bool",
    };
    EXPECT_EQ(storage.Saved(), expected);
    CPowerPointExport loaded;
    recordingtest::CRecordingStorage empty;
    loaded.Load(&empty);
    // Loading may ask for more keys than saving writes, so just the leading ones are compared;
    // this check keeps the index below in range.
    ASSERT_GE(empty.Asked().size(), expected.size());
    // A read is recorded by its key alone, so the type is borrowed from the expected entry:
    // "Template" plus ":string" gives "Template:string".
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(empty.Asked()[i] + expected[i].substr(expected[i].find(':')), expected[i]);
    // The empty storage delivers nothing, so these are the defaults that a missing key leaves in
    // place. They differ from field to field: videos go out as hyperlinks by default, pictures do
    // not.
    EXPECT_TRUE(loaded.m_template.IsEmpty());
    EXPECT_FALSE(loaded.m_bUseTemplate);
    EXPECT_FALSE(loaded.m_bIncludeMap);
    EXPECT_TRUE(loaded.m_bIncludeTextNotes);
    EXPECT_TRUE(loaded.m_bIncludeVideosAsHyperlink);
    EXPECT_FALSE(loaded.m_bIncludePicturesAsHyperlink);
    EXPECT_FALSE(loaded.m_bExcludeEmptySubBranched);
}

// The place an import keeps for an object: the container's own part, then the four floats in
// their order; read back from a map without them, it holds no place (width 0).
TEST(PowerPointObjectPlace, KeysAreStoredInTheirOrderAndAMissingPlaceIsNone)
{
    CPPObjectExportContainer place;
    place.m_left = 10;
    place.m_top = 20;
    place.m_width = 120;
    place.m_height = 30;
    recordingtest::CRecordingStorage storage;
    ASSERT_TRUE(place.Save(&storage, false));
    const std::vector<std::string> own = {"Left:float", "Top:float", "Width:float", "Height:float"};
    // At least one entry of the container's own part has to come before the four floats; it also
    // makes the subtraction from end() below valid.
    ASSERT_GT(storage.Saved().size(), own.size());
    EXPECT_EQ(storage.Saved().front(), "ExportIsDirty:bool");
    EXPECT_EQ(std::vector<std::string>(storage.Saved().end() - own.size(), storage.Saved().end()),
              own);
    CPPObjectExportContainer loaded;
    recordingtest::CRecordingStorage empty;
    loaded.Load(&empty);
    ASSERT_GE(empty.Asked().size(), own.size());
    // Counted from the end, since the number of keys the container's own part asks for is not
    // fixed here. With n keys asked, the floats are at n-4 to n-1.
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(empty.Asked()[empty.Asked().size() - own.size() + i]
                      + own[i].substr(own[i].find(':')),
                  own[i]);
    EXPECT_EQ(loaded.m_width, 0);
}

// The form matters beyond looks: slides are named with it, and the length of 38 characters, 32
// digits, 4 hyphens and 2 braces, is what splits a slide name into node and parent.
TEST(PowerPointExportNames, GuidsAreWrittenAsTheRegistryWritesThem)
{
    // The first field starts with a zero digit, which must not be dropped, and the first two bytes
    // of the last field, 82 and 93, form the fourth group of the text.
    const GUID id = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    EXPECT_EQ(std::string(CPowerPointExport::GuidText(id).GetString()),
              "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
}

// Gives each test a map with one main topic, "Main 1", its branches "Branch 1" to "Branch 3", and
// "Detail" below Branch 1. Exported depth first, slides[0] is Main 1, [1] Branch 1, [2] Detail,
// [3] Branch 2 and [4] Branch 3; the tests index by these positions.
class PowerPointExportTest : public DocumentTest
{
protected:
    PowerPointExportTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 1, 3);
        m_pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
        m_pMain = m_pRoot->GetSubNodes().front();
        int n = 0;
        for (CBaseNode* pSub : m_pMain->GetSubNodes())
            Name(pSub, ("Branch " + std::to_string(++n)).c_str());
        CBaseNode* pFirst = m_pMain->GetSubNodes().front();
        // The one topic on a third level; it shows that the walk goes down before it goes on to
        // Branch 2.
        CBaseNode* pDeep = m_pRoot->CreateNode(pFirst);
        pFirst->InsertBack(pDeep);
        Name(pDeep, "Detail");
        m_export.SetOwner(m_pDocument.get());
        m_export.SetExportNode(dynamic_cast<CNode*>(m_pMain));
        // The export reads the installed version from this key and refuses to run without a
        // supported one. The 25 is the length of the value text without its terminator.
        RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ,
                     "PowerPoint.Application.12", 25);
        // Resources are looked up in the test executable itself while a test runs; the old handle
        // is kept for the destructor.
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        const char* home = std::getenv("HOME");
        m_oldHome = home ? home : "";
        // Paths derived from the home folder now lead into the test's own folder instead of the
        // user's.
        setenv("HOME", m_folder.c_str(), 1);
        // Stands in for the desktop: the presentation is noted in m_opened and not opened. The
        // lambda holds this, so the hook must not outlive the fixture.
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request.file);
            return true;
        });
    }
    // Undoes the process-wide changes of the constructor. The hook goes first, as it points at
    // this object, and later tests in the same process must find the environment, resource handle
    // and registry without traces of this one.
    ~PowerPointExportTest() override
    {
        platform::SetShellExecuteHook({});
        setenv("HOME", m_oldHome.c_str(), 1);
        AfxSetResourceHandle(m_hResources);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
    }

    // Sets the topic's text through its text view; a node without one is left as it is.
    static void Name(CBaseNode* pNode, const char* text)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    }
    // Counts from 1 like the names, so Branch(2) is "Branch 2". The number is not checked: it must
    // lie between 1 and the number of branches.
    CBaseNode* Branch(int n) const
    {
        auto it = m_pMain->GetSubNodes().begin();
        std::advance(it, n - 1);
        return *it;
    }
    /// Runs the export; the slides of the presentation it handed to the desktop.
    std::vector<PptTestSlide> Export()
    {
        // Starts each run from an empty list, so the count of 1 below speaks of this run alone.
        m_opened.clear();
        EXPECT_EQ(m_export.Execute(), 0);
        EXPECT_EQ(m_opened.size(), 1u) << "the presentation was not handed on";
        // The EXPECT above does not stop the function, so an empty list has to be caught before
        // back() is used.
        return m_opened.empty() ? std::vector<PptTestSlide>() : PptTestRead(m_opened.back());
    }
    // Writes a PNG of the given size into the test folder and returns its path. The tests use just
    // its proportions, so nothing is drawn into it.
    std::string Picture(const char* name, int width, int height)
    {
        Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
        const std::string path = Path(name);
        EXPECT_TRUE(CImageExport::SaveImage(picture, path.c_str(), u"image/png", 100));
        return path;
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    // This and m_pMain point to nodes of m_pDocument's map and are not deleted here.
    CDocumentNode* m_pRoot = nullptr;
    CBaseNode* m_pMain = nullptr;
    CPowerPointExport m_export;
    // The files handed to the desktop since the last Export(), in order.
    std::vector<std::string> m_opened;
    std::string m_oldHome;
    HINSTANCE m_hResources = nullptr;
};

// One slide per branch, depth first; the start node's slide lists its branches as bullets; a
// branch under the main topic names its parent; the comment goes to the notes.
TEST_F(PowerPointExportTest, SlidesFollowTheMapWithTheirNamesLayoutsAndNotes)
{
    auto* pThird = dynamic_cast<CNode*>(Branch(3));
    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    ASSERT_NE(pNote, nullptr);
    pThird->SetTextNote(pNote);
    // Holds both kinds of line end, to show that they are treated differently on the way to the
    // notes page.
    pNote->SetText("Check\nthis\r");
    const std::vector<PptTestSlide> slides = Export();
    ASSERT_EQ(slides.size(), 5u);
    // Topics with branches get layout 2, which has a body for the bullets, and leaves get 11. A
    // name is 38 characters for the start node, its own GUID, and 76 for the others, whose
    // parent's GUID follows their own.
    const struct
    {
        const char* title;
        long layout;
        size_t nameLength;
    } expected[] = {{"Main 1", 2, 38},
                    {"Branch 1", 2, 76},
                    {"Detail", 11, 76},
                    {"Branch 2", 11, 76},
                    {"Branch 3", 11, 76}};
    for (size_t i = 0; i < slides.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(slides[i].title, expected[i].title);
        EXPECT_EQ(slides[i].layout, expected[i].layout);
        EXPECT_EQ(slides[i].name.size(), expected[i].nameLength);
    }
    EXPECT_EQ(slides[0].name, CPowerPointExport::GuidText(m_pMain->GetObjectId()).GetString());
    // Skips the 38 characters of the topic's own GUID: what remains of Detail's name is the GUID
    // of Branch 1, its direct parent and not the main topic.
    EXPECT_EQ(slides[2].name.substr(38),
              CPowerPointExport::GuidText(Branch(1)->GetObjectId()).GetString());
    ASSERT_EQ(slides[0].shapes.size(), 2u);
    EXPECT_EQ(slides[0].shapes[1].name, "_ND_BulletList_");
    // Each bullet is a paragraph closed by a return, the last one included.
    EXPECT_EQ(slides[0].shapes[1].text, "Branch 1\rBranch 2\rBranch 3\r");
    EXPECT_FLOAT_EQ(slides[0].shapes[1].width, 324) << "the body gives half its width";
    EXPECT_EQ(slides[4].notes, "Check this") << "line feeds become blanks, returns go";
}

TEST_F(PowerPointExportTest, TheMapSlideComesFirstWhenAsked)
{
    m_export.m_bIncludeMap = true;
    const std::vector<PptTestSlide> slides = Export();
    // The map's slide comes on top of the five topic slides and moves each of them one place back.
    ASSERT_EQ(slides.size(), 6u);
    // A name without a GUID, by which the import tells this slide from a topic's.
    EXPECT_EQ(slides[0].name, "_ND_mindmap_");
    EXPECT_EQ(slides[0].layout, 11);
    EXPECT_EQ(slides[0].title, "Main 1");
    EXPECT_EQ(slides[1].title, "Main 1");
}

TEST_F(PowerPointExportTest, EmptyLeavesAreLeftOutButStayBullets)
{
    m_export.m_bExcludeEmptySubBranched = true;
    // Branch 2 is taken out by its own flag, while Detail and Branch 3 fall to the setting, as
    // they have neither content nor branches. Branch 3 stays a bullet of Main 1 all the same, and
    // Branch 2 does not.
    Branch(2)->SetIncludeInExport(false);
    std::vector<std::string> titles;
    const std::vector<PptTestSlide> slides = Export();
    for (const PptTestSlide& slide : slides)
        titles.push_back(slide.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Main 1", "Branch 1"}));
    // Comes after the comparison of titles, so that a wrong number of slides is first reported
    // with its titles.
    ASSERT_EQ(slides.size(), 2u);
    ASSERT_EQ(slides[0].shapes.size(), 2u);
    EXPECT_EQ(slides[0].shapes[1].text, "Branch 1\rBranch 3\r")
        << "an excluded branch is no bullet either";
}

// Two pictures on a title-only slide: the first centred in the area under the title, as wide
// as the area at most and not below 390; the second in the row at 400, 200 wide at most.
TEST_F(PowerPointExportTest, PicturesGoToTheAreaThenToTheRow)
{
    // A leaf, so that no bullet list shares the slide with the pictures.
    CBaseNode* pLeaf = Branch(2);
    for (const char* name : {"wide.png", "second.png"}) {
        auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
        ASSERT_NE(pImage, nullptr);
        pImage->SetPath(Picture(name, 640, 480).c_str());
        pLeaf->AddResourceObject(pImage);
    }
    const std::vector<PptTestSlide> slides = Export();
    ASSERT_EQ(slides.size(), 5u);
    const PptTestSlide& slide = slides[3];
    ASSERT_EQ(slide.shapes.size(), 3u);
    const PptTestShape& first = slide.shapes[1];
    const PptTestShape& second = slide.shapes[2];
    // The title is 36, 21.6, 648 x 90: the area starts at 151.6, 319 wide, from x 365.
    EXPECT_NEAR(first.top, 151.6, 0.01);
    EXPECT_LE(first.width, 319.01);
    // Here the height is the limit: from 151.6 to 390 there are 238.4 points, which at 4:3 make a
    // width of about 317.9, just inside the 319 allowed. The picture's bottom therefore meets 390
    // exactly.
    EXPECT_NEAR(first.top + first.height, 390, 0.01);
    EXPECT_NEAR(first.left + first.width / 2, 365 + 319 / 2.0, 0.01);
    EXPECT_FLOAT_EQ(second.left, 0);
    EXPECT_FLOAT_EQ(second.top, 400);
    EXPECT_FLOAT_EQ(second.width, 200);
    // 640 x 480 brought down to a width of 200 keeps its proportions: 200 * 480 / 640 = 150.
    EXPECT_FLOAT_EQ(second.height, 150);
}

// Buttons fill the row at 400 and wrap 20 points lower once the next would pass 700; a stored
// place from an import wins over the cursor.
TEST_F(PowerPointExportTest, ButtonsFillTheRowAndStoredPlacesWin)
{
    CBaseNode* pLeaf = Branch(2);
    for (int i = 0; i < 6; ++i) {
        auto* pButton = m_pDocument->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
        ASSERT_NE(pButton, nullptr);
        pButton->SetText(("Button " + std::to_string(i)).c_str());
        pLeaf->AddResourceObject(pButton);
        // The last button alone gets a place of its own, well away from the row, so that the
        // cursor could not have led there by chance.
        if (i == 5) {
            auto* pPlace = dynamic_cast<CPPObjectExportContainer*>(
                pButton->GetContainer("CPPObjectExportContainer"));
            ASSERT_NE(pPlace, nullptr);
            pPlace->m_left = 500;
            pPlace->m_top = 40;
            pPlace->m_width = 120;
            pPlace->m_height = 30;
        }
    }
    const std::vector<PptTestSlide> slides = Export();
    ASSERT_EQ(slides.size(), 5u);
    std::vector<std::pair<float, float>> places;
    for (const PptTestShape& shape : slides[3].shapes)
        if (shape.name.rfind("_ND_Button", 0) == 0)
            places.emplace_back(shape.left, shape.top);
    // The cursor moves on by 150 for each button. After 450 the fifth would start at 600 and reach
    // 750, past 700, so it goes back to 0 and down to 420. The sixth ignores the cursor.
    const std::vector<std::pair<float, float>> expected = {{0, 400},   {150, 400}, {300, 400},
                                                           {450, 400}, {0, 420},   {500, 40}};
    EXPECT_EQ(places, expected);
}

TEST_F(PowerPointExportTest, LinksWithoutTextAndToBranchesWithoutSlides)
{
    // Asked before any export has run, so Branch 2 has no slide yet.
    CPowerPointExport::ExportItem item;
    auto* pLink = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pLink->SetLinkTarget(Branch(2));
    ASSERT_TRUE(m_export.GetLinkTarget(item, pLink));
    // The address reads "id,index,title". With no slide the index is 0 and the title empty, and
    // the id is 255, one below the 256 that PowerPoint gives its first slide.
    EXPECT_EQ(std::string(item.link.GetString()), "255,0,");

    CBaseNode* pLeaf = Branch(3);
    auto* pRelation =
        m_pDocument->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
    auto* pToFirst = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pToFirst->SetLinkTarget(Branch(1));
    pRelation->SetObjectLink(pToFirst);
    // An empty text would leave nothing to click on the slide, so the export puts in the word
    // "Hyperlink", checked below.
    pRelation->SetText("");
    pLeaf->AddResourceObject(pRelation);
    const std::vector<PptTestSlide> slides = Export();
    ASSERT_EQ(slides.size(), 5u);
    const PptTestSlide& slide = slides[4];
    ASSERT_EQ(slide.shapes.size(), 2u);
    EXPECT_EQ(slide.shapes[1].name, "_ND_LinkTextBox_");
    EXPECT_EQ(slide.shapes[1].text, "Hyperlink\r");
}

TEST_F(PowerPointExportTest, WithoutASupportedVersionTheRunFailsAndSaysSo)
{
    // Null stands for a missing key, the other value for a version that is too old.
    for (const char* value : {static_cast<const char*>(nullptr), "PowerPoint.Application.8"}) {
        // Removes the version the fixture wrote, and in the second round makes sure that no
        // earlier value is left.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
        if (value)
            RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ, value,
                         static_cast<DWORD>(strlen(value)));
        m_boxes.m_texts.clear();
        EXPECT_EQ(m_export.Execute(), -1);
        ASSERT_EQ(m_boxes.m_texts.size(), 1U);
        EXPECT_EQ(m_boxes.m_texts[0], "Microsoft PowerPoint version not supported");
    }
    // Neither of the two runs may have handed a file to the desktop.
    EXPECT_TRUE(m_opened.empty());
}

// A program already running is used and left running; without one, the connection starts its
// own. The design folder is found beside the program, which is hidden afterwards.
TEST_F(PowerPointExportTest, StartTakesARunningProgramAndFindsTheDesignsFolder)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
    {
        // The block ends the life of this reference before the second half, which needs a state
        // without a running program.
        PptTestRef<PowerPoint::_Application> running;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID__PptApplication,
                                   reinterpret_cast<void**>(&running)),
                  S_OK);
        ASSERT_TRUE(m_export.Start());
        EXPECT_FALSE(m_export.m_bCreated);
        // Has to let go of the program without ending it, since the export did not start it.
        m_export.CleanUp();
        PptTestRef<IUnknown> active;
        EXPECT_EQ(GetActiveObject(clsid, nullptr, &active), S_OK) << "the running one was kept";
        running->Quit();
    }
    PptTestRef<IUnknown> none;
    // Makes sure that the first program is gone; otherwise Start() would find it and m_bCreated
    // would be false below.
    ASSERT_NE(GetActiveObject(clsid, nullptr, &none), S_OK);
    ASSERT_TRUE(m_export.Start());
    EXPECT_TRUE(m_export.m_bCreated);
    BSTR path = nullptr;
    ASSERT_EQ(m_export.m_pApplication->get_Path(&path), S_OK);
    const std::string program = PptTestText(path);
    // The test ends the program itself, while the pointer is still there; CleanUp() follows so
    // that the next step begins without a connection.
    m_export.m_pApplication->Quit();
    m_export.CleanUp();

    // From a stopped connection: started, asked, hidden.
    const std::string folder = m_export.GetTemplatesFolder().GetString();
    ASSERT_NE(m_export.m_pApplication, nullptr);
    // The last component of the program's path is cut off and its separator kept, so a path a/b
    // gives "a/Templates/Presentation Designs". Without a separator, npos + 1 is 0 and the prefix
    // is empty.
    EXPECT_EQ(folder, program.substr(0, program.find_last_of("/\\") + 1)
                          + "Templates/Presentation Designs");
    PowerPoint::MsoTriState visible = PowerPoint::msoTrue;
    m_export.m_pApplication->get_Visible(&visible);
    EXPECT_EQ(visible, PowerPoint::msoFalse);
    m_export.m_pApplication->Quit();
    m_export.CleanUp();
}

// Rich text on its way to a slide: a last line without a break gets one, a justified paragraph
// comes out left-aligned, bullets stay behind, tabs pass.
TEST_F(PowerPointExportTest, RichTextRunsKeepAlignmentAndDropBullets)
{
    CAutoRichEditCtrl source, target;
    // Wide enough that no paragraph wraps: LineIndex counts displayed lines, and the checks below
    // take line n to be paragraph n.
    const CRect box(0, 0, 3000, 100);
    ASSERT_TRUE(
        source.Create(WS_CHILD | ES_MULTILINE, box, CWnd::FromHandle(::GetDesktopWindow()), 1));
    ASSERT_TRUE(
        target.Create(WS_CHILD | ES_MULTILINE, box, CWnd::FromHandle(::GetDesktopWindow()), 2));
    // One paragraph for each rule: justified, centred, bulleted with its bullet character both as
    // plain text and as a paragraph property, and a last one with a tab and no closing \par.
    source.SetRTF(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20"
        "\\qj Justified\\par"
        "\\pard\\qc Centred\\par"
        "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 Bullet\\par"
        "\\pard a\\tab b}");
    CPowerPoint::CopyRichTextRuns(source, target);
    CString text;
    target.GetWindowText(text);
    std::string plain = text.GetString();
    // Five characters: a, tab, b, return and line feed. The break at the end was not in the
    // source.
    EXPECT_EQ(plain.substr(plain.size() - 5), "a\tb\r\n") << plain;
    EXPECT_EQ(plain.find('\xb7'), std::string::npos) << "no bullet character";
    const struct
    {
        int line;
        WORD alignment;
    } lines[] = {{0, PFA_LEFT}, {1, PFA_CENTER}, {2, PFA_LEFT}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.line);
        const long start = target.LineIndex(line.line);
        // GetParaFormat answers for the selection, so the caret is first set into the paragraph in
        // question.
        target.SetSel(start, start);
        PARAFORMAT2 format{};
        // The control tells from the size which version of the structure it has to fill, so it is
        // set before the call.
        format.cbSize = sizeof format;
        target.GetParaFormat(format);
        EXPECT_EQ(format.wAlignment, line.alignment);
        EXPECT_EQ(format.wNumbering, 0);
    }
    source.DestroyWindow();
    target.DestroyWindow();
}

} // namespace
} // namespace doctest
