#include "DocumentTestMap.h"

#include <NdBase/BranchView.h>
#include <NdBase/ItemObject.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using documenttest::CTestMapDocument;

std::vector<BYTE> ReadData(const char* pszName)
{
    std::ifstream file(std::string(NDBASE_TEST_DATA) + "/" + pszName, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), {});
}

class DamagedMapTest : public ::testing::Test
{
protected:
    DamagedMapTest() { documenttest::RegisterMapClasses(m_factory); }

    CFactory m_factory;
};

// Damaged maps the fuzzer found: each loads what it can and the document closes cleanly
// (under the sanitizers, a stale pointer followed on the way fails the test).
TEST_F(DamagedMapTest, DamagedMapsLoadAndCloseWithoutFollowingStalePointers)
{
    for (const char* pszName :
         {"item-names-a-view-owned-elsewhere.bin", "view-owned-by-a-deleted-node.bin",
          // The root goes first; a sub node's removal then asks the unlisted node for its top.
          "node-names-a-root-that-does-not-list-it.bin"}) {
        SCOPED_TRACE(pszName);
        const std::vector<BYTE> data = ReadData(pszName);
        ASSERT_FALSE(data.empty());
        auto pDocument = std::make_unique<CTestMapDocument>(&m_factory);
        CBinStorageManager manager(pDocument.get());
        // A damaged map loads partly, at best.
        (void)manager.Load(data.data(), static_cast<LONG>(data.size()), false);
        pDocument.reset();
    }
}

// The same fault built by hand: the file names no owner for the view an item shows, so the
// table deletes the view on its own; the item must then not delete it a second time.
TEST_F(DamagedMapTest, AnItemForgetsAViewDeletedBeforeIt)
{
    CTestMapDocument document(&m_factory);
    auto* pItem = document.CreateTypedObject<CItemObject>("CItemObject");
    auto* pView = document.CreateTypedObject<CBranchView>("CBranchView");
    pItem->SetObject(pView);
    const GUID viewId = pView->GetObjectId();
    pView->Delete();
    ASSERT_EQ(document.GetObjectA(viewId), nullptr);
    pItem->DeleteAllChildren();
    EXPECT_EQ(pItem->GetObjectA(), nullptr);
}

} // namespace
