/*
 * Exercises the importer's additions on a document built from the stock mind map, whose root
 * starts with one subnode. Topics are added first, and the nodes returned then serve as parents
 * for a subtopic, a note and a sound. Each addition is checked in the map itself as well as
 * through the returned pointer. The document's mutex must be free afterwards, and calls without a
 * target or document must return null or zero and leave the map as it was.
 */
#include "exchange/ImportBase.h"

#include "../document/TestMap.h"
#include "stock/StockMaps.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TextNote.h>

#include <windows.h>

#include <gtest/gtest.h>

namespace doctest {
namespace {

class ImportBaseTest : public DocumentTest
{
protected:
    ImportBaseTest()
        : m_pDocument(NewDocument())
        , m_importer(m_pDocument.get())
    {
        // What File New makes from the stock template: its style's layout files new nodes.
        EXPECT_TRUE(
            stockmaps::BuildMindMap(*m_pDocument, "Central Topic", IDocumentView::VIEW_MAP));
        m_pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    }

    // Declared before the importer, which receives its pointer in the constructor and so must also
    // be destroyed first.
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CImportBase m_importer;
    CDocumentNode* m_pRoot = nullptr;
};

TEST_F(ImportBaseTest, AdditionsLandInTheMapAndLeaveTheMutexFree)
{
    CNode* pMain = m_importer.AddNode("Harbour", nullptr);
    ASSERT_NE(pMain, nullptr);
    // One subnode comes from the stock map and one from the import; a null parent means the root.
    ASSERT_EQ(m_pRoot->GetSubNodes().size(), 2U);
    EXPECT_EQ(m_pRoot->GetSubNodes().back(), pMain);
    EXPECT_EQ(std::string(pMain->GetName()), "Harbour");
    CNode* pSub = m_importer.AddNode("Quay", pMain);
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->GetParentNode(), pMain);
    EXPECT_EQ(pMain->GetSubNodes().size(), 1U); // filed once, by the layout or by us

    // The note sits at the offset asked for, whatever rectangle it was made with.
    CTextNote* pNote = m_importer.AddTextNote(pSub, "low tide", 30, -40, 220, 90);
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(pSub->GetTextNote(), pNote);
    EXPECT_EQ(std::string(pNote->GetText()), "low tide");
    EXPECT_EQ(pNote->GetOffsetPoint().X, 30);
    EXPECT_EQ(pNote->GetOffsetPoint().Y, -40);
    EXPECT_EQ(pNote->GetSize().Width, 220);
    EXPECT_EQ(pNote->GetSize().Height, 90);

    CObjectRes* pSound = m_importer.AddSound(pMain, "/sounds/gull.wav", "gull");
    ASSERT_NE(pSound, nullptr);
    EXPECT_EQ(std::string(pSound->GetText()), "gull");
    // The stored path may differ from the one given, so just the file name is looked for.
    EXPECT_NE(std::string(pSound->GetPath()).find("gull.wav"), std::string::npos);
    EXPECT_EQ(pMain->GetResourceList().size(), 1U);

    // Every addition released the mutex it took.
    EXPECT_EQ(WaitForSingleObject(m_pDocument->GetMutex(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    // Gives back what the successful wait above has just taken.
    ReleaseMutex(m_pDocument->GetMutex());
}

TEST_F(ImportBaseTest, MissingTargetsChangeNothing)
{
    EXPECT_EQ(m_importer.AddTextNote(nullptr, "x", 0, 0, 1, 1), nullptr);
    EXPECT_EQ(m_importer.PlaceObject(nullptr, "/a.png", 10, 10), 0);
    EXPECT_EQ(m_importer.AddSound(nullptr, "/a.wav", "a"), nullptr);
    CImportBase orphan(nullptr);
    EXPECT_EQ(orphan.AddNode("x", nullptr), nullptr);
    EXPECT_EQ(orphan.AddFloatingImage(nullptr, "/a.png", 0, 0, 1, 1), nullptr);
    // Still the stock map's single subnode.
    EXPECT_EQ(m_pRoot->GetSubNodes().size(), 1U);
}

} // namespace
} // namespace doctest
