// The web export's settings stored with the map, and the names and files of a run.

#include "web/HtmlExport.h"

#include "../AppTestSupport.h"
#include "../states/MapViewFixture.h"
#include "HtmlTemplateFactory.h"
#include "app/MindMapApp.h"
#include "document/MindMapCreator.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/DataBlock.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixed so that a test can find the module again after loading. The hand-written map in the
// defaults test spells the same id as text: 0x51, 0x52 and 0x53 become 00000051-0052-0053, and the
// eight bytes become 0102-030405060708. Changing one means changing the other.
const GUID kHtmlExportId = {0x51, 0x52, 0x53, {1, 2, 3, 4, 5, 6, 7, 8}};

// Settings make a full round trip here: a module in m_table is saved to XML text, and that text is
// loaded into a fresh table. Values read back can therefore only come from the text or from the
// module's own defaults, not from the object that was saved.
class HtmlExportSettingsTest : public ProfileTest
{
protected:
    // The registry key and entry are set before the two profile strings, because MFC files profile
    // values under them. The tests rely on both strings: an empty default button is stored as
    // "Blue Round.btn", and the button path is put in front of it when the full path is asked for.
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        m_app->WriteProfileString("Options", "ButtonPath", "/opt/nodara/buttons/");
        m_app->WriteProfileString("Options", "DefTemplateGeneratorBtnFile", "Blue Round.btn");
    }
    // Undoes SetUp in reverse, so the application goes while the profile set up by the base class
    // is still in place. The tables are members and outlive this call; they are destroyed with the
    // fixture.
    void TearDown() override
    {
        m_app.reset();
        ProfileTest::TearDown();
    }

    // Writes the module into a new XML storage and returns the finished document. The string is
    // built from pointer and size, so the block needs no terminating zero. Failed steps are
    // reported with EXPECT, which lets the test run on with whatever text came out.
    std::string Saved(CHtmlExport* pModule)
    {
        CXMLStorageManager manager(&m_table);
        EXPECT_TRUE(pModule->Save(manager.CreateStorage(pModule), true));
        CDataBlock block;
        EXPECT_TRUE(manager.Save(block));
        return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize());
    }

    // Each call loads into a table of its own, so several loads in one test cannot mix. The table
    // stays in m_loaded, which keeps the returned module usable until the fixture ends. The result
    // is null when the id is missing or belongs to another type, so callers assert on it before
    // use.
    CHtmlExport* Loaded(const std::string& text)
    {
        CPOM& table = *m_loaded.emplace_back(std::make_unique<CPOM>(&m_creator));
        CXMLStorageManager manager(&table);
        EXPECT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), false));
        return dynamic_cast<CHtmlExport*>(table.GetObjectA(kHtmlExportId));
    }

    std::unique_ptr<CMindMapApp> m_app;
    // Declared before the tables because they hold its address: members are built in this order
    // and destroyed in reverse, so the creator exists for as long as any table does.
    CMindMapCreator m_creator;
    CPOM m_table{&m_creator};
    std::vector<std::unique_ptr<CPOM>> m_loaded;
};

TEST_F(HtmlExportSettingsTest, EverySettingIsStoredInItsOrderAndReadBack)
{
    auto* pModule = m_table.CreateTypedObject<CHtmlExport>("CHtmlExport", kHtmlExportId);
    ASSERT_NE(pModule, nullptr);
    pModule->m_nPageWidth = 1024;
    pModule->m_nExportRoot = 2;
    // The value has its top bit set and does not fit a positive 32-bit LONG, hence the cast here
    // and the comparison as DWORD after loading.
    pModule->m_hyperlinkColor = static_cast<LONG>(0xFF112233);
    pModule->m_hoverState = 3;
    pModule->m_nHyperlinkFontSize = 9;
    pModule->m_hyperlinkFontFace = "Verdana";
    pModule->m_bPlaceSoundOnText = false;
    pModule->m_nDefaultPlacement = 4;
    pModule->m_htmlExportPath = "/home/ann/site/";
    pModule->m_bIncludeTVLogo = false;
    pModule->m_bIncludeVideos = false;
    const std::string text = Saved(pModule);

    // Written in the module's order: the logo's key after the branch relations'.
    const char* const order[] = {"PageWidth",
                                 "ExportRoot",
                                 "HyperlinkColor",
                                 "ActiveHyperlinkColor",
                                 "HoverColor",
                                 "HyperlinkState",
                                 "ActiveHyperlinkState",
                                 "HoverState",
                                 "HyperlinkFontSize",
                                 "HyperlinkFontFace",
                                 "DefaultButton",
                                 "PlaceBranchOnText",
                                 "PlaceSoundOnText",
                                 "PlaceTextDocOnText",
                                 "UseImageoptimizer",
                                 "DefaultPlacement",
                                 "OnlyShowUpdatedPages",
                                 "HtmlExportPath",
                                 "CopyLocalObjects",
                                 "IncludeHOME",
                                 "IncludeSITEMAP",
                                 "IncludeTextNotes",
                                 "IncludeBranchPictures",
                                 "IncludeFloatingPictures",
                                 "IncludeFloatingComments",
                                 "IncludeComments",
                                 "IncludeBranchRelations",
                                 "IncludeTVLogo",
                                 "IncludeTextDocuments",
                                 "IncludeButtons",
                                 "IncludeHypertext",
                                 "IncludeFlashFiles",
                                 "IncludePictures",
                                 "IncludeVideos",
                                 "IncludeSounds"};
    size_t nLast = 0;
    for (const char* key : order) {
        // The leading space and the trailing =" pin down a whole attribute name. Without the
        // space, "HyperlinkColor" would also be found inside "ActiveHyperlinkColor", and the order
        // check would compare the wrong positions.
        const size_t nAt = text.find(std::string(" ") + key + "=\"");
        ASSERT_NE(nAt, std::string::npos) << key << " in " << text;
        // Each key must start after the one before it. Starting from 0 is enough for the first
        // key, since the element's tag stands in front of its attributes. A new setting has to be
        // added to the list at the place where the module writes it.
        EXPECT_GT(nAt, nLast) << key << " out of order in " << text;
        nLast = nAt;
    }
    // No template held, no template stored; an empty default button is stored as the
    // profile's.
    EXPECT_EQ(text.find("Tdf"), std::string::npos);
    EXPECT_NE(text.find("DefaultButton=\"Blue Round.btn\""), std::string::npos) << text;

    CHtmlExport* pLoaded = Loaded(text);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_nPageWidth, 1024);
    EXPECT_EQ(pLoaded->m_nExportRoot, 2);
    EXPECT_EQ(static_cast<DWORD>(pLoaded->m_hyperlinkColor), 0xFF112233u);
    EXPECT_EQ(pLoaded->m_hoverState, 3u);
    EXPECT_EQ(pLoaded->m_nHyperlinkFontSize, 9);
    EXPECT_EQ(pLoaded->m_hyperlinkFontFace, "Verdana");
    EXPECT_FALSE(pLoaded->m_bPlaceSoundOnText);
    EXPECT_EQ(pLoaded->m_nDefaultPlacement, 4);
    EXPECT_EQ(pLoaded->m_htmlExportPath, "/home/ann/site/");
    EXPECT_FALSE(pLoaded->m_bIncludeTVLogo);
    EXPECT_FALSE(pLoaded->m_bIncludeVideos);
    // Not set above, so this shows that an untouched setting survives the trip with its default,
    // next to the neighbouring flags that were switched off.
    EXPECT_TRUE(pLoaded->m_bIncludeSounds);
    // The stored value is only the file name; the folder comes from the profile's ButtonPath at
    // the time of asking.
    EXPECT_EQ(pLoaded->GetDefaultButtonPath(), "/opt/nodara/buttons/Blue Round.btn");
}

// Only two settings are given, both different from their defaults, so the test shows that present
// keys are taken and absent ones leave the module's initial values alone. These defaults matter
// for maps saved before a key existed: changing one changes how such maps are exported.
TEST_F(HtmlExportSettingsTest, AMapWithoutTheKeysKeepsTheDefaults)
{
    const std::string text =
        "<Document><CHtmlExport OId=\"{00000051-0052-0053-0102-030405060708}\" "
        "PageWidth=\"640\" IncludeSounds=\"0\" Tdf=\"\"/></Document>";
    CHtmlExport* pLoaded = Loaded(text);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_nPageWidth, 640);
    EXPECT_FALSE(pLoaded->m_bIncludeSounds);
    EXPECT_EQ(pLoaded->m_nHyperlinkFontSize, 12);
    EXPECT_EQ(pLoaded->m_hyperlinkFontFace, "Arial");
    EXPECT_EQ(static_cast<DWORD>(pLoaded->m_activeHyperlinkColor), 0xFF800080u);
    EXPECT_EQ(pLoaded->m_nDefaultPlacement, 1);
    EXPECT_TRUE(pLoaded->m_bIncludePictures);
    EXPECT_FALSE(pLoaded->HasTemplateStorage()) << "an empty template block is no template";

    // Every kind but the sounds is exported; kinds without a setting always are.
    EXPECT_FALSE(pLoaded->IsObjectKindIncluded(CString("CSoundObjectRes")));
    EXPECT_TRUE(pLoaded->IsObjectKindIncluded(CString("CImageObjectRes")));
    EXPECT_TRUE(pLoaded->IsObjectKindIncluded(CString("CIconView")));
}

TEST_F(HtmlExportSettingsTest, AStoredTemplateComesBackWithTheMap)
{
    auto* pModule = m_table.CreateTypedObject<CHtmlExport>("CHtmlExport", kHtmlExportId);
    ASSERT_NE(pModule, nullptr);
    // A template built in the module's own table, stored as the map's template.
    CPOM& templates = pModule->GetDisplayTable();
    auto* pRoot = templates.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator",
                                                                        ID_NULL_OBJECT);
    ASSERT_NE(pRoot, nullptr);
    // Created on the heap because the module takes it over further down. The root must be saved
    // into it first: after release() the pointer here is empty and this test no longer deletes the
    // manager.
    auto pStorage = std::make_unique<CXMLStorageManager>(&templates);
    ASSERT_TRUE(pRoot->Save(pStorage->CreateStorage(pRoot), true));
    pModule->SetTemplateStorage(pStorage.release());
    const std::string text = Saved(pModule);
    EXPECT_NE(text.find("Tdf=\""), std::string::npos);

    CHtmlExport* pLoaded = Loaded(text);
    ASSERT_NE(pLoaded, nullptr);
    // Asserted rather than expected, since the next step dereferences the storage. Finding exactly
    // one generator in it proves that the template's contents came back, not just the presence of
    // the key.
    ASSERT_TRUE(pLoaded->HasTemplateStorage());
    CPersistentObjectList roots;
    ASSERT_TRUE(pLoaded->GetTemplateStorage()->GetObjectsByType("CPageDefinitionGenerator", roots));
    EXPECT_EQ(roots.size(), 1u);
}

// Every test gets a new exporter, so no names or counters carry over from one test to the next.
class HtmlExportNamesTest : public ::testing::Test
{
protected:
    CHtmlExport m_export;
};

// The rows form one sequence on a single exporter, so their order matters: a name gets a counter
// only because an earlier row took it. "Overview" is cut to "Overv" before "_01", while "Map" is
// short enough to stay whole. An empty extension still leaves its dot, and a base of blanks
// becomes "unknown".
TEST_F(HtmlExportNamesTest, NamesAreMadeUniqueWithinARun)
{
    const struct
    {
        const char* name;
        const char* unique;
    } requests[] = {
        {"index.htm", "index.htm"},       {"Overview.htm", "Overview.htm"},
        {"Overview.htm", "Overv_01.htm"}, // a base of 4 or more is cut to 5 before the counter
        {"Overview.htm", "Overv_02.htm"}, {"Map.htm", "Map.htm"},
        {"Map.htm", "Map_01.htm"},        {"map.htm", "map.htm"}, // letter case makes another name
        {"Overview.png", "Overview.png"}, {"README", "README."},
        {"  .htm", "unknown.htm"},        {"Plan_07.htm", "Plan_07.htm"},
        {"Plan_07.htm", "Plan_08.htm"}, // a numbered base counts on
    };
    for (const auto& r : requests)
        EXPECT_EQ(m_export.MakeUniqueFileName(r.name, false, 50), r.unique) << r.name;

    // A long base is cut so that base and extension fit.
    const CString longName = m_export.MakeUniqueFileName(CString('a', 80) + ".htm", false, 50);
    // The limit of 50 covers the whole name: 46 letters plus the four characters of ".htm".
    EXPECT_EQ(longName, CString('a', 46) + ".htm");
}

// Once the counter reaches 99 it counts on: every request ends, each with its own name.
TEST_F(HtmlExportNamesTest, ManyEqualNamesAllGetTheirOwn)
{
    // A set drops duplicates, so 150 entries after 150 requests means that no name was given
    // twice. The first request gets the plain name and the counter starts with the second, which
    // puts "Overv_148.htm" at the 149th. Two digits are a minimum width, so 99 is followed by 100.
    std::set<std::string> names;
    for (int i = 0; i < 150; ++i)
        names.insert(m_export.MakeUniqueFileName("Overview.htm", false, 50).GetString());
    EXPECT_EQ(names.size(), 150u);
    EXPECT_EQ(names.count("Overv_99.htm"), 1u);
    EXPECT_EQ(names.count("Overv_100.htm"), 1u);
    EXPECT_EQ(names.count("Overv_148.htm"), 1u);
}

// A count that starts again from where it stopped still skips the names given out since, by
// another count passing through them or asked for directly, and a new run counts from the start.
TEST_F(HtmlExportNamesTest, CountingOnSkipsNamesGivenOutMeanwhile)
{
    // Two counts share the "Overv_" names. "Overview" has reached 01 when 02 is taken directly, so
    // it goes on to 03. A repeat of "Overv_01" then passes 02 and 03 and gets 04, which sends
    // "Overview" to 05. Later 07 is taken directly, "Overv_05" gets 06, "Overview" gets 08 and
    // "Overv_06" gets 09. The PNG names are counted apart because the extension is part of the
    // name.
    const std::pair<const char*, const char*> requests[] = {
        {"Overview.htm", "Overview.htm"}, {"Overview.htm", "Overv_01.htm"},
        {"Overv_02.htm", "Overv_02.htm"}, {"Overview.htm", "Overv_03.htm"},
        {"Overv_01.htm", "Overv_04.htm"}, {"Overview.htm", "Overv_05.htm"},
        {"Overview.png", "Overview.png"}, {"Overview.png", "Overv_01.png"},
        {"Overv_07.htm", "Overv_07.htm"}, {"Overv_05.htm", "Overv_06.htm"},
        {"Overview.htm", "Overv_08.htm"}, {"Overv_06.htm", "Overv_09.htm"},
    };
    for (const auto& [name, unique] : requests)
        EXPECT_EQ(m_export.MakeUniqueFileName(name, false, 50), unique) << name;
    // Both the names given out and the counters must be forgotten: with the names kept, the plain
    // name would be refused, and with the counter kept, the second request would not get 01.
    m_export.ResetNames();
    EXPECT_EQ(m_export.MakeUniqueFileName("Overview.htm", false, 50), "Overview.htm");
    EXPECT_EQ(m_export.MakeUniqueFileName("Overview.htm", false, 50), "Overv_01.htm");
}

TEST_F(HtmlExportNamesTest, RandomNamesAndSubfolders)
{
    std::srand(7);
    // With the random flag set, the requested base "Blue" is dropped and only the extension is
    // kept. The base becomes "btn_" and four characters from digits and small letters.
    const std::regex button("btn_[0-9a-z]{4}\\.png");
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        const std::string name = m_export.MakeUniqueFileName("Blue.png", true, 50).GetString();
        EXPECT_TRUE(std::regex_match(name, button)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(CHtmlExport::GetExportSubfolder(CHtmlExport::kExportRoot, false), "");
    EXPECT_EQ(CHtmlExport::GetExportSubfolder(CHtmlExport::kFileFolder, false), "ndfiles/");
    EXPECT_EQ(CHtmlExport::GetExportSubfolder(CHtmlExport::kPictureFolder, true), "img/");
    // A kind outside the known ones gives the same empty subfolder as the export root.
    EXPECT_EQ(CHtmlExport::GetExportSubfolder(7, false), "");
}

// These tests work on real files below m_dir, because registering a picture may convert or redraw
// it on disk.
class HtmlExportFilesTest : public htmltest::WebAppTest
{
protected:
    /// A 4x3 picture, its left half transparent, written with `mime`'s encoder.
    std::string Picture(const char* name, const char16_t* mime)
    {
        Gdiplus::Bitmap picture(4, 3, Gdiplus::PixelFormat32bppARGB);
        // Only columns 2 and 3 are painted. Columns 0 and 1 keep the zero alpha of a new ARGB
        // bitmap, and the flattening test reads its pixel there.
        for (int x = 2; x < 4; ++x)
            for (int y = 0; y < 3; ++y)
                picture.SetPixel(x, y, Gdiplus::Color(255, 0, 0, 200));
        const std::string path = (m_dir / name).string();
        CLSID encoder{};
        // Without a matching encoder nothing is written, yet the path is still returned; the
        // failure then shows up in the test that uses the picture.
        if (GetEncoderClsid(reinterpret_cast<const WCHAR*>(mime), &encoder) >= 0)
            picture.Save(CStringW(path.c_str()).GetString(), &encoder, nullptr);
        return path;
    }

    CHtmlExport m_export;
};

TEST_F(HtmlExportFilesTest, FilesAreRegisteredOnceUnderTheirKindsFolder)
{
    const std::string sound = WriteFile("media/Song.mp3");
    const CString first = m_export.AddExportFile(CHtmlExport::kFileFolder, sound.c_str(), false, -1,
                                                 -1, false, false, false);
    EXPECT_EQ(first, "ndfiles/Song.mp3");
    // Registration goes by source path: the second call differs in one flag but returns the first
    // target and adds no entry.
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kFileFolder, sound.c_str(), false, -1, -1, false,
                                     true, false),
              "ndfiles/Song.mp3");
    EXPECT_EQ(m_export.GetExportFiles().size(), 1u);
    EXPECT_TRUE(m_export.IsExportFile(sound.c_str()));

    // Another file of the same name gets a name of its own.
    const std::string other = WriteFile("other/Song.mp3");
    // The kind differs from the first song's, and so does the folder, but the name still gets a
    // counter. Names are unique across the whole run and not per folder.
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kExportRoot, other.c_str(), false, -1, -1, false,
                                     false, false),
              "Song_01.mp3");

    // A bitmap goes as a PNG made in the work folder, named with a time stamp.
    const std::string bitmap = Picture("Logo.BMP", u"image/bmp");
    const CString target = m_export.AddExportFile(CHtmlExport::kPictureFolder, bitmap.c_str(),
                                                  false, -1, -1, false, false, false);
    EXPECT_TRUE(
        std::regex_match(std::string(target.GetString()), std::regex("img/Logo_[0-9A-F]+\\.png")))
        << target;
    bool bConverted = false;
    // The converted file is registered under its own path in the work folder and not under the
    // BMP's, and that path holds a time stamp. The entry is therefore looked up by its target, and
    // the file must already exist on disk by then.
    for (const auto& [source, registered] : m_export.GetExportFiles())
        if (registered == target) {
            bConverted =
                source.Find("~NodaraHtmlExport/Logo_") > 0 && fs::exists(source.GetString());
        }
    EXPECT_TRUE(bConverted);

    // A PNG to flatten is drawn on the content area's colour, one file per colour.
    const std::string png = Picture("Mark.png", u"image/png");
    // The colour has to be set before the file is added, since it is used for the drawing and goes
    // into the name as eight hex digits. That is why the same source gives two separate files
    // below.
    m_export.SetFlatteningColor(0xFF00FF00);
    const CString green = m_export.AddExportFile(CHtmlExport::kPictureFolder, png.c_str(), false,
                                                 -1, -1, false, false, true);
    EXPECT_EQ(green, "img/Mark_clrFF00FF00.png");
    m_export.SetFlatteningColor(0xFFFFFFFF);
    const CString white = m_export.AddExportFile(CHtmlExport::kPictureFolder, png.c_str(), false,
                                                 -1, -1, false, false, true);
    EXPECT_EQ(white, "img/Mark_clrFFFFFFFF.png");
    const CStringW flattened(
        (fs::path(CHtmlExport::GetWorkFolder().GetString()) / "Mark_clrFF00FF00.png").c_str());
    Gdiplus::Bitmap flat(flattened.GetString());
    ASSERT_EQ(flat.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Color left;
    // Column 0 lies in the transparent half, so the pixel must be the pure flattening colour,
    // fully opaque.
    flat.GetPixel(0, 1, &left);
    EXPECT_EQ(left.GetValue(), 0xFF00FF00u) << "the transparent half shows the colour";
}

TEST_F(HtmlExportFilesTest, PicturesToOptimiseAreNamedAsTheOptimiserWritesThem)
{
    const std::string photo = Picture("Photo.jpeg", u"image/jpeg");
    const std::string sound = WriteFile("media/Song.mp3");
    // The page names the rewritten picture; the copy keeps the name the optimiser reads.
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kPictureFolder, photo.c_str(), true, 200, 100,
                                     false, true, false),
              "img/Photo.jpg");
    EXPECT_EQ(m_export.GetExportFiles().at(photo.c_str()), "img/Photo.jpeg");
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kPictureFolder, photo.c_str(), true, 300, 50,
                                     false, false, false),
              "img/Photo.jpg");
    // The raw target of a link is copied, not optimised; nor is any file without the flag.
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kPictureFolder, photo.c_str(), false, -1, -1,
                                     false, false, false),
              "img/Photo.jpeg");
    // The optimise flag is set here as well, but a sound is not a picture: it keeps its name and
    // does not appear among the optimiser's pictures.
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kFileFolder, sound.c_str(), true, 10, 10, false,
                                     false, false),
              "ndfiles/Song.mp3");
    const auto& pictures = m_export.GetImageOptimizer().GetPictures();
    ASSERT_EQ(pictures.size(), 1u);
    // Width and height each keep the largest value requested: 200 by 100 and then 300 by 50 give
    // 300 by 100, so one rewritten picture serves both uses. The key is the copied name,
    // "img/Photo.jpeg", not the one the page shows.
    EXPECT_EQ(pictures.at("img/Photo.jpeg").nWidth, 300);
    EXPECT_EQ(pictures.at("img/Photo.jpeg").nHeight, 100);

    // Switched off, pictures keep their names.
    m_export.m_bUseImageOptimizer = false;
    const std::string other = Picture("Other.jpeg", u"image/jpeg");
    EXPECT_EQ(m_export.AddExportFile(CHtmlExport::kPictureFolder, other.c_str(), true, 20, 20,
                                     false, false, false),
              "img/Other.jpeg");
    // Still the one picture from before the switch was turned off; the new one was not added.
    EXPECT_EQ(m_export.GetImageOptimizer().GetCount(), 1);
}

TEST_F(HtmlExportFilesTest, CleaningKeepsTheUploadProgramsFiles)
{
    WriteFile("site/index.htm");
    WriteFile("site/img/a.png");
    WriteFile("site/upload.SPD");
    WriteFile("site/deep/keep/state.spd");
    WriteFile("site/deep/gone/page.htm");
    // The extension list is given with blanks around it and in small letters, and still protects
    // "upload.SPD". A folder stays only if something kept lies below it: "deep/keep" survives with
    // its file, while "deep/gone" and "img" go completely.
    CHtmlExport::CleanExportFolder((m_dir / "site").string().c_str(), " spd ");
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir / "site"))
        left.push_back(fs::relative(entry.path(), m_dir / "site").string());
    // Directory iteration has no fixed order, so the paths are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"deep", "deep/keep", "deep/keep/state.spd", "upload.SPD"}));

    // An empty list protects nothing, but the export folder itself remains.
    CHtmlExport::CleanExportFolder((m_dir / "site").string().c_str(), "");
    EXPECT_TRUE(fs::is_empty(m_dir / "site"));
}

class HtmlExportPagesTest : public mapviewtest::MapViewTest
{
protected:
    // Looks a page up by the node's object id and returns an empty string for a node without a
    // page, so tests can check for a missing page like any other name.
    std::string NameOf(const CHtmlExport& exporter, CBaseNode* pNode)
    {
        const auto found = exporter.GetPageNames().find(pNode->GetObjectId());
        return found == exporter.GetPageNames().end() ? "" : found->second.GetString();
    }
};

// One page per included node, named depth first: the earlier of two equal names keeps it.
TEST_F(HtmlExportPagesTest, IncludedNodesGetPageNamesInMapOrder)
{
    BuildMap(2);
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    CBaseNode* pEarlier = AddNode(pFirst, "Budget");
    CBaseNode* pLater = AddNode(pSecond, "Budget");
    CBaseNode* pSecret = AddNode(pSecond, "Secret");
    CBaseNode* pInside = AddNode(pSecret, "Inside");
    // Only "Secret" is switched off; "Inside" keeps its own setting and loses its page through its
    // parent. Of the seven nodes, five pages remain: the centre, two branches and the two called
    // "Budget".
    pSecret->SetIncludeInExport(false);

    CHtmlExport exporter;
    exporter.BuildPageNames(Main(), false, true);
    EXPECT_EQ(exporter.GetPageNames().size(), 5u);
    EXPECT_EQ(NameOf(exporter, Main()), "index.htm");
    EXPECT_EQ(NameOf(exporter, pFirst), "Branch_1.htm");
    EXPECT_EQ(NameOf(exporter, pSecond), "Branch_2.htm");
    EXPECT_EQ(NameOf(exporter, pEarlier), "Budget.htm");
    // Depth first, everything below the first branch is named before the second branch's children,
    // so this node comes later and gets the counter. "Budget" is cut to five letters before "_01".
    EXPECT_EQ(NameOf(exporter, pLater), "Budge_01.htm");
    EXPECT_EQ(NameOf(exporter, pSecret), "") << "an excluded node has no page";
    EXPECT_EQ(NameOf(exporter, pInside), "") << "nor have its descendants";

    // A time-line export keeps "index.htm" for its index; a preview names the root alone.
    exporter.ResetNames();
    exporter.BuildTimelinePageNames(Main(), true, true);
    EXPECT_EQ(exporter.GetPageNames().size(), 1u);
    EXPECT_EQ(NameOf(exporter, Main()), "Centre.htm");

    // An excluded root gives no pages at all.
    exporter.ResetNames();
    Main()->SetIncludeInExport(false);
    exporter.BuildPageNames(Main(), false, true);
    EXPECT_TRUE(exporter.GetPageNames().empty());
}

} // namespace
