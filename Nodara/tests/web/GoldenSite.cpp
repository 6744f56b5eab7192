/*
 * Prepares what the golden comparison needs and carries it out. WriteTemplate and WriteThumbnail
 * describe the same page twice, once as page definitions saved to a file and once as a small JPEG,
 * and share the colours of the two bars. ExpectCopies reads each golden page and its counterpart
 * and passes both through PageForm, which evens out what changes from run to run, so that plain
 * string equality can decide. The ids that PageForm swaps out come from PageIds, which needs the
 * export object that wrote the site, since the page names are read from it.
 */
#include "GoldenSite.h"

#include "app/NdFileHandle.h"
#include "web/HtmlExport.h"
#include "web/HtmlTreeList.h"

#include <NdBase/BaseNode.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/Factory.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <gdiplus.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;

namespace {

std::string GoldenSiteRead(const fs::path& file)
{
    // Binary mode keeps line ends as they stand. A file that can't be opened reads as an empty
    // string, so a missing page shows up as a difference.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const CLSID* GoldenSiteJpegEncoder()
{
    // Static because the returned pointer leads into this buffer. The next call refills it, so the
    // pointer is for use at once, not for keeping.
    static std::vector<BYTE> buffer;
    UINT nCount = 0;
    UINT nBytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok)
        return nullptr;
    // nBytes covers more than nCount records: the strings they point to, such as MimeType, lie in
    // the same block.
    buffer.resize(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return nullptr;
    const std::u16string jpeg(u"image/jpeg");
    for (UINT i = 0; i < nCount; ++i)
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == jpeg)
            return &pCodecs[i].Clsid;
    return nullptr;
}

// The template's bars, as WriteTemplate places them on an 800 pixel wide page.
constexpr COLORREF kGoldenTopBar = RGB(0xdd, 0xe6, 0xf0);
constexpr COLORREF kGoldenLeftBar = RGB(0xee, 0xf2, 0xe6);

// A COLORREF has red in its lowest byte and a GDI+ colour has blue there, so the channels are
// passed one by one; 255 makes the colour opaque.
Gdiplus::Color GoldenSiteColor(COLORREF color)
{
    return Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

const std::vector<std::string>& GoldenSite::Kinds()
{
    static const std::vector<std::string> kinds = {"level-list", "tree-list"};
    return kinds;
}

fs::path GoldenSite::Folder(const std::string& kind)
{
    return fs::path(NODARA_TEST_DATA) / "web" / "golden" / kind;
}

fs::path GoldenSite::MapFile()
{
    return fs::path(NODARA_TEST_DATA) / "web" / "golden" / "map.ndp";
}

void GoldenSite::WriteTemplate(const fs::path& file, bool bTreeList, const char* pszButtonStyle)
{
    // The classes must be registered before the table creates objects by name. The factory is
    // declared first so that it outlives the table that uses it.
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    auto* pRoot = table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    pRoot->SetIncludeTVLogo(0);
    CPageDef* pPage = pRoot->CreateNewPageDef();
    pPage->SetShowHomeButton(1);
    pPage->SetShowSiteMapButton(1);
    CBarDef* pTop = pPage->CreateNewTopBarDef();
    CRect rect(0, 0, 800, 60);
    pTop->SetPositionRect(rect);
    pTop->SetBarCanHaveHomeLink(1);
    pTop->SetBarCanHaveSiteMapLink(1);
    pTop->SetBackgroundColor(kGoldenTopBar);
    auto* pTitle = table.CreateTypedObject<CTextDef>("CTextDef");
    rect = CRect(10, 5, 400, 30);
    pTitle->SetPositionRect(rect);
    pTop->AddChildItem(pTitle);
    auto* pGroup = table.CreateTypedObject<CPageItemGroupDef>("CPageItemGroupDef");
    rect = CRect(10, 32, 790, 56);
    pGroup->SetPositionRect(rect);
    pGroup->SetChildPosProperties(10, 2, 60, 150, 20, 20, ITEMALIGN_LEFT);
    auto* pLink = table.CreateTypedObject<CLinkDef>("CLinkDef");
    rect = CRect(0, 0, 100, 20);
    pLink->SetPositionRect(rect);
    pGroup->SetChildItemDefinitionObject(pLink);
    pTop->AddChildItem(pGroup);
    CBarDef* pLeft = pPage->CreateNewLeftBarDef();
    // The rectangle starts at 0 although the thumbnail shows this bar under the top one;
    // WriteThumbnail takes over its size, 160 x 400.
    rect = CRect(0, 0, 160, 400);
    pLeft->SetPositionRect(rect);
    pLeft->SetBackgroundColor(kGoldenLeftBar);
    rect = CRect(5, 10, 155, 390);
    if (bTreeList) {
        auto* pTree = table.CreateTypedObject<CTreeListDef>("CTreeListDef");
        pTree->SetPositionRect(rect);
        pTree->SetFontSize(12);
        pLeft->AddChildItem(pTree);
        pLeft->SetBarCanHaveRegularLinks(1);
    } else {
        auto* pList = table.CreateTypedObject<CLevelListDef>("CLevelListDef");
        pList->SetPositionRect(rect);
        pList->SetFontSize(12);
        pLeft->AddChildItem(pList);
    }
    CContentAreaDef* pArea = pPage->CreateNewContentAreaDef();
    if (pszButtonStyle)
        pArea->SetBtnFile(pszButtonStyle);
    CXMLStorageManager manager(&table);
    // A failed ASSERT leaves only this function; the caller runs on unless it checks for a fatal
    // failure itself.
    ASSERT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), true));
    CFileHandler handler;
    ASSERT_EQ(handler.SaveFile(file.string().c_str(), &manager), CFileHandler::SAVED);
}

bool GoldenSite::WriteThumbnail(const fs::path& file, bool bTreeList)
{
    const CLSID* pJpeg = GoldenSiteJpegEncoder();
    if (!pJpeg)
        return false;
    // 296 x 222 shows the 800 pixel wide page at 0.37.
    Gdiplus::Bitmap picture(296, 222, Gdiplus::PixelFormat24bppRGB);
    Gdiplus::Graphics graphics(&picture);
    graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    Gdiplus::SolidBrush top(GoldenSiteColor(kGoldenTopBar));
    Gdiplus::SolidBrush left(GoldenSiteColor(kGoldenLeftBar));
    // The template's bars times 0.37, rounded down: 60 high gives 22, and 160 x 400 gives 59 x
    // 148. A change to the rectangles in WriteTemplate needs the same change here.
    graphics.FillRectangle(&top, 0, 0, 296, 22);
    graphics.FillRectangle(&left, 0, 22, 59, 148);
    // Draws the title, the links and the entries. A tree's entries start at x = 4, 10, 16 and then
    // again at 4, 10, 16; a level list's all start at 4.
    Gdiplus::SolidBrush ink(Gdiplus::Color(255, 90, 90, 90));
    graphics.FillRectangle(&ink, 4, 4, 100, 6);
    for (int i = 0; i < 3; ++i)
        graphics.FillRectangle(&ink, 4 + 26 * i, 14, 20, 4);
    // The list's entries; a tree's go in by level.
    for (int i = 0; i < 6; ++i)
        graphics.FillRectangle(&ink, bTreeList ? 4 + 6 * (i % 3) : 4, 28 + 9 * i, 36, 4);
    Gdiplus::Pen frame(Gdiplus::Color(255, 160, 160, 160), 1);
    // The outline lies on its far edges, so 295 x 221 puts it on the last column and row of the
    // 296 x 222 picture.
    graphics.DrawRectangle(&frame, 0, 0, 295, 221);
    const CStringW wide(file.string().c_str());
    return picture.Save(wide.GetString(), pJpeg, nullptr) == Gdiplus::Ok;
}

GoldenSite::Ids GoldenSite::PageIds(const CHtmlExport& exported, CBaseNode* pMain)
{
    Ids ids;
    std::vector<CBaseNode*> nodes = {pMain};
    // Walks the tree level by level. The vector grows inside the loop, so it goes by index; an
    // iterator would not survive a push_back that moves the storage.
    for (size_t i = 0; i < nodes.size(); ++i) {
        // A node without a page gets "{}", so its id still disappears from the compared text.
        const auto found = exported.GetPageNames().find(nodes[i]->GetObjectId());
        const std::string name =
            found == exported.GetPageNames().end() ? "" : found->second.GetString();
        ids.emplace_back(CHtmlTreeList::NodeId(nodes[i]->GetObjectId()).GetString(),
                         "{" + name + "}");
        for (CBaseNode* pNode : nodes[i]->GetSubNodes())
            nodes.push_back(pNode);
    }
    return ids;
}

std::string GoldenSite::PageForm(std::string page, const Ids& ids)
{
    // The search resumes at the replacement itself, so an id must not be empty nor occur in its
    // own replacement, or the loop would not end.
    for (const auto& [id, name] : ids)
        for (size_t at = page.find(id); at != std::string::npos; at = page.find(id, at))
            page.replace(at, id.size(), name);
    // For example liststyle_7 and liststyle_12 both become liststyle_N.
    page = std::regex_replace(page,
                              std::regex("(linkgroupstyle_|liststyle_|content_area_link_|"
                                         "treestyle|buttongroupstyle_)[0-9]+"),
                              "$1N");
    // The site's cookie and the tree list's pictures have random names: each becomes the
    // order of its first appearance, so the same name must still stand in the same places.
    const std::regex random("nd_cookie_[0-9a-z]{6}|ndfiles/btn_[0-9a-z]{4}\\.gif");
    std::vector<std::string> seen;
    std::string named;
    // This iterator and the matches point into page, so the result is gathered in named and page
    // stays unchanged until the loop is over.
    auto from = page.cbegin();
    for (std::sregex_iterator it(page.begin(), page.end(), random), end; it != end; ++it) {
        const std::string name = it->str();
        // Names a, b, a become {random 0}, {random 1}, {random 0}. Cookies and pictures share one
        // count, and insert returns the new entry, so the index is right in both cases.
        auto found = std::find(seen.begin(), seen.end(), name);
        if (found == seen.end())
            found = seen.insert(seen.end(), name);
        named.append(from, (*it)[0].first);
        named += "{random " + std::to_string(found - seen.begin()) + "}";
        from = (*it)[0].second;
    }
    named.append(from, page.cend());
    page = named;
    // Sorting comes after the replacements; done earlier, the fresh ids could decide the order of
    // the areas.
    const size_t begin = page.find("<map name=\"my_map\">");
    if (begin != std::string::npos) {
        // 19 is the length of the map tag just found.
        const size_t first = begin + 19;
        const size_t end = page.find("</map>", first);
        std::vector<std::string> areas;
        // Cuts the content before each "<area". Searching from at + 1 skips the area the piece
        // starts with, and the minimum stops the last piece at the closing tag, even if a later
        // map has areas too.
        for (size_t at = first; at < end;) {
            const size_t next = std::min(page.find("<area", at + 1), end);
            areas.push_back(page.substr(at, next - at));
            at = next;
        }
        std::sort(areas.begin(), areas.end());
        std::string sorted;
        for (const std::string& area : areas)
            sorted += area;
        page.replace(first, end - first, sorted);
    }
    return page;
}

std::set<std::string> GoldenSite::Pages(const fs::path& folder)
{
    // Subfolders are not searched, and the extension must match in case. The iterator throws on a
    // missing folder, which is why ExpectCopies checks the site beforehand.
    std::set<std::string> pages;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".htm")
            pages.insert(entry.path().filename().string());
    return pages;
}

void GoldenSite::ExpectCopies(const fs::path& site, const std::string& kind, const Ids& ids)
{
    const fs::path golden = Folder(kind);
    if (!fs::is_directory(site)) {
        ADD_FAILURE() << "no site in " << site;
        return;
    }
    // The loop below goes through the golden names alone, so a surplus page in the site is noticed
    // only here.
    EXPECT_EQ(Pages(site), Pages(golden));
    // The copies are given no ids, as they already hold page names in braces; the other steps of
    // PageForm still apply to them.
    for (const std::string& name : Pages(golden))
        EXPECT_EQ(PageForm(GoldenSiteRead(site / name), ids),
                  PageForm(GoldenSiteRead(golden / name), {}))
            << name;
}
