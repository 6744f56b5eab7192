// A template file read through the XML object store into the page definitions, laid out,
// copied and written again, as a template chosen by the user is.
#include <NdBase/FileHandle.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Registers the page definition classes, with CFileHandle as the file handle class, so that the
// table can make objects from the type names in the input.
class CTemplateFuzzFactory : public CFactory
{
public:
    CTemplateFuzzFactory() { RegisterPageDefinitionClasses<CFileHandle>(*this); }
};

// Fills the lists and groups first, because the layout after it works on the items made here; then
// reads positions, saves, and clones the root.
void ExerciseTemplate(CPOM& table, CPageDefinitionGenerator* pRoot)
{
    CPageDef* pPage = pRoot->GetPage();
    if (!pPage)
        return;
    CStringTree tree("root");
    tree.AddChild("A")->AddChild("A1");
    tree.AddChild("B");
    for (CBarDef* pBar : {pPage->GetTopBar(), pPage->GetLeftBar()}) {
        // The test of pBar sits in the loop condition, so a page without that bar is passed over.
        for (int n = 0; pBar && n < pBar->GetChildItemCount(); ++n) {
            CPageItemDef* pItem = pBar->GetChildItem(n);
            if (auto* pLevels = dynamic_cast<CLevelListDef*>(pItem))
                pLevels->SetTreeStrings(tree);
            if (auto* pTree = dynamic_cast<CTreeListDef*>(pItem))
                pTree->SetTreeStrings(tree);
            if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pItem))
                pGroup->CreateNewChildItem(ID_NULL_OBJECT, "Topic");
        }
    }
    pPage->AutoPositionChildItems();
    for (CPageItemDef* pItem : {static_cast<CPageItemDef*>(pRoot->GetTopBar()),
                                static_cast<CPageItemDef*>(pRoot->GetLeftBar()),
                                static_cast<CPageItemDef*>(pRoot->GetContentArea())}) {
        if (pItem) {
            (void)pItem->GetGlobalPositionRect();
            (void)pItem->GetImageRootFolder();
        }
    }
    // A second manager over the same table, so writing does not touch the streams that were read.
    CXMLStorageManager writer(&table);
    if (pRoot->Save(writer.CreateStorage(pRoot), true)) {
        void* pData = nullptr;
        LONG nLength = 0;
        // On success the buffer belongs to the caller and is released with free.
        if (writer.Save(pData, nLength))
            std::free(pData);
    }
    // The clone is a separate object in need of its own Delete.
    if (CPersistentObject* pCopy = pRoot->CloneObject(nullptr))
        pCopy->Delete();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CTemplateFuzzFactory factory;
    // The table keeps using the factory, so the factory is declared first and destroyed last.
    CPOM table(&factory);
    {
        CXMLStorageManager manager(&table);
        // Input that does not load ends the run with 0, like a complete run.
        if (!manager.Load(pData, static_cast<LONG>(nSize), false))
            return 0;
        CPersistentObjectList roots;
        if (manager.GetObjectsByType("CPageDefinitionGenerator", roots) && !roots.empty()) {
            if (auto* pRoot = dynamic_cast<CPageDefinitionGenerator*>(roots.front()))
                ExerciseTemplate(table, pRoot);
        }
    }
    return 0;
}
