/*
 * Builds the sample template that the tests share and turns object trees into bytes and back.
 * Saving has two stages: the root's deep save fills a storage manager with records, then the
 * manager writes them out as one block. Loading goes the other way, from bytes through a manager
 * into a table. The two text helpers work on the XML with regular expressions, without a parser,
 * and rely on how the XML manager writes attributes.
 */
#include "PagedefsTestSupport.h"

#include <Vault/BinStorageManager.h>
#include <Vault/XMLStorageManager.h>

#include <cstdlib>
#include <regex>

namespace pagedefs_test {

// Tests count on the order of the children built here: the top bar holds two links and then the
// tree list, the left bar the group and then the level list. Adding or moving an item changes
// those counts and indexes.
CPageDefinitionGenerator* PagedefsFixture::MakeTemplate(CPOM& table)
{
    auto* pRoot = table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    CPageDef* pPage = pRoot->CreateNewPageDef();
    pPage->SetWidth(800);
    pPage->SetHeight(600);
    // The ampersand and angle brackets have to be escaped in XML, so a round trip covers that as
    // well.
    pPage->SetSiteDescriptionMetaData("A plan & its <parts>");
    pPage->SetSiteKeywordsMetaData("plan; launch");
    pPage->SetImageRootFolder("/srv/templates/blue/img");

    CBarDef* pTop = pPage->CreateNewTopBarDef();
    CRect topRect(0, 0, 100, 60);
    pTop->SetPositionRect(topRect);
    pTop->SetBackgroundColor(0x336699);
    pTop->SetBackgroundImage("/srv/templates/blue/top.png");
    for (const char* pszText : {"Home", "Site map"}) {
        auto* pLink = table.CreateTypedObject<CLinkDef>("CLinkDef");
        pLink->SetText(pszText, 1);
        pLink->SetHoveredTextColor(0xFF0000);
        pTop->AddChildItem(pLink);
    }

    CBarDef* pLeft = pPage->CreateNewLeftBarDef();
    CRect leftRect(0, 0, 180, 300);
    pLeft->SetPositionRect(leftRect);
    auto* pGroup = table.CreateTypedObject<CPageItemGroupDef>("CPageItemGroupDef");
    CRect groupRect(5, 5, 175, 5);
    pGroup->SetPositionRect(groupRect);
    pGroup->SetChildPosProperties(4, 3, 40, 160, 10, 30, ITEMALIGN_CENTER);
    auto* pButton = table.CreateTypedObject<CButtonDef>("CButtonDef");
    pButton->SetDefaultImagePath("/srv/buttons/n.png");
    pButton->SetHoveredImagePath("/srv/buttons/h.png");
    pGroup->SetChildItemDefinitionObject(pButton);
    // CreateNewChildItem gets just an id and a text, so the button definition has to be set before
    // it.
    pGroup->CreateNewChildItem(CPOM::CreateObjectId(), "Goals");
    pGroup->CreateNewChildItem(CPOM::CreateObjectId(), "Risks");
    pLeft->AddChildItem(pGroup);
    auto* pLevels = table.CreateTypedObject<CLevelListDef>("CLevelListDef");
    pLevels->SetFontFace("Liberation Sans");
    CStringTree tree("root");
    tree.AddChild("A")->AddChild("A1");
    tree.AddChild("B");
    pLevels->SetTreeStrings(tree);
    pLeft->AddChildItem(pLevels);

    CContentAreaDef* pArea = pPage->CreateNewContentAreaDef();
    pArea->SetShowWhereAmILocator(1);
    pArea->SetWhereAmILocatorSeperatorText(" > ");
    pArea->GetLinkDefinitionObject()->SetTextColor(0x0000FF);

    auto* pTree = table.CreateTypedObject<CTreeListDef>("CTreeListDef");
    pTree->SetIconFile("/srv/icons/leaf.png");
    pTree->SetTreeStrings(tree);
    pTop->AddChildItem(pTree);
    pPage->AutoPositionChildItems();
    return pRoot;
}

namespace {

std::unique_ptr<CStorageManager> MakeManager(CPOM& table, const char* pszKind)
{
    // Comparing as std::string compares the text, where two char pointers would compare addresses.
    // Whatever is not "xml" gets the binary manager, a misspelt kind included.
    if (std::string(pszKind) == "xml")
        return std::make_unique<CXMLStorageManager>(&table);
    return std::make_unique<CBinStorageManager>(&table);
}

} // namespace

std::string PagedefsFixture::SaveTree(CPOM& table, CPersistentObject* pRoot, const char* pszKind)
{
    auto pManager = MakeManager(table, pszKind);
    if (!pRoot->Save(pManager->CreateStorage(pRoot), true))
        return std::string();
    void* pData = nullptr;
    LONG nLength = 0;
    if (!pManager->Save(pData, nLength))
        return std::string();
    // The bytes are copied by length, since binary data may contain zeros, and the manager's block
    // is then released here with std::free.
    std::string bytes(static_cast<const char*>(pData), static_cast<size_t>(nLength));
    std::free(pData);
    return bytes;
}

std::unique_ptr<CStorageManager> PagedefsFixture::LoadTree(CPOM& table, const std::string& bytes,
                                                           const char* pszKind, bool bRemap)
{
    auto pManager = MakeManager(table, pszKind);
    if (!pManager->Load(bytes.data(), static_cast<LONG>(bytes.size()), bRemap))
        return nullptr;
    // Loaded objects stay in the table, so a caller may drop the manager at once.
    return pManager;
}

std::vector<std::string> PagedefsFixture::AttributeNames(const std::string& xml,
                                                         const char* pszElement)
{
    std::vector<std::string> names;
    // The blank after the name keeps a search for CPageDef from stopping at
    // CPageDefinitionGenerator.
    const size_t nStart = xml.find(std::string("<") + pszElement + " ");
    if (nStart == std::string::npos)
        return names;
    // The element is taken to end at the first '>', which holds as long as that character is
    // escaped inside values.
    const std::string element = xml.substr(nStart, xml.find('>', nStart) - nStart);
    static const std::regex attribute(R"(([A-Za-z_0-9]+)=")");
    for (auto it = std::sregex_iterator(element.begin(), element.end(), attribute);
         it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

std::string PagedefsFixture::WithoutAttribute(std::string xml, const char* pszName)
{
    // The leading blank stops a match at the tail of a longer name and is removed with the
    // attribute.
    const std::regex attribute(std::string(" ") + pszName + R"(="[^"]*")");
    return std::regex_replace(xml, attribute, "");
}

} // namespace pagedefs_test
