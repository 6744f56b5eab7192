// Writes the predefined web-page templates into the template root given on the command line:
// one folder per category with its templates, their thumbnails and pictures, and the
// "translations.ini" files that name them.

#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"

#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The thumbnail keeps the 4:3 shape of the 800 by 600 page, so one scale factor serves both
// directions: 296 / 800 = 0.37 and 222 / 600 = 0.37. Change both numbers together.
constexpr int kThumbnailWidth = 296;
constexpr int kThumbnailHeight = 222;

/// What a template looks like; the pages are 800 pixels wide.
struct WebTemplate
{
    // Must equal a folder in kCategories; main skips a template whose category matches none of
    // them.
    const char* category;
    // Also the stem of the template's files, such as Harbour.tdf, Harbour_tn.jpg and
    // Harbour_button.png, and its section name in the category's ini file.
    const char* name;
    const char* nameGerman;
    COLORREF topColor;
    COLORREF leftColor;
    // Serves the title and links of the top bar and the captions of buttons with a pale face; the
    // left bar does not use it.
    COLORREF textColor;
    bool bButtons;       // the top bar's links are picture buttons
    bool bTreeList;      // the left bar holds a tree list rather than a level list
    bool bBannerPicture; // the top bar is painted with a picture
};

const WebTemplate kWebTemplates[] = {
    {"Business", "Harbour", "Hafen", RGB(0x1f, 0x3a, 0x5f), RGB(0xe8, 0xee, 0xf4),
     RGB(0xff, 0xff, 0xff), true, false, false},
    {"Business", "Ledger", "Kontobuch", RGB(0x3b, 0x3b, 0x3b), RGB(0xf2, 0xf2, 0xf2),
     RGB(0xff, 0xff, 0xff), false, true, false},
    {"Personal", "Meadow", "Wiese", RGB(0x5c, 0x8a, 0x3a), RGB(0xf1, 0xf6, 0xe8),
     RGB(0xff, 0xff, 0xff), false, false, true},
    {"Personal", "Notebook", "Notizbuch", RGB(0xf4, 0xe7, 0xc5), RGB(0xfb, 0xf6, 0xe6),
     RGB(0x40, 0x30, 0x20), true, true, false},
};

const struct
{
    const char* folder;
    const char* nameGerman;
} kCategories[] = {{"Business", "Geschäftlich"}, {"Personal", "Persönlich"}};

// Finds the encoder by comparing MIME types, since GDI+ selects encoders by CLSID. The result
// points into a static buffer that the next call refills, so use it at once and from one thread.
// It is null when the list cannot be read or holds no such type.
const CLSID* EncoderOf(const char* pszMimeType)
{
    static std::vector<BYTE> buffer;
    UINT nCount = 0;
    UINT nBytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok)
        return nullptr;
    // nBytes covers the structures and the strings they point to, so it cannot be worked out from
    // nCount.
    buffer.resize(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return nullptr;
    const std::string wanted(pszMimeType);
    const std::u16string mime(wanted.begin(), wanted.end());
    for (UINT i = 0; i < nCount; ++i)
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == mime)
            return &pCodecs[i].Clsid;
    return nullptr;
}

bool SaveWebPicture(Gdiplus::Bitmap& picture, const char* pszMimeType, const fs::path& path)
{
    const CLSID* pEncoder = EncoderOf(pszMimeType);
    if (!pEncoder)
        return false;
    const CStringW wide(path.string().c_str());
    // GDI+ is handed the address of this value, so it has to live until Save returns. 100 asks for
    // the best JPEG quality.
    ULONG nQuality = 100;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = &nQuality;
    return picture.Save(wide.GetString(), pEncoder, &parameters) == Gdiplus::Ok;
}

Gdiplus::Color WebColor(COLORREF color, BYTE alpha = 255)
{
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

// Adds nDelta to each channel and stops at 0 and 255. Without the clamp, RGB would cut the sum to
// a byte and wrap: 244 + 40 = 284 would turn into 28 instead of 255.
COLORREF Shade(COLORREF color, int nDelta)
{
    const auto clamp = [](int value) { return value < 0 ? 0 : value > 255 ? 255 : value; };
    return RGB(clamp(GetRValue(color) + nDelta), clamp(GetGValue(color) + nDelta),
               clamp(GetBValue(color) + nDelta));
}

// The weights add up to 1000, so the limit is a brightness of 150 out of 255. Notebook's button
// face (255, 255, 237) gives 252948 and is light; Harbour's (71, 98, 135) gives 94145 and is dark.
bool IsLight(COLORREF color)
{
    return GetRValue(color) * 299 + GetGValue(color) * 587 + GetBValue(color) * 114 > 150000;
}

/// A rounded button face in three states: normal, hovered (lighter), pressed (darker).
bool WriteButtonPictures(const WebTemplate& look, const fs::path& folder)
{
    // Entry i of nDeltas belongs to entry i of suffixes. BuildWebTemplate refers to the same three
    // file names, so a changed suffix must change there too.
    const int nDeltas[3] = {0, 30, -30};
    const char* suffixes[3] = {"", "_over", "_down"};
    for (int i = 0; i < 3; ++i) {
        Gdiplus::Bitmap picture(100, 24, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&picture);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // Starts fully transparent, so the bar shows through outside the rounded corners.
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        // The 40 is repeated in BuildWebTemplate's IsLight test and in WriteThumbnail, which have
        // to judge and show the same face.
        const COLORREF face = Shade(look.topColor, 40 + nDeltas[i]);
        Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(0, 24),
                                           WebColor(Shade(face, 35)), WebColor(face));
        Gdiplus::GraphicsPath path;
        // The arcs run clockwise from the top left and GDI+ joins them with straight lines;
        // CloseFigure adds the left edge. The right boxes end at 89 + 10 = 99 and the lower ones
        // at 13 + 10 = 23, the last column and row of the 100 by 24 picture, so the outline is not
        // cut off.
        path.AddArc(0, 0, 10, 10, 180, 90);
        path.AddArc(89, 0, 10, 10, 270, 90);
        path.AddArc(89, 13, 10, 10, 0, 90);
        path.AddArc(0, 13, 10, 10, 90, 90);
        path.CloseFigure();
        graphics.FillPath(&brush, &path);
        Gdiplus::Pen pen(WebColor(Shade(face, -50)), 1);
        graphics.DrawPath(&pen, &path);
        if (!SaveWebPicture(picture, "image/png",
                            folder / (std::string(look.name) + "_button" + suffixes[i] + ".png")))
            return false;
    }
    return true;
}

bool WriteBannerPicture(const WebTemplate& look, const fs::path& path)
{
    Gdiplus::Bitmap picture(800, 70, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&picture);
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(800, 0),
                                       WebColor(look.topColor), WebColor(Shade(look.topColor, 70)));
    graphics.FillRectangle(&brush, 0, 0, 800, 70);
    // The ellipses reach past the picture, the first one down to 40 + 80 = 120 of 70 rows, so only
    // their upper parts show. Alpha 160 blends them with the gradient, which must therefore be
    // painted first.
    Gdiplus::SolidBrush hills(WebColor(Shade(look.topColor, -30), 160));
    graphics.FillEllipse(&hills, 420, 40, 300, 80);
    graphics.FillEllipse(&hills, 600, 30, 320, 90);
    return SaveWebPicture(picture, "image/jpeg", path);
}

void Place(CPageItemDef* pItem, CRect rect)
{
    pItem->SetPositionRect(rect);
}

/// The template's page: a top bar with the page's title and a row of links or buttons that
/// may hold Home and Site Map, a left bar with a heading and a level or tree list, and the
/// content area.
CPageDefinitionGenerator* BuildWebTemplate(CPOM& table, const WebTemplate& look,
                                           const fs::path& folder)
{
    auto* pRoot = table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    pRoot->SetIncludeTVLogo(0);
    CPageDef* pPage = pRoot->CreateNewPageDef();
    pPage->SetWidth(800);
    pPage->SetHeight(600);
    pPage->SetShowHomeButton(1);
    pPage->SetShowSiteMapButton(1);

    CBarDef* pTop = pPage->CreateNewTopBarDef();
    Place(pTop, CRect(0, 0, 800, 70));
    pTop->SetBarCanHaveHomeLink(1);
    pTop->SetBarCanHaveSiteMapLink(1);
    // Set whether or not there is a banner, so a bar whose picture could not be written still has
    // its colour. That failure is not reported.
    pTop->SetBackgroundColor(look.topColor);
    if (look.bBannerPicture) {
        const fs::path banner = folder / (std::string(look.name) + "_banner.jpg");
        if (WriteBannerPicture(look, banner)) {
            pTop->SetBackgroundImage(banner.string().c_str());
            pTop->UseBackgroundImage(1);
        }
    }
    auto* pTitle = table.CreateTypedObject<CTextDef>("CTextDef");
    Place(pTitle, CRect(12, 6, 560, 34));
    pTitle->SetFontFace("Arial");
    pTitle->SetFontSize(22);
    pTitle->SetFontWeight(700);
    pTitle->SetTextColor(look.textColor);
    pTop->AddChildItem(pTitle);
    auto* pGroup = table.CreateTypedObject<CPageItemGroupDef>("CPageItemGroupDef");
    Place(pGroup, CRect(12, 40, 788, 66));
    pGroup->SetChildPosProperties(10, 2, 60, 150, 22, 22, ITEMALIGN_LEFT);
    // The pictures are written only for a template with buttons, and if one of them fails the row
    // falls back to text links.
    if (look.bButtons && WriteButtonPictures(look, folder)) {
        auto* pButton = table.CreateTypedObject<CButtonDef>("CButtonDef");
        Place(pButton, CRect(0, 0, 100, 22));
        const std::string base = (folder / look.name).string();
        pButton->SetDefaultImagePath((base + "_button.png").c_str());
        pButton->SetHoveredImagePath((base + "_button_over.png").c_str());
        pButton->SetPressedImagePath((base + "_button_down.png").c_str());
        // White captions vanish on a pale face: such a face gets the template's dark text.
        if (IsLight(Shade(look.topColor, 40))) {
            pButton->SetTextColor(look.textColor);
            pButton->SetHoveredTextColor(Shade(look.textColor, 30));
            pButton->SetPressedTextColor(Shade(look.textColor, -30));
        } else {
            pButton->SetTextColor(RGB(0xff, 0xff, 0xff));
            pButton->SetHoveredTextColor(RGB(0xff, 0xff, 0xe0));
            pButton->SetPressedTextColor(RGB(0xe0, 0xe0, 0xe0));
        }
        pButton->SetFontFace("Arial");
        pButton->SetFontSize(12);
        pGroup->SetChildItemDefinitionObject(pButton);
    } else {
        auto* pLink = table.CreateTypedObject<CLinkDef>("CLinkDef");
        Place(pLink, CRect(0, 0, 100, 20));
        pLink->SetTextColor(look.textColor);
        pLink->SetHoveredTextColor(Shade(look.textColor, -60));
        pLink->SetFontFace("Arial");
        pLink->SetFontSize(13);
        pGroup->SetChildItemDefinitionObject(pLink);
    }
    pTop->AddChildItem(pGroup);

    CBarDef* pLeft = pPage->CreateNewLeftBarDef();
    Place(pLeft, CRect(0, 0, 200, 530));
    pLeft->SetBarCanHaveRegularLinks(1);
    pLeft->SetBackgroundColor(look.leftColor);
    auto* pHeading = table.CreateTypedObject<CTextDef>("CTextDef");
    Place(pHeading, CRect(8, 8, 192, 28));
    pHeading->SetText("Contents", 0);
    pHeading->SetTextIsFixed(1);
    pHeading->SetFontFace("Arial");
    pHeading->SetFontSize(14);
    pHeading->SetFontWeight(700);
    pLeft->AddChildItem(pHeading);
    if (look.bTreeList) {
        auto* pTree = table.CreateTypedObject<CTreeListDef>("CTreeListDef");
        Place(pTree, CRect(8, 34, 192, 520));
        pTree->SetFontFace("Arial");
        pTree->SetFontSize(12);
        // Taken from topColor because textColor is white in three of the four templates and would
        // vanish on the pale left bar.
        pTree->SetHoveredTextColor(Shade(look.topColor, -20));
        pTree->UseLines(1);
        pTree->SetLineColor(RGB(0x80, 0x80, 0x80));
        pLeft->AddChildItem(pTree);
    } else {
        auto* pList = table.CreateTypedObject<CLevelListDef>("CLevelListDef");
        Place(pList, CRect(8, 34, 192, 520));
        pList->SetFontFace("Arial");
        pList->SetFontSize(12);
        pList->SetHoveredTextColor(Shade(look.topColor, -20));
        pLeft->AddChildItem(pList);
    }
    CContentAreaDef* pArea = pPage->CreateNewContentAreaDef();
    pArea->SetBackgroundColor(RGB(0xff, 0xff, 0xff));
    pArea->SetShowWhereAmILocator(1);
    return pRoot;
}

/// The template as a person sees it in the list: its bars, a heading, lines for the list and
/// blocks where the content goes, drawn at thumbnail size.
bool WriteThumbnail(const WebTemplate& look, const fs::path& path)
{
    Gdiplus::Bitmap picture(kThumbnailWidth, kThumbnailHeight, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&picture);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    // The thumbnail is a sketch in page coordinates, not a rendering of the page definition. Its
    // numbers repeat the layout of BuildWebTemplate by hand and have to follow when that layout
    // changes.
    const float scale = kThumbnailWidth / 800.0f;
    graphics.ScaleTransform(scale, scale);
    Gdiplus::SolidBrush top(WebColor(look.topColor));
    graphics.FillRectangle(&top, 0, 0, 800, 70);
    if (look.bBannerPicture) {
        Gdiplus::LinearGradientBrush banner(Gdiplus::Point(0, 0), Gdiplus::Point(800, 0),
                                            WebColor(look.topColor),
                                            WebColor(Shade(look.topColor, 70)));
        graphics.FillRectangle(&banner, 0, 0, 800, 70);
    }
    Gdiplus::SolidBrush title(WebColor(look.textColor));
    graphics.FillRectangle(&title, 12, 12, 260, 18);
    for (int i = 0; i < 4; ++i) {
        Gdiplus::SolidBrush link(
            WebColor(look.bButtons ? Shade(look.topColor, 40) : Shade(look.textColor, -40)));
        if (look.bButtons)
            graphics.FillRectangle(&link, 12 + i * 110, 42, 100, 22);
        else
            graphics.FillRectangle(&link, 12 + i * 110, 48, 80, 10);
    }
    Gdiplus::SolidBrush left(WebColor(look.leftColor));
    graphics.FillRectangle(&left, 0, 70, 200, 530);
    Gdiplus::SolidBrush heading(WebColor(Shade(look.topColor, -10)));
    graphics.FillRectangle(&heading, 10, 84, 110, 14);
    Gdiplus::SolidBrush line(WebColor(RGB(0x70, 0x70, 0x70)));
    for (int i = 0; i < 9; ++i) {
        // Three lines form a group: a tree list indents them by 0, 16 and 32, a level list by 0,
        // 14 and 14. The width shrinks by the indent, so each line ends at 14 + 120 = 134.
        const int nIndent = look.bTreeList ? (i % 3) * 16 : (i % 3 == 0 ? 0 : 14);
        graphics.FillRectangle(&line, 14 + nIndent, 112 + i * 26, 120 - nIndent, 9);
    }
    Gdiplus::SolidBrush block(WebColor(RGB(0xd8, 0xdd, 0xe3)));
    Gdiplus::SolidBrush text(WebColor(RGB(0xa0, 0xa6, 0xad)));
    graphics.FillRectangle(&text, 220, 86, 260, 10);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            graphics.FillRectangle(&block, 220 + column * 190, 120 + row * 200, 170, 170);
    // Back to thumbnail pixels for the frame; under the scale its width of 295 would shrink to
    // about 109. The minus 1 is needed because GDI+ draws the right and bottom edges at x + width
    // and y + height.
    graphics.ResetTransform();
    Gdiplus::Pen frame(WebColor(RGB(0x90, 0x90, 0x90)), 1);
    graphics.DrawRectangle(&frame, 0, 0, kThumbnailWidth - 1, kThumbnailHeight - 1);
    return SaveWebPicture(picture, "image/jpeg", path);
}

// Saves in two steps: Save fills a storage made by the manager, then the file handler writes the
// manager to disk, so the order cannot be swapped. Returns false when the root is no
// CPersistentObject, when no storage is created, or when either step fails.
bool WriteTemplateFile(CPageDefinitionGenerator* pRoot, CPOM& table, const fs::path& path)
{
    CXMLStorageManager manager(&table);
    auto* pObject = dynamic_cast<CPersistentObject*>(pRoot);
    CStorage* pStorage = pObject ? manager.CreateStorage(pObject) : nullptr;
    if (!pStorage || !pObject->Save(pStorage, true))
        return false;
    CFileHandler handler;
    return handler.SaveFile(path.string().c_str(), &manager) == CFileHandler::SAVED;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <template root>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code error;
    fs::create_directories(root, error);

    // The file handles write pictures below the template root with its tag, as an installed
    // program reads them back.
    CMindMapApp app;
    app.SetRegistryKey("Tarnvale");
    app.SetAppRegEntry("Nodara 2.0 QX");
    // With a registry key set, MFC writes this to the current user's registry, so a run changes
    // that setting on the machine. It has to be in place before the first template is built and
    // saved.
    app.WriteProfileString("Options", "TGRootPath", (root.string() + "/").c_str());
    CNdFileHandle::ForgetSharedFolders();
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    int nResult = 0;
    // Binary mode keeps the written \r\n as it is; text mode would turn it into \r\r\n.
    std::ofstream rootIni(root / "translations.ini", std::ios::binary);
    for (const auto& category : kCategories) {
        rootIni << "[" << category.folder << "]\r\nName=" << category.folder
                << "\r\nNameDE=" << category.nameGerman << "\r\n";
        const fs::path folder = root / category.folder;
        fs::create_directories(folder, error);
        std::ofstream ini(folder / "translations.ini", std::ios::binary);
        for (const WebTemplate& look : kWebTemplates) {
            if (std::string(look.category) != category.folder)
                continue;
            // Each template gets its own factory and table. The table is given the factory's
            // address and, being declared after it, is destroyed before it.
            CFactory factory;
            RegisterPageDefinitionClasses<CNdFileHandle>(factory);
            CPOM table(&factory);
            CPageDefinitionGenerator* pRoot = BuildWebTemplate(table, look, folder);
            const fs::path file = folder / (std::string(look.name) + ".tdf");
            const fs::path thumbnail = folder / (std::string(look.name) + "_tn.jpg");
            if (!WriteThumbnail(look, thumbnail) || !WriteTemplateFile(pRoot, table, file)) {
                std::fprintf(stderr, "could not write %s\n", file.string().c_str());
                // A failure does not stop the run: the remaining templates are still tried, and
                // the exit code reports it at the end.
                nResult = 1;
            }
            ini << "[" << look.name << "]\r\nName=" << look.name << "\r\nNameDE=" << look.nameGerman
                << "\r\nExcludeHTML=0\r\nExcludePravex=0\r\n";
        }
    }
    // The GDI+ objects are local to the functions called in the loop, so none is left when the
    // library stops.
    Gdiplus::GdiplusShutdown(token);
    return nResult;
}
