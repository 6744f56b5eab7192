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

// A damaged map can show one view in two entries: whichever goes first deletes the view, and
// the other must then neither delete it again nor tell it anything.
TEST_F(DamagedMapTest, TwoItemsShowingOneViewDeleteItOnce)
{
    for (const bool bLastShownFirst : {false, true}) {
        SCOPED_TRACE(bLastShownFirst ? "the entry that showed it last goes first"
                                     : "the entry that showed it first goes first");
        CTestMapDocument document(&m_factory);
        auto* pFirst = document.CreateTypedObject<CItemObject>("CItemObject");
        auto* pLast = document.CreateTypedObject<CItemObject>("CItemObject");
        auto* pView = document.CreateTypedObject<CBranchView>("CBranchView");
        const GUID viewId = pView->GetObjectId();
        pFirst->SetObject(pView);
        pLast->SetObject(pView);
        CItemObject* pGoesFirst = bLastShownFirst ? pLast : pFirst;
        CItemObject* pGoesNext = bLastShownFirst ? pFirst : pLast;
        pGoesFirst->DeleteAllChildren();
        EXPECT_EQ(document.GetObjectA(viewId), nullptr);
        pGoesNext->DeleteAllChildren();
        EXPECT_EQ(pGoesNext->GetObjectA(), nullptr);
        pGoesFirst->Delete();
        pGoesNext->Delete();
    }
}

// An entry that lets its view go (or is gone itself) leaves nothing in the view that names it.
TEST_F(DamagedMapTest, AViewOutlivesTheEntriesThatShowedIt)
{
    CTestMapDocument document(&m_factory);
    auto* pView = document.CreateTypedObject<CBranchView>("CBranchView");
    const GUID viewId = pView->GetObjectId();
    auto* pLetsGo = document.CreateTypedObject<CItemObject>("CItemObject");
    pLetsGo->SetObject(pView);
    pLetsGo->SetObject(nullptr);
    auto* pGoes = document.CreateTypedObject<CItemObject>("CItemObject");
    pGoes->SetObject(pView);
    pGoes->RemoveChild(pView);
    pGoes->Delete();
    pLetsGo->Delete();
    ASSERT_EQ(document.GetObjectA(viewId), pView);
    pView->Delete(); // would tell a freed entry (the sanitizers see it)
    EXPECT_EQ(document.GetObjectA(viewId), nullptr);
}

} // namespace
