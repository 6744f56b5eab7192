#include "DocumentTestMap.h"

#include <NdBase/ColorList.h>
#include <NdBase/Node.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/Repository.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using documenttest::CTempFolder;
using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;
using Bytes = std::vector<BYTE>;

/// The binary object stream of everything the document reaches: two maps whose streams are
/// equal hold the same objects with the same properties.
Bytes Stream(CTestMapDocument& document)
{
    CBinStorageManager manager(&document);
    EXPECT_TRUE(document.Save(manager.CreateStorage(&document), true));
    CDataBlock block;
    EXPECT_TRUE(manager.Save(block));
    const BYTE* pData = static_cast<const BYTE*>(block.GetData());
    return Bytes(pData, pData + block.GetSize());
}

/// Saves as the program does: the stream as the section "NodaraData" of a container under the
/// password, written to the file.
bool SaveMap(CTestMapDocument& document, const std::string& path, const char* pszPassword)
{
    CBinStorageManager manager(&document);
    if (!document.Save(manager.CreateStorage(&document), true))
        return false;
    CDataBlock block;
    if (!manager.Save(block))
        return false;
    CRepository repository;
    repository.SetPassword(pszPassword);
    repository.SetCompression(1);
    repository.SaveSection(block, "NodaraData");
    return repository.SaveToFile(path.c_str()) == 1;
}

CRepository::Status OpenMap(CTestMapDocument& document, const std::string& path,
                            const char* pszPassword)
{
    CRepository repository;
    repository.SetPassword(pszPassword);
    const CRepository::Status status = repository.Load(path.c_str());
    if (status != CRepository::LOADED)
        return status;
    CDataBlock block;
    if (!repository.LoadSection(block, "NodaraData"))
        return CRepository::DAMAGED;
    CBinStorageManager manager(&document);
    return manager.Load(block, false) ? CRepository::LOADED : CRepository::DAMAGED;
}

class MapRoundTripTest : public ::testing::Test
{
protected:
    MapRoundTripTest() { documenttest::RegisterMapClasses(m_factory); }

    /// A document node with its colours and three levels of topics.
    void BuildMap(CTestMapDocument& document)
    {
        auto* pRoot = document.CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        ASSERT_NE(pRoot, nullptr);
        document.SetDocumentNode(pRoot);
        pRoot->InitColors(document.CreateTypedObject<CColorList>("CColorList"));
        pRoot->SetHorizontalGap(60);
        pRoot->WordWrapText(true);
        document.CreateResource("Anna", RT_HUMAN);
        for (int nMain = 0; nMain < 3; ++nMain) {
            CBaseNode* pMain = pRoot->CreateNode(pRoot);
            ASSERT_NE(pMain, nullptr);
            pRoot->InsertBack(pMain);
            for (int nSub = 0; nSub < 2; ++nSub) {
                CBaseNode* pSub = pRoot->CreateNode(pMain);
                ASSERT_NE(pSub, nullptr);
                pMain->InsertBack(pSub);
                pSub->SetPriority(100 * nSub + nMain);
            }
        }
    }

    CFactory m_factory;
    CTempFolder m_folder;
};

TEST_F(MapRoundTripTest, AMapSavedWithAPasswordLoadsBackEqual)
{
    CTestMapDocument original(&m_factory);
    BuildMap(original);
    const std::string path = m_folder.Path() + "/map.ndp";
    ASSERT_TRUE(SaveMap(original, path, "secret"));

    CTestMapDocument loaded(&m_factory);
    ASSERT_EQ(OpenMap(loaded, path, "secret"), CRepository::LOADED);
    auto* pRoot = dynamic_cast<CTestDocumentNode*>(loaded.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(pRoot->GetSubNodes().size(), 3u);
    EXPECT_EQ(pRoot->GetSubNodes().front()->GetSubNodes().size(), 2u);
    EXPECT_EQ(pRoot->GetHorizontalGap(), 60);
    EXPECT_EQ(pRoot->GetSubNodes().back()->GetSubNodes().back()->GetPriority(), 102);
    // Loading gives objects without a drawing layer layer 3; apart from that, every property
    // of every object must be what was saved.
    CPersistentObjectList objects;
    original.GetAllObjects(objects);
    for (CPersistentObject* pObject : objects) {
        auto* pDisplayable = dynamic_cast<CDisplayableObject*>(pObject);
        if (pDisplayable && pDisplayable->GetDrawingLayer() == 0)
            pDisplayable->SetDrawingLayer(3);
    }
    EXPECT_EQ(Stream(loaded), Stream(original));
}

TEST_F(MapRoundTripTest, AWrongPasswordLoadsNothing)
{
    CTestMapDocument original(&m_factory);
    BuildMap(original);
    const std::string path = m_folder.Path() + "/map.ndp";
    ASSERT_TRUE(SaveMap(original, path, "secret"));

    CTestMapDocument loaded(&m_factory);
    EXPECT_EQ(OpenMap(loaded, path, "Secret"), CRepository::WRONG_PASSWORD);
    EXPECT_EQ(OpenMap(loaded, path, nullptr), CRepository::WRONG_PASSWORD);
    EXPECT_EQ(loaded.GetDocumentNode(), nullptr);
    EXPECT_EQ(loaded.Size(), 1); // the document alone
}

} // namespace
