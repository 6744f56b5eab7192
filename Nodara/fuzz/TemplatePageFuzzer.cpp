// A template file read through the XML object store into the web export's page classes, its
// bars filled with links and outlines, laid out and written as a page.
#include "web/HtmlBar.h"
#include "web/HtmlButton.h"
#include "web/HtmlContentArea.h"
#include "web/HtmlExport.h"
#include "web/HtmlLevelList.h"
#include "web/HtmlLink.h"
#include "web/HtmlPage.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlPageItem.h"
#include "web/HtmlPageItemGroup.h"
#include "web/HtmlText.h"
#include "web/HtmlTreeList.h"

#include <NdBase/FileHandle.h>
#include <Pagedefs/StringTree.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <cstddef>
#include <cstdint>

namespace {

// Maps the class names stored in a template to the web export's own classes, so a stored
// "CPageDef" is built as a CHtmlPage. That is what lets WriteTemplatePage cast the loaded page to
// CHtmlPage and write it.
class CTemplatePageFuzzFactory : public CFactory
{
public:
    CTemplatePageFuzzFactory()
    {
        RegisterFactoryClass<CHtmlPageItem>("CPageItemDef");
        RegisterFactoryClass<CHtmlText>("CTextDef");
        RegisterFactoryClass<CHtmlLink>("CLinkDef");
        RegisterFactoryClass<CHtmlPageItemGroup>("CPageItemGroupDef");
        RegisterFactoryClass<CHtmlLevelList>("CLevelListDef");
        RegisterFactoryClass<CHtmlTreeList>("CTreeListDef");
        RegisterFactoryClass<CHtmlBar>("CBarDef");
        RegisterFactoryClass<CHtmlButton>("CButtonDef");
        RegisterFactoryClass<CFileHandle>("CFileHandle");
        RegisterFactoryClass<CHtmlContentArea>("CContentAreaDef");
        RegisterFactoryClass<CHtmlPageGenerator>("CPageDefinitionGenerator");
        RegisterFactoryClass<CHtmlPage>("CPageDef");
    }
};

void WriteTemplatePage(CHtmlExport& htmlExport, CPageDefinitionGenerator* pRoot)
{
    auto* pPage = dynamic_cast<CHtmlPage*>(pRoot->GetPage());
    // Covers both a root without a page and a page of another class, since dynamic_cast gives null
    // for either.
    if (!pPage)
        return;
    htmlExport.SetPageDefinitionGenerator(pRoot);
    CStringTree tree;
    GUID id{};
    CStringTree* pTop = tree.AddChild("Top & <b>", id);
    id.Data1 = 1;
    pTop->AddChild("A", id)->AddChild("A 1", GUID{0, 0, 0, {2}});
    pTop->AddChild("B", GUID{3, 0, 0, {}});
    for (CBarDef* pBar : {pPage->GetTopBar(), pPage->GetLeftBar()}) {
        // A missing bar is skipped by the test of pBar in the loop condition.
        for (int n = 0; pBar && n < pBar->GetChildItemCount(); ++n) {
            CPageItemDef* pItem = pBar->GetChildItem(n);
            // The three casts are separate ifs, so an item that passes more than one of them gets
            // each treatment.
            if (auto* pLevels = dynamic_cast<CLevelListDef*>(pItem))
                pLevels->SetTreeStrings(tree);
            if (auto* pTree = dynamic_cast<CTreeListDef*>(pItem))
                pTree->SetTreeStrings(tree);
            // The id still has Data1 = 1 here, the same one given to branch "A" above.
            if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pItem))
                pGroup->CreateNewChildItem(id, "Topic");
        }
    }
    pPage->AutoPositionChildItems();
    pPage->SetTitle("Fuzz");
    (void)pPage->GetHtml(&htmlExport);
    pPage->ClearGeneratedItems();
    // The export outlives this run's table and root, so it must not keep a pointer to them.
    htmlExport.SetPageDefinitionGenerator(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // One export serves all runs of the process, so what a run leaves in it has to be reset by
    // hand: the generator in WriteTemplatePage, the names at the end.
    static CHtmlExport* s_pExport = new CHtmlExport;
    CTemplatePageFuzzFactory factory;
    CPOM table(&factory);
    {
        // The inner block ends the manager before the table it was given, and the table before the
        // factory.
        CXMLStorageManager manager(&table);
        if (!manager.Load(pData, static_cast<LONG>(nSize), false))
            return 0;
        CPersistentObjectList roots;
        if (manager.GetObjectsByType("CPageDefinitionGenerator", roots) && !roots.empty())
            if (auto* pRoot = dynamic_cast<CPageDefinitionGenerator*>(roots.front()))
                WriteTemplatePage(*s_pExport, pRoot);
    }
    s_pExport->ResetNames();
    return 0;
}
