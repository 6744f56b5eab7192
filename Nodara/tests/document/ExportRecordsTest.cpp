/*
 * Checks the XML form of three persistent record types by saving single objects to text and
 * loading attribute strings into new objects. Saved objects live in the fixture's own table, while
 * each load gets a fresh one, so a loaded copy can carry the same id as the saved object without
 * clashing. The row test feeds its saved text back into a load; the other tests check each
 * direction with data of its own.
 */
#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "document/MindMapCreator.h"
#include "document/TransferNode.h"

#include <Vault/DataBlock.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The text below spells this value: the first three numbers are padded to 8, 4 and 4 hex digits,
// and the eight bytes follow as two and six. Change both together, because Loaded() writes the
// text and then looks the object up by the GUID.
const GUID kId = {0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}};
const char* const kIdText = "{00000011-0022-0033-0102-030405060708}";

class ExportRecordsTest : public ::testing::Test
{
protected:
    /// The XML text of `pObject` saved alone.
    std::string Saved(CPersistentObject* pObject)
    {
        CXMLStorageManager manager(&m_table);
        EXPECT_TRUE(pObject->Save(manager.CreateStorage(pObject), true));
        CDataBlock block;
        EXPECT_TRUE(manager.Save(block));
        return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize());
    }

    /// The object of `type` that the XML attributes `attributes` load into a fresh table.
    template <class T> T* Loaded(const char* type, const std::string& attributes)
    {
        const std::string text = std::string("<Document><") + type + " OId=\"" + kIdText + "\" "
                                 + attributes + "/></Document>";
        // The fixture keeps the table because the returned pointer refers to an object found in
        // it. The tables sit behind unique_ptr, so a later load that grows the vector does not
        // move them.
        CPOM& table = *m_loaded.emplace_back(std::make_unique<CPOM>(&m_creator));
        CXMLStorageManager manager(&table);
        EXPECT_TRUE(manager.Load(text.data(), static_cast<LONG>(text.size()), false));
        // The result is null when the object found is not a T, so callers assert it before use.
        return dynamic_cast<T*>(table.GetObjectA(kId));
    }

    // Declared before the tables that are given its address: members are destroyed in reverse
    // order, so the creator outlives them.
    CMindMapCreator m_creator;
    CPOM m_table{&m_creator};
    std::vector<std::unique_ptr<CPOM>> m_loaded; // one table per load
};

TEST_F(ExportRecordsTest, ANewPlacementEntryStoresItsDefaults)
{
    auto* pEntry = m_table.CreateTypedObject<CExportObjectStruct>("CExportObjectStruct", kId);
    const std::string text = Saved(pEntry);
    // The match pins attribute order and spacing as well as values. It ends after the first group
    // of the null reference, and the included flag is stored as -1 for true.
    EXPECT_NE(text.find("XPos=\"-1\" YPos=\"-1\" bManuallyPositionedByUser=\"0\" "
                        "IncludedInExport=\"-1\" ObjectRef=\"{00000000-"),
              std::string::npos)
        << text;
}

TEST_F(ExportRecordsTest, APlacementEntryReadsWhatIsThereAndKeepsDefaultsForTheRest)
{
    // The reference repeats the entry's own id, so m_pObject stays null even though an object with
    // that id is in the table.
    auto* pEntry = Loaded<CExportObjectStruct>(
        "CExportObjectStruct",
        std::string("IncludedInExport=\"0\" bManuallyPositionedByUser=\"1\" ObjectRef=\"") + kIdText
            + "\"");
    ASSERT_NE(pEntry, nullptr);
    EXPECT_FALSE(pEntry->m_bIncluded);
    EXPECT_EQ(pEntry->m_bManuallyPositioned, 1);
    EXPECT_EQ(pEntry->m_nXPos, -1);
    EXPECT_TRUE(IsEqualGUID(pEntry->m_objectRef, kId));
    // The referenced object is only named, never made.
    EXPECT_EQ(pEntry->m_pObject, nullptr);

    auto* pBare = Loaded<CExportObjectStruct>("CExportObjectStruct", "XPos=\"40\"");
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(pBare->m_nXPos, 40);
    EXPECT_EQ(pBare->m_bManuallyPositioned, 0);
    EXPECT_TRUE(pBare->m_bIncluded);
}

TEST_F(ExportRecordsTest, ARowStoresFiveCellsWithTheirPlacementsAndReadsThemBack)
{
    auto* pRow = m_table.CreateTypedObject<CHtmlExportRow>("CHtmlExportRow", kId);
    std::string text = Saved(pRow);
    for (int n = 1; n <= 5; ++n) {
        // Attribute names count from 1, while the arrays used below count from 0.
        const std::string cell = "ExportCell" + std::to_string(n) + "_=\"";
        EXPECT_NE(text.find(cell), std::string::npos) << cell;
        EXPECT_NE(text.find("ExportCell_HorzPlace" + std::to_string(n) + "_=\"2\""),
                  std::string::npos);
        EXPECT_NE(text.find("ExportCell_VertPlace" + std::to_string(n) + "_=\"32\""),
                  std::string::npos);
    }
    // RECT is ordered left, top, right, bottom, so the copy must show 5 as its right edge.
    pRow->m_cells[4] = RECT{3, 4, 5, 6};
    pRow->m_nHorzPlace[2] = 7;
    text = Saved(pRow);
    const size_t nOpen = text.find("<CHtmlExportRow");
    ASSERT_NE(nOpen, std::string::npos);
    // Loaded() writes the type and OId itself, so only the text between the space after the OId
    // value and the closing mark is passed on. With that space at 60 and the mark at 200, the cut
    // starts at 61 and is 139 characters long.
    auto* pCopy = Loaded<CHtmlExportRow>(
        "CHtmlExportRow", text.substr(text.find(' ', text.find("OId=")) + 1,
                                      text.find("/>") - text.find(' ', text.find("OId=")) - 1));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->m_cells[4].right, 5);
    EXPECT_EQ(pCopy->m_cells[0].right, -1);
    EXPECT_EQ(pCopy->m_nHorzPlace[2], 7);
    EXPECT_EQ(pCopy->m_nVertPlace[2], 32);
}

TEST_F(ExportRecordsTest, ATransferNodeWritesItsTimeTypeBeforeTheNode)
{
    auto* pNode = m_table.CreateTypedObject<CTransferNode>("CTransferNode", kId);
    const std::string text = Saved(pNode);
    // The time type must follow the id directly, and it is written even when empty.
    EXPECT_NE(text.find(std::string("OId=\"") + kIdText + "\" TransferTimeType=\"\""),
              std::string::npos)
        << text;

    auto* pCopy = Loaded<CTransferNode>("CTransferNode", "TransferTimeType=\"CTimeTypeDate\"");
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->m_strTransferTimeType, "CTimeTypeDate");
}

} // namespace
