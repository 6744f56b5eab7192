#pragma once

// The engine run's golden sites, for the tests that write the same site another way (the quick
// export, the wizard): the template they were written with, a thumbnail for it, and the form in
// which a written site is compared with them.

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CBaseNode;
class CHtmlExport;

/// The golden copies of `NODARA_TEST_DATA/web/golden` and their comparison.
class GoldenSite
{
public:
    using Ids = std::vector<std::pair<std::string, std::string>>;

    /// The kinds of golden site, each a folder of copies: "level-list", "tree-list".
    static const std::vector<std::string>& Kinds();
    /// The folder of a kind's copies.
    static std::filesystem::path Folder(const std::string& kind);
    /// The golden map, saved once from the map the copies were written from.
    static std::filesystem::path MapFile();

    /// The golden copies' template as a template file: a top bar with a title and links (Home,
    /// Site Map), a left bar with a level or a tree list, a content area with the button style
    /// given, if any.
    static void WriteTemplate(const std::filesystem::path& file, bool bTreeList,
                              const char* pszButtonStyle = nullptr);
    /// A thumbnail of that template, as the template page lists it: its bars on a white page.
    static bool WriteThumbnail(const std::filesystem::path& file, bool bTreeList);

    /// The ids of the nodes from `pMain` down as pages carry them, each with the name of its
    /// page in `exported` in braces.
    static Ids PageIds(const CHtmlExport& exported, CBaseNode* pMain);
    /// A page as the golden copies hold it: the ids the map makes afresh written as the names of
    /// their pages, style numbers as N, image-map areas in sorted order, random names numbered.
    static std::string PageForm(std::string page, const Ids& ids);
    /// The ".htm" pages of a folder.
    static std::set<std::string> Pages(const std::filesystem::path& folder);
    /// Expects `site` to hold the golden copies of `kind`: the same pages, each equal to its
    /// copy in the form above.
    static void ExpectCopies(const std::filesystem::path& site, const std::string& kind,
                             const Ids& ids);
};
