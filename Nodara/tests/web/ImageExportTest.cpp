// The picture export: its settings in the profile, the encoders it finds, and the files it
// writes of a map.

#include "web/ImageExport.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "web/DialogImageExport.h"

#include <NdBase/DisplayableObject.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Checks the picture export at three levels: the naming rules, which need no application, the
// settings kept in the profile, and the files written from a real map. The fixture starts the
// application, opens a new map from a template and hands its document node to the tests. These
// render or export that node, then read the file's first bytes back with the helper below to see
// which encoder wrote it. A file that cannot be opened reads as an empty string.
std::string ImageExportReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageExportNamesTest, StoredTypesExtensionsAndMimeTypes)
{
    // Pairs the number kept in the profile with the dialog's type, so both conversions and the
    // extension are checked from one row.
    const struct
    {
        int nStored;
        int nType;
        const char* extension;
    } types[] = {{1, CDialogImageExport::kJpg, "jpg"},
                 {2, CDialogImageExport::kBmp, "bmp"},
                 {3, CDialogImageExport::kPng, "png"},
                 {4, CDialogImageExport::kEmf, "emf"}};
    CDialogImageExport dialog;
    for (const auto& t : types) {
        EXPECT_EQ(CDialogImageExport::TypeFromProfile(t.nStored), t.nType) << t.nStored;
        EXPECT_EQ(CDialogImageExport::TypeToProfile(t.nType), t.nStored) << t.nStored;
        dialog.m_nType = t.nType;
        EXPECT_EQ(dialog.GetExtension(), t.extension);
    }
    // Other stored values leave the type as it is; no type is stored as 0.
    EXPECT_EQ(CDialogImageExport::TypeFromProfile(0), 0);
    EXPECT_EQ(CDialogImageExport::TypeFromProfile(5), 0);
    EXPECT_EQ(CDialogImageExport::TypeToProfile(0), 0);

    // The folder ends in a slash because the path is the folder, the name, a dot and the extension
    // put together.
    dialog.m_folder = "/home/ann/Pictures/";
    dialog.SetDefaultFileName("Plan");
    dialog.m_nType = CDialogImageExport::kPng;
    EXPECT_EQ(dialog.GetDefaultPath(), "/home/ann/Pictures/Plan.png");

    // The MIME type is "image/" plus the extension, except that jpg becomes jpeg. The extension's
    // case is kept, so "JPG" gives image/JPG, for which no encoder is found.
    const struct
    {
        const char* extension;
        const char16_t* mime;
        bool bEncoder;
    } mimes[] = {{"jpg", u"image/jpeg", true}, {"png", u"image/png", true},
                 {"bmp", u"image/bmp", true},  {"gif", u"image/gif", true},
                 {"JPG", u"image/JPG", false}, {"emf", u"image/emf", false}};
    for (const auto& m : mimes) {
        const CStringW mime = ImageMimeType(m.extension);
        EXPECT_EQ(CString(mime), CString(CStringW(m.mime))) << m.extension;
        CLSID clsid{};
        // A negative result means that no encoder has this type.
        EXPECT_EQ(GetEncoderClsid(mime.GetString(), &clsid) >= 0, m.bEncoder) << m.extension;
    }
}

TEST(ImageExportNamesTest, ThePathBoxSplitsIntoFolderAndFileName)
{
    // Backslashes turn into slashes, runs of separators shrink to one, and only the last extension
    // is cut off: Plan.v2.jpg leaves Plan.v2. Text without a separator is all name, and text
    // ending in one is all folder.
    const struct
    {
        const char* text;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/ann/maps/Plan.png", "/home/ann/maps/", "Plan"},
        {"/home/ann//maps\\Plan.v2.jpg", "/home/ann/maps/", "Plan.v2"},
        {"C:\\\\Pictures\\Plan.bmp", "C:/Pictures/", "Plan"},
        {"Plan", "", "Plan"},
        {"/tmp/", "/tmp/", ""},
    };
    for (const auto& c : cases) {
        CString folder;
        CString name;
        CDialogImageExport::SplitPath(c.text, folder, name);
        EXPECT_EQ(folder, c.folder) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
    EXPECT_EQ(CDialogImageExport::CleanFileName("a/b?c"), "abc");
    // The ampersand goes as well as the asterisk and the backslash.
    EXPECT_EQ(CDialogImageExport::CleanFileName("R&D*\\x"), "RDx");
}

// Runs a whole application with one open map. The document and its node are plain pointers into
// what the application holds, so they must not be used once TearDown has closed the documents.
class ImageExportTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // The environment variable takes precedence; otherwise the bin folder is looked for beside
        // the folder of the running test program.
        const char* pszBin = std::getenv("NODARA_BIN_DIR");
        const fs::path bin =
            pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        ASSERT_TRUE(m_app->CreateMainWindow());
        // The template has to be set before OnFileNew, which makes the map from it.
        m_app->SetNewDocumentTemplate((bin / "templates/Clean Mindmap.ndt").c_str());
        m_app->m_pDocManager->OnFileNew();
        m_pDoc = FirstMap(*m_app);
        ASSERT_NE(m_pDoc, nullptr);
        // Brings the new map up to date before a test measures or draws it.
        m_pDoc->UpdateDirtyObjects();
        m_pRoot = m_pDoc->GetDocumentNode();
        ASSERT_NE(m_pRoot, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, so the application or its window
        // may be missing. Documents are closed first, then the window, then the application, all
        // before the base class cleans up.
        if (m_app) {
            m_app->CloseAllDocuments(TRUE);
            if (m_app->m_pMainWnd)
                m_app->m_pMainWnd->DestroyWindow();
            m_app->m_pMainWnd = nullptr;
            m_app.reset();
        }
        ProfileTest::TearDown();
    }
    CString Path(const char* name) const { return (m_dir / name).string().c_str(); }

    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc* m_pDoc = nullptr;
    CDisplayableObject* m_pRoot = nullptr;
};

TEST_F(ImageExportTest, SettingsComeFromAndGoToTheProfile)
{
    CDialogImageExport fresh;
    // Nothing has been stored yet, so this shows the defaults.
    fresh.LoadSettings();
    EXPECT_EQ(fresh.m_nType, CDialogImageExport::kJpg);
    EXPECT_EQ(fresh.m_nQuality, 70);
    EXPECT_FALSE(fresh.m_bShowObjectDots);
    EXPECT_FALSE(fresh.m_bShowCommentDots);
    EXPECT_TRUE(fresh.m_bShowBranchRelations);
    EXPECT_TRUE(fresh.m_bShowFloatingText);
    EXPECT_TRUE(fresh.m_bShowFloatingImages);
    EXPECT_EQ(fresh.m_fileName, "Nodara");
    EXPECT_EQ(fresh.m_folder.Right(1), "/");
    EXPECT_TRUE(fs::is_directory(fresh.m_folder.GetString()));

    m_app->WriteProfileInt("Settings", "ImageExportType", 3);
    m_app->WriteProfileInt("Settings", "ImageExportShowObjectDot", 1);
    m_app->WriteProfileInt("Settings", "ImageExportShowBranchrelations", 2); // only 1 is true
    CDialogImageExport stored;
    stored.LoadSettings();
    EXPECT_EQ(stored.m_nType, CDialogImageExport::kPng);
    EXPECT_TRUE(stored.m_bShowObjectDots);
    EXPECT_FALSE(stored.m_bShowBranchRelations);

    // These values differ from the ones just loaded, so reading them back proves that SaveSettings
    // wrote them.
    stored.m_nType = CDialogImageExport::kEmf;
    stored.m_nQuality = 35;
    stored.m_folder = "/srv/pictures/";
    stored.m_fileName = "Plan";
    stored.SaveSettings();
    EXPECT_EQ(m_app->GetProfileInt("Settings", "ImageExportType", 0), 4u);
    EXPECT_EQ(m_app->GetProfileInt("Settings", "ImageExportQuality", 0), 35u);
    // The fallback of 9 tells a stored 0 from a missing entry.
    EXPECT_EQ(m_app->GetProfileInt("Settings", "ImageExportShowBranchrelations", 9), 0u);
    EXPECT_EQ(m_app->GetProfileString("Settings", "ImageExportDefaultDir", ""), "/srv/pictures/");
    EXPECT_EQ(m_app->GetProfileString("Settings", "ImageExportDefaultFilename", ""), "Plan");
}

// The picture is the object's filtered bounds with 10 pixels on every side, the map's
// background around it.
TEST_F(ImageExportTest, ThePictureHoldsTheMapWithItsMargin)
{
    CDialogImageExport dialog;
    Gdiplus::Rect bounds;
    // Uses the dialog's own render flags, so the same objects are left out of the measurement as
    // out of the picture.
    m_pRoot->GetFilteredBoundingRect(bounds, dialog.GetRenderFlags());
    ASSERT_GT(bounds.Width, 0);
    std::unique_ptr<Gdiplus::Image> pImage =
        dialog.RenderImage(m_pRoot, Gdiplus::Color(255, 250, 240, 10));
    ASSERT_NE(pImage, nullptr);
    // 10 pixels on the left and 10 on the right make 20; the height grows likewise.
    EXPECT_EQ(static_cast<int>(pImage->GetWidth()), bounds.Width + 20);
    EXPECT_EQ(static_cast<int>(pImage->GetHeight()), bounds.Height + 20);
    auto* pBitmap = dynamic_cast<Gdiplus::Bitmap*>(pImage.get());
    ASSERT_NE(pBitmap, nullptr);
    Gdiplus::Color corner;
    // The pixel at 2, 2 lies inside the 10-pixel margin, where just the background is painted.
    pBitmap->GetPixel(2, 2, &corner);
    EXPECT_EQ(corner.GetValue(), Gdiplus::Color(255, 250, 240, 10).GetValue());

    // The origin moves by -10 and the size grows by 20: 50, 40, 200, 100 becomes 40, 30, 220, 120.
    const Gdiplus::Rect grown = CDialogImageExport::GrowBounds(Gdiplus::Rect(50, 40, 200, 100));
    EXPECT_EQ(grown.X, 40);
    EXPECT_EQ(grown.Y, 30);
    EXPECT_EQ(grown.Width, 220);
    EXPECT_EQ(grown.Height, 120);
}

TEST_F(ImageExportTest, EachPathGetsTheEncoderOfItsExtension)
{
    CImageExport exporter;
    const struct
    {
        const char* name;
        const char* magic; // the file's first bytes; null when nothing is written
    } cases[] = {{"map.jpg", "\xFF\xD8\xFF"},
                 {"map.png", "\x89PNG"},
                 {"map.bmp", "BM"},
                 {"map.gif", "GIF8"},
                 {"upper.JPG", nullptr}};
    // The dialog's type is left alone here, so the format follows from the path's extension. An
    // upper-case extension finds no encoder; the export then reports failure and leaves no file.
    for (const auto& c : cases) {
        const CString path = Path(c.name);
        EXPECT_EQ(exporter.ExportUsingDialogSettings(m_pRoot, path), c.magic != nullptr) << c.name;
        const std::string bytes = ImageExportReadBytes(path.GetString());
        if (!c.magic)
            EXPECT_FALSE(fs::exists(path.GetString())) << c.name;
        else
            EXPECT_EQ(bytes.compare(0, std::strlen(c.magic), c.magic), 0) << c.name;
    }

    // The dialog's quality goes into JPEG files.
    exporter.GetDialog().m_nQuality = 5;
    ASSERT_TRUE(exporter.ExportUsingDialogSettings(m_pRoot, Path("rough.jpg")));
    exporter.GetDialog().m_nQuality = 100;
    ASSERT_TRUE(exporter.ExportUsingDialogSettings(m_pRoot, Path("fine.jpg")));
    EXPECT_LT(fs::file_size(Path("rough.jpg").GetString()),
              fs::file_size(Path("fine.jpg").GetString()));
}

TEST_F(ImageExportTest, TheEmfTypeWritesAnEnhancedMetafileOfTheWholeMap)
{
    CImageExport exporter;
    CDialogImageExport& dialog = exporter.GetDialog();
    dialog.m_nType = CDialogImageExport::kEmf;
    dialog.m_folder = (m_dir.string() + "/").c_str();
    dialog.m_fileName = "Plan";
    // An empty path makes the export build its own from the dialog's folder, name and type, here
    // Plan.emf.
    ASSERT_TRUE(exporter.ExportUsingDialogSettings(m_pRoot, CString()));
    const std::string bytes = ImageExportReadBytes(m_dir / "Plan.emf");
    // An assertion, because the copies below read up to byte 44.
    ASSERT_GE(bytes.size(), 88u);
    uint32_t type = 0;
    uint32_t signature = 0;
    std::memcpy(&type, bytes.data(), 4);
    // The signature stands at offset 40 of the header. Its bytes 20 45 4D 46 read as a
    // little-endian number give 0x464D4520.
    std::memcpy(&signature, bytes.data() + 40, 4);
    EXPECT_EQ(type, 1u);               // EMR_HEADER
    EXPECT_EQ(signature, 0x464D4520u); // " EMF"

    // The fixed export has no EMF: a ".emf" path finds no encoder and writes nothing.
    EXPECT_FALSE(exporter.ExportToFile(m_pRoot, Path("fixed.emf")));
    EXPECT_FALSE(fs::exists(m_dir / "fixed.emf"));
    EXPECT_TRUE(exporter.ExportToFile(m_pRoot, Path("fixed.png")));
    EXPECT_EQ(ImageExportReadBytes(m_dir / "fixed.png").compare(0, 4, "\x89PNG"), 0);
}

} // namespace
