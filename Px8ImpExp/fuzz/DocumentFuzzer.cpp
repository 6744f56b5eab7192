/*
 * Feeds each fuzz input to the document loader as a file and, if it opens, walks what it holds.
 * WriteFuzzInputFile turns the input into a path, a new CPx8Document opens it with a CPOM built on
 * the shared factory, and the walk loads pages, their masters and their layout objects. Results
 * the walk doesn't need are dropped, as the calls themselves are the test.
 */
#include "FuzzInputFile.h"

#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/PersistentListIterator.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>

namespace {

// Adds nothing to CLayoutObject but the type name Rectangle, so a plain layout object can be
// registered below.
class CDocumentFuzzerBox : public CLayoutObject
{
public:
    static const char* _GetType() { return "Rectangle"; }
};

// The id the corpus documents store themselves under.
constexpr GUID kDocumentFuzzerId = {
    0x5A1D0C00, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

CPx8Factory& DocumentFuzzerFactory()
{
    // Built on the first input and kept for the life of the process, so later inputs skip the
    // registration.
    static CPx8Factory* pFactory = [] {
        auto* p = new CPx8Factory;
        p->RegisterPlainFactoryClass<CPage>(GUID{});
        p->RegisterPlainFactoryClass<CPageNode>(GUID{});
        p->RegisterPlainFactoryClass<CPageList>(GUID{});
        p->RegisterPlainFactoryClass<CPageManager>(GUID{});
        p->RegisterFactoryClass<CPageGroup>("PageGroup");
        p->RegisterPlainFactoryClass<CReference>(GUID{});
        p->RegisterPlainFactoryClass<CPageReference>(GUID{});
        p->RegisterComFactoryClass<CLayoutObjectList>(GUID{});
        p->RegisterComFactoryClass<CDocumentFuzzerBox>(GUID{});
        return p;
    }();
    return *pFactory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInputFile(data, size);
    auto* pDocument = new CPx8Document;
    pDocument->Initialize(new CPOM(&DocumentFuzzerFactory()), "Px8Document", kDocumentFuzzerId);
    if (pDocument->Open(path.c_str(), 1)) {
        CPageManager& pages = pDocument->GetPageManager();
        pages.GetPageCount();
        pages.GetChildren(ID_NULL_OBJECT);
        // Every page in tree order, each loaded with its objects walked.
        GUID id = pages.GetFirstPage(ID_NULL_OBJECT);
        // A damaged tree may loop back on itself, so the walk stops after 200 pages; a zero id
        // ends it earlier.
        for (int n = 0; n < 200 && !IsEqualGUID(id, GUID{}); ++n) {
            if (CPage* pPage = pages.LoadPage(id)) {
                pPage->GetMasterPage();
                pPage->GetTopMasterPage();
                CLayoutObjectList* pList = pPage->GetObjectList();
                // A page without a list is walked as an empty one, from a null head.
                for (CPersistentListIterator<CLayoutObject> it(pList ? pList->GetHead() : nullptr);
                     it; ++it)
                    if (it.Current())
                        it->GetNotesWithoutTags();
                // Released only after the walk, as the list came from the page.
                pages.ReleasePage(pPage);
            }
            const GUID child = pages.GetFirstPage(id);
            // Children come before the next page, and the walk goes on by id, so a page that
            // failed to load doesn't stop it.
            id = IsEqualGUID(child, GUID{}) ? pages.GetNextPage(id) : child;
        }
        pDocument->GetPageGroup("Contents");
    }
    // Runs whether or not the document opened, so each input cleans up its own.
    pDocument->Delete();
    return 0;
}
