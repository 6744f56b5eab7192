// Damaged presentations of the record form, opened into a new document and walked.

#include "FuzzInputFile.h"

#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PersistentListIterator.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>

namespace {

// The id the corpus documents store themselves under.
constexpr GUID kRecordDocumentFuzzerId = {
    0x5A1D0C00, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

CPx8Factory& RecordDocumentFuzzerFactory()
{
    static CPx8Factory* pFactory = [] {
        auto* p = new CPx8Factory;
        InitializeFactory(*p);
        return p;
    }();
    return *pFactory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteFuzzInputFile(data, size);
    auto* pDocument = new CPx8Document;
    pDocument->Initialize(new CPOM(&RecordDocumentFuzzerFactory()), "Px8Document",
                          kRecordDocumentFuzzerId);
    // Without a file of its own the document keeps the pages it reads loaded.
    pDocument->OpenM7(path.c_str(), 0, nullptr);
    CPageManager& pages = pDocument->GetPageManager();
    GUID id = pages.GetFirstPage(ID_NULL_OBJECT);
    for (int n = 0; n < 200 && !IsEqualGUID(id, GUID{}); ++n) {
        if (CPage* pPage = pages.LoadPage(id)) {
            CLayoutObjectList* pList = pPage->GetObjectList();
            for (CPersistentListIterator<CLayoutObject> it(pList ? pList->GetHead() : nullptr); it;
                 ++it)
                if (it.Current())
                    it->GetNotesWithoutTags();
            pages.ReleasePage(pPage);
        }
        const GUID child = pages.GetFirstPage(id);
        id = IsEqualGUID(child, GUID{}) ? pages.GetNextPage(id) : child;
    }
    pDocument->Delete();
    return 0;
}
