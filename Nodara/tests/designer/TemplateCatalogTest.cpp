// What the template folders offer: categories and templates named per language from their
// "translations.ini", left out per mode, folders without the file, and the template a
// thumbnail stands for.

#include "designer/internal/TemplateCatalog.h"

#include "../AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using nodara::internal::ListTemplateCategories;
using nodara::internal::ListTemplates;
using nodara::internal::TemplateCatalogEntry;

// Reduces the entries to name and path pairs in the order the list gave them, so one comparison
// covers names, paths, count and order at once.
std::vector<std::pair<std::string, std::string>>
CatalogNamesAndPaths(const std::vector<TemplateCatalogEntry>& entries, const std::string& base)
{
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& entry : entries) {
        std::string path = entry.path.GetString();
        // The base is cut off only where the path starts with it. A path outside the base, or one
        // shorter than it, stays whole and then shows up in the failed comparison.
        if (path.compare(0, base.size(), base) == 0)
            path = path.substr(base.size());
        seen.emplace_back(entry.name.GetString(), path);
    }
    return seen;
}

class TemplateCatalogTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        // The trailing slash matters: the tests append folder names directly, and cutting this
        // prefix from a category's path leaves "Business/" rather than "/Business/".
        m_root = (m_dir / "templates").string() + "/";
        WriteFile("templates/translations.ini", "[Business]\r\nNameDE=Geschaeftlich\r\n"
                                                "[Slides]\r\nExcludePravex=1\r\n"
                                                "[Loose]\r\n");
        // Only Harbour gets a thumbnail on disk below. The other sections show that entries come
        // from this file: "Missing" is still listed, with the path "Missing_tn.jpg".
        WriteFile("templates/Business/translations.ini",
                  "[Harbour]\r\nNameDE=Hafen\r\nNameFR=Port\r\n"
                  "[WebOnly]\r\nExcludePravex=1\r\n"
                  "[SlidesOnly]\r\nExcludeHTML=1\r\n"
                  "[Missing]\r\n");
        WriteFile("templates/Business/Harbour_tn.jpg");
        // Loose gets no "translations.ini" of its own, so its templates have to be found from the
        // files in it.
        WriteFile("templates/Loose/Plain_tn.jpg");
        WriteFile("templates/Loose/prev_export_tn.jpg");
        WriteFile("templates/Loose/Plain.tdf");
        WriteFile("templates/Loose/notes.txt");
    }
    std::string m_root;
};

TEST_F(TemplateCatalogTest, CategoriesAreNamedInTheLanguageAndSlidesLeaveOutTheirExclusions)
{
    using Seen = std::vector<std::pair<std::string, std::string>>;
    // Mode 3 drops Slides, whose section has ExcludePravex=1, while modes 0 and 2 keep it although
    // no such folder is made. EN has no name key, so the section name "Business" stands in.
    const struct
    {
        const char* language;
        int nMode;
        Seen expected;
    } cases[] = {
        {"DE", 0, {{"Geschaeftlich", "Business/"}, {"Slides", "Slides/"}, {"Loose", "Loose/"}}},
        {"EN", 2, {{"Business", "Business/"}, {"Slides", "Slides/"}, {"Loose", "Loose/"}}},
        {"", 3, {{"Business", "Business/"}, {"Loose", "Loose/"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " mode " + std::to_string(c.nMode));
        EXPECT_EQ(CatalogNamesAndPaths(ListTemplateCategories(m_root.c_str(), c.language, c.nMode),
                                       m_root),
                  c.expected);
    }
}

TEST_F(TemplateCatalogTest, TemplatesFollowTheFolderFileAndTheModesExclusion)
{
    using Seen = std::vector<std::pair<std::string, std::string>>;
    const std::string folder = m_root + "Business/";
    // Modes 0 and 1 leave out SlidesOnly, which has ExcludeHTML=1, and mode 3 leaves out WebOnly,
    // which has ExcludePravex=1. XY has no name key, so Harbour keeps its section name.
    const struct
    {
        const char* language;
        int nMode;
        Seen expected;
    } cases[] = {
        {"FR",
         0,
         {{"Port", "Harbour_tn.jpg"},
          {"WebOnly", "WebOnly_tn.jpg"},
          {"Missing", "Missing_tn.jpg"}}},
        {"DE",
         1,
         {{"Hafen", "Harbour_tn.jpg"},
          {"WebOnly", "WebOnly_tn.jpg"},
          {"Missing", "Missing_tn.jpg"}}},
        {"XY",
         3,
         {{"Harbour", "Harbour_tn.jpg"},
          {"SlidesOnly", "SlidesOnly_tn.jpg"},
          {"Missing", "Missing_tn.jpg"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " mode " + std::to_string(c.nMode));
        EXPECT_EQ(CatalogNamesAndPaths(ListTemplates(folder.c_str(), c.language, c.nMode), folder),
                  c.expected);
    }
}

TEST_F(TemplateCatalogTest, AFolderWithoutTheFileListsItsThumbnailsButThePreviousExports)
{
    const std::string folder = m_root + "Loose/";
    using Seen = std::vector<std::pair<std::string, std::string>>;
    // Of the four files in Loose one entry remains: "Plain_tn.jpg" loses its suffix to give the
    // name "Plain", while "prev_export_tn.jpg", the template and the text file are passed over.
    EXPECT_EQ(CatalogNamesAndPaths(ListTemplates(folder.c_str(), "DE", 0), folder),
              (Seen{{"Plain", "Plain_tn.jpg"}}));
    // Categories have no fallback to the folder's contents: without the file the list is empty. A
    // folder that does not exist likewise gives an empty list, not an error.
    EXPECT_TRUE(ListTemplateCategories((m_root + "Loose").c_str(), "", 0).empty());
    EXPECT_TRUE(ListTemplates((m_root + "Nowhere/").c_str(), "", 0).empty());
}

TEST(TemplateOfThumbnail, NamesTheTemplateBesideIt)
{
    // The "_tn.jpg" suffix becomes ".tdf" with either kind of slash. A path without that suffix,
    // or with nothing before it, gives an empty result, and the previous export maps to a fixed
    // word instead of a path.
    const std::pair<const char*, const char*> cases[] = {
        {"/t/Business/Harbour_tn.jpg", "/t/Business/Harbour.tdf"},
        {"x\\y_tn.jpg", "x\\y.tdf"},
        {"/u/prev_export_tn.jpg", "PrevUsedTemplate"},
        {"_tn.jpg", ""},
        {"/t/Harbour.jpg", ""},
        {"", ""},
    };
    for (const auto& [thumbnail, expected] : cases) {
        SCOPED_TRACE(thumbnail);
        EXPECT_EQ(std::string(nodara::internal::TemplateOfThumbnail(thumbnail)), expected);
    }
}

TEST_F(TemplateCatalogTest, ATemplateFileIsNamedByItsSectionOrItsFileName)
{
    // "harbour.TDF" finds the section [Harbour] despite the different case. "Other" has no section
    // and Loose has no file, so both take the file name without its extension.
    const std::pair<std::string, const char*> cases[] = {
        {m_root + "Business/harbour.TDF", "Hafen"},
        {m_root + "Business/Other.tdf", "Other"},
        {m_root + "Loose/Plain.tdf", "Plain"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(std::string(nodara::internal::TemplateDisplayName(path.c_str(), "DE")), expected);
    }
}

} // namespace
