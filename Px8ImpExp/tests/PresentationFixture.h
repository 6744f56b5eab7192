#pragma once

#include "TempFolder.h"

#include <Px8ImpExp/FileSystemBase.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8View.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace px8test {

/// A page whose stream can be made unwritable.
class CPageTreeTestPage : public CPage
{
public:
    static inline bool s_bFailSave = false;
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return !s_bFailSave && CPage::Save(pStorage, bDeep);
    }
};

class CPageTreeTestBox : public CLayoutObject
{
public:
    static const char* _GetType() { return "TestBox"; }
};

/// A view that shows a page and remembers the pages shown before.
class CPageTreeTestView : public CPx8View
{
public:
    explicit CPageTreeTestView(CPx8Document* pDocument)
        : m_pDocument(pDocument)
    {}
    /// The tests release the pages they show themselves.
    ~CPageTreeTestView() override { m_pPage = nullptr; }
    CPx8Document* GetDocument() override { return m_pDocument; }
    long InvalidateObject(CLayoutObject* pObject, int bRedraw) override
    {
        ++m_nObjectRedraws;
        return CPx8View::InvalidateObject(pObject, bRedraw);
    }
    long InvalidateRedraw(RECT* pRect) override
    {
        m_lastRedraw = *pRect;
        ++m_nRedraws;
        return 0;
    }
    void Show(CPage* pPage) { m_pPage = pPage; }
    void Remember(const GUID& id)
    {
        m_history[m_nHistoryHead] = id;
        m_nHistoryHead = (m_nHistoryHead + 1) % kHistorySize;
    }

    int m_nObjectRedraws = 0;
    int m_nRedraws = 0;
    RECT m_lastRedraw = {};

private:
    CPx8Document* m_pDocument;
};

/// The object's record as a list holds it, without the stream's leading form byte.
inline std::vector<BYTE> RecordOf(CJPersist* pObject)
{
    CJOutStream stream;
    EXPECT_TRUE(stream.SaveObject(pObject));
    return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
}

/// Loads a record made by RecordOf (or by hand) into the object.
inline int LoadRecord(CJPersist* pObject, std::vector<BYTE> block)
{
    block.insert(block.begin(), 0); // uncompressed
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    return in.LoadObject(pObject);
}

inline bool PageTreeSameId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// The id under which the test documents store themselves.
inline constexpr GUID kPageTreeDocumentId = {
    0x5A1D0C00, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

/// A document over its own table, with the page classes and a test box kind registered.
class PresentationTest : public ::testing::Test
{
protected:
    PresentationTest()
    {
        m_factory.RegisterFactoryClass<CPageTreeTestPage>("Page");
        m_factory.RegisterPlainFactoryClass<CPageNode>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageList>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageManager>(GUID{});
        m_factory.RegisterFactoryClass<CPageGroup>("PageGroup");
        m_factory.RegisterPlainFactoryClass<CReference>(GUID{});
        m_factory.RegisterPlainFactoryClass<CPageReference>(GUID{});
        m_factory.RegisterComFactoryClass<CLayoutObjectList>(GUID{});
        m_factory.RegisterComFactoryClass<CPageTreeTestBox>(GUID{});
        CPageTreeTestPage::s_bFailSave = false;
    }
    ~PresentationTest() override { Close(); }

    /// A document over its own table, as the export makes one.
    CPx8Document* MakeDocument()
    {
        Close();
        m_pDocument = new CPx8Document;
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", kPageTreeDocumentId);
        return m_pDocument;
    }
    void Close()
    {
        if (m_pDocument)
            m_pDocument->Delete();
        m_pDocument = nullptr;
    }
    CPageManager& Pages() { return m_pDocument->GetPageManager(); }
    GUID Id(const char* pszName) { return Pages().GetPageIdByName(pszName); }
    CPageNode* Node(const char* pszName)
    {
        return dynamic_cast<CPageNode*>(Pages().GetObjectByName(pszName));
    }
    /// Creates and releases a page.
    void AddPage(const char* pszName, const char* pszParent = nullptr,
                 const char* pszAnchor = nullptr)
    {
        CPage* pPage = Pages().CreateNewPage(pszName, pszParent, pszAnchor);
        ASSERT_NE(pPage, nullptr) << pszName;
        Pages().ReleasePage(pPage);
    }
    /// The names of a list's pages in order.
    std::string Names(CPageList* pList)
    {
        std::string names;
        for (CPageNode* p = pList ? pList->GetFirstNode() : nullptr; p; p = p->GetNext())
            names += std::string(names.empty() ? "" : " ") + p->GetName();
        return names;
    }
    bool HasStream(const char* pszName)
    {
        return m_pDocument->GetFileSystem()->StreamExists(pszName);
    }
    static std::string StreamOf(const GUID& id)
    {
        CStringEx name;
        name.StringFromGUID(id);
        return name.c_str();
    }

    /// A, B with children B1 and B2, C; saved.
    void MakeTree()
    {
        MakeDocument();
        ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("tree.px8").c_str(), nullptr), 1);
        AddPage("C");
        AddPage("B");
        AddPage("A");
        AddPage("B2", "B");
        AddPage("B1", "B");
    }

    px8test::TempFolder m_folder;
    CPx8Factory m_factory;
    CPx8Document* m_pDocument = nullptr;
};

} // namespace px8test
