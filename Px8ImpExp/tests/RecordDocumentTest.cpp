// Presentations written and read in the record form: the entries of the file, the header, the
// page tree and the contents group.

#include "PresentationFixture.h"

#include <Px8ImpExp/Cript.h>
#include <Px8ImpExp/IntVariable.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/SOSEntry.h>
#include <Px8ImpExp/SOSFileSystem.h>
#include <Px8ImpExp/SOSRoot.h>
#include <Px8ImpExp/VarList.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// {7E57D0C0-0005-4000-8000-00000000D005}
constexpr GUID kRecordDocBoxId = {
    0x7E57D0C0, 0x0005, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x05}};

/// A kind with a record of its own: one number.
class CRecordDocBox : public CLayoutObject
{
public:
    static const char* _GetType() { return "RecordDocBox"; }
    // The fixture registers the class under this same id. The two have to agree for a box to be
    // made again from its record.
    GUID GetClassIDM7Plug() override { return kRecordDocBoxId; }
    int SaveM7Plug(CJOutStream* pStream) override
    {
        // LoadM7Plug reads back exactly what is written here, so a new field has to be added to
        // both, in the same order.
        CJOutStreamWrapper(pStream) << m_value;
        return 1;
    }
    int LoadM7Plug(CJInStream* pStream, WORD) override
    {
        CJInStreamWrapper(pStream) >> m_value;
        return 1;
    }
    // Also kept in the object store, where a page read from a record lives until it is used.
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return CLayoutObject::Save(pStorage, bDeep)
               && pStorage->Save("Value", static_cast<LONG>(m_value));
    }
    bool Load(CStorage* pStorage) override
    {
        LONG value = 0;
        // A failed load leaves m_value as it was, because the number is first read into a local.
        if (!CLayoutObject::Load(pStorage) || !pStorage->Load("Value", value))
            return false;
        m_value = value;
        return true;
    }
    int m_value = 0;
};

/// A page whose record can be made to fail.
class CRecordDocPage : public CPage
{
public:
    // Static, because the factory makes the pages and a test cannot reach one in the middle of a
    // save. The fixture's constructor clears it for the next test.
    static inline bool s_bFailRecord = false;
    int SaveM7(CJOutStream* pStream) override
    {
        return s_bFailRecord ? E_FAIL : CPage::SaveM7(pStream);
    }
};

// Builds the expected bytes of a file by hand, without the program's own streams, so that a
// mistake in those cannot hide itself. The calls return the object and can be chained.
class RecordDocBytes
{
public:
    RecordDocBytes& U8(int v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    // Low byte first: 0x0402 becomes 02 04.
    RecordDocBytes& U16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    RecordDocBytes& U32(unsigned v) { return U16(v & 0xFFFF).U16(v >> 16); }
    RecordDocBytes& Str(const std::string& s)
    {
        // A string is a 16-bit length and then its bytes, with no terminator: "A1" becomes 02 00
        // 41 31.
        U16(static_cast<int>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    /// This data as a record of that id and version.
    std::vector<BYTE> Record(const std::vector<BYTE>& id, int version) const
    {
        // The head of a record is 22 bytes: the length of the data alone (4), the id (16) and the
        // version (2).
        RecordDocBytes r;
        r.U32(static_cast<unsigned>(m_bytes.size()));
        r.m_bytes.insert(r.m_bytes.end(), id.begin(), id.end());
        r.U16(version);
        r.m_bytes.insert(r.m_bytes.end(), m_bytes.begin(), m_bytes.end());
        return r.m_bytes;
    }
    std::vector<BYTE> m_bytes;
};

// The ids are spelled out as the bytes found in the file, so they can be compared with entry data
// directly.
const std::vector<BYTE> kRecordDocStringTableId = {0x40, 0x5B, 0x00, 0x75, 0x32, 0x54, 0xD0, 0x11,
                                                   0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
const std::vector<BYTE> kRecordDocPageGroupId = {0xC0, 0xF1, 0x7F, 0x68, 0xDF, 0x54, 0xD0, 0x11,
                                                 0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};

// Names are counted bytes and may hold zeros, as page numbers do, so they are not handled as C
// strings.
std::vector<BYTE> RecordDocEntryName(const CSOSEntry* pEntry)
{
    return std::vector<BYTE>(pEntry->GetNameBytes(),
                             pEntry->GetNameBytes() + pEntry->GetNameLength());
}

std::vector<BYTE> RecordDocNamed(const std::string& name)
{
    return std::vector<BYTE>(name.begin(), name.end());
}

// The name of a page's entry: number 1 gives the four bytes 01 00 00 00.
std::vector<BYTE> RecordDocNumbered(DWORD number)
{
    return RecordDocBytes().U32(number).m_bytes;
}

/// The content of an entry, without the form byte.
std::vector<BYTE> RecordDocEntryData(CSOSEntry* pEntry)
{
    // A missing entry and an empty one both come back as no bytes. A caller that has to tell them
    // apart checks the pointer itself.
    std::unique_ptr<CJInStream> pStream(pEntry ? pEntry->GetInStream() : nullptr);
    if (!pStream)
        return {};
    std::vector<BYTE> data(pStream->GetRemaining());
    EXPECT_TRUE(pStream->ReadRaw(data.data(), static_cast<DWORD>(data.size())));
    return data;
}

// Takes a null list and returns null for it, so lookups can be nested and only the last result
// needs a check.
CSOSEntry* RecordDocChild(CSOSList* pList, const std::vector<BYTE>& name)
{
    return pList ? pList->Find(name.data(), static_cast<WORD>(name.size())) : nullptr;
}

std::vector<std::vector<BYTE>> RecordDocChildNames(CSOSList* pList)
{
    std::vector<std::vector<BYTE>> names;
    // The directory has to be loaded before the entries can be walked. A null list or a failed
    // load gives no names.
    if (pList && SUCCEEDED(pList->LoadDirectory())) {
        for (CSOSEntry* p = pList->GetHead(); p; p = p->GetNext())
            names.push_back(RecordDocEntryName(p));
    }
    return names;
}

// The progress callback gets only a percentage and a name, with no pointer to a test, so what it
// records and what steers it are globals. The fixture's constructor resets them.
std::vector<std::pair<int, std::string>> g_recordDocProgress;
std::vector<DWORD> g_recordDocProgressNumbers;
CPageManager* g_pRecordDocPages = nullptr;
int g_recordDocCancelAfter = INT_MAX;

int RecordDocProgress(int percent, const char* pszName)
{
    g_recordDocProgress.emplace_back(percent, pszName);
    // Asked for during the callback, since the numbers are dropped when the read is over.
    if (g_pRecordDocPages)
        g_recordDocProgressNumbers.push_back(g_pRecordDocPages->GetHashFromPageName(pszName));
    // Nonzero lets the read go on. With a limit of 3, the first two calls return 1 and the third
    // returns 0. The default INT_MAX does not stop a read of this size.
    return static_cast<int>(g_recordDocProgress.size()) < g_recordDocCancelAfter;
}

class RecordDocumentTest : public px8test::PresentationTest
{
protected:
    RecordDocumentTest()
    {
        // The base class has already registered its own classes by now, and a repeated
        // registration does not replace the first one.
        InitializeFactory(m_factory);
        m_factory.RegisterComFactoryClass<CRecordDocBox>(kRecordDocBoxId);
        // The base class put its own page class under this name, so that one has to go before
        // CRecordDocPage can take its place.
        m_factory.UnRegisterObject("Page");
        m_factory.RegisterFactoryClass<CRecordDocPage>("Page");
        CRecordDocPage::s_bFailRecord = false;
        g_recordDocProgress.clear();
        g_recordDocProgressNumbers.clear();
        g_pRecordDocPages = nullptr;
        g_recordDocCancelAfter = INT_MAX;
    }

    /// A (A1, A2) and B, with descriptions; A2 and B in the contents.
    void MakeSample()
    {
        // A page added without an anchor goes to the front, so adding B before A gives A, B. The
        // saved file numbers the pages parent first: A is 1, A1 is 2, A2 is 3 and B is 4.
        MakeDocument();
        ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("sample.px8").c_str(), nullptr), 1);
        AddPage("B");
        AddPage("A");
        AddPage("A2", "A");
        AddPage("A1", "A");
        Pages().SetPageDescription(Id("A"), "first");
        // An empty description set on purpose differs from none at all: A2 and B get none here,
        // and theirs read as the page's name.
        Pages().SetPageDescription(Id("A1"), "");
        Node("A2")->SetInContents(1);
        Node("B")->SetInContents(1);
    }
    /// Opens a record-form file into a new document of its own file.
    int Reopen(const std::string& path, PX8_LOAD_PROGRESS pfnProgress = nullptr)
    {
        // This deletes the current document first, so nodes and pages taken from it earlier cannot
        // be used after Reopen.
        MakeDocument();
        EXPECT_EQ(m_pDocument->NewDocument(m_folder.Path("opened.px8").c_str(), nullptr), 1);
        // Set after MakeDocument, because the new document has a page manager of its own.
        g_pRecordDocPages = &Pages();
        return m_pDocument->OpenM7(path.c_str(), 0, pfnProgress);
    }
    // Writes the tree as text, the children in parentheses after their parent, such as "A(A1 A2)
    // B". A page without children gets no parentheses, even if it has an empty list.
    std::string Tree(CPageList* pList)
    {
        std::string text;
        for (CPageNode* p = pList ? pList->GetFirstNode() : nullptr; p; p = p->GetNext()) {
            text += std::string(text.empty() ? "" : " ") + p->GetName();
            if (p->GetChildren(0) && p->GetChildren(0)->GetFirstNode())
                text += "(" + Tree(p->GetChildren(0)) + ")";
        }
        return text;
    }
    /// Replaces the data of a root entry of a saved file.
    void Patch(const std::string& path, const char* pszEntry,
               void (*pfnEdit)(std::vector<BYTE>& data))
    {
        // Reads the entry whole, lets pfnEdit change the bytes and writes them all back, so the
        // data may also grow or shrink. pfnEdit is a plain function pointer, so the lambdas passed
        // in cannot capture anything.
        CSOSFileSystem files;
        ASSERT_TRUE(files.Open(path.c_str(), false));
        CSOSEntry* pEntry = RecordDocChild(files.GetRoot(), RecordDocNamed(pszEntry));
        ASSERT_NE(pEntry, nullptr) << pszEntry;
        std::vector<BYTE> data = RecordDocEntryData(pEntry);
        pfnEdit(data);
        {
            // The inner block destroys the stream before the commit, so that its output is
            // finished when the file is written.
            std::unique_ptr<CJOutStream> pStream(pEntry->GetOutStream());
            ASSERT_TRUE(pStream->Write(data.data(), static_cast<DWORD>(data.size())));
        }
        ASSERT_TRUE(files.Commit(nullptr, false));
    }

    // Can use m_folder here because the base class, with its members, is constructed first.
    std::string m_path = m_folder.Path("record.px8");
};

TEST_F(RecordDocumentTest, TheFileHoldsItsEntriesInOrderWithThePagesNumbered)
{
    MakeSample();
    ASSERT_EQ(m_pDocument->SaveM7(m_path.c_str()), 1);

    CSOSFileSystem files;
    ASSERT_TRUE(files.Open(m_path.c_str(), true));
    CSOSRoot* pRoot = files.GetRoot();
    const std::vector<std::vector<BYTE>> rootOrder = {RecordDocNamed("PageDescriptions"),
                                                      RecordDocNamed("PageNames"),
                                                      RecordDocNamed("Pages"),
                                                      RecordDocNamed("Header"),
                                                      RecordDocNamed("PageGroups"),
                                                      RecordDocNamed("ExtraProgramFiles"),
                                                      RecordDocNamed("Baggage"),
                                                      RecordDocNamed("ExclWords")};
    EXPECT_EQ(RecordDocChildNames(pRoot), rootOrder);

    // Pages are entries named by the raw bytes of their numbers, children below their parent.
    CSOSEntry* pPages = RecordDocChild(pRoot, RecordDocNamed("Pages"));
    // Only the top-level pages are direct children. B is 4 and not 2, because A's children are
    // numbered before it.
    EXPECT_EQ(RecordDocChildNames(pPages),
              (std::vector<std::vector<BYTE>>{RecordDocNumbered(1), RecordDocNumbered(4)}));
    CSOSEntry* pA = RecordDocChild(pPages, RecordDocNumbered(1));
    EXPECT_EQ(RecordDocChildNames(pA),
              (std::vector<std::vector<BYTE>>{RecordDocNumbered(2), RecordDocNumbered(3)}));
    EXPECT_TRUE(RecordDocChildNames(RecordDocChild(pPages, RecordDocNumbered(4))).empty());
    const std::vector<BYTE> pageRecord = RecordDocEntryData(pA);
    // 22 bytes are a whole record head, so the id compared below at bytes 4 to 19 is there to
    // read.
    ASSERT_GE(pageRecord.size(), 22u);
    const BYTE pageId[16] = {0x00, 0x3D, 0x62, 0x29, 0xB3, 0xD5, 0xCF, 0x11,
                             0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(pageRecord.data() + 4, pageId, 16), 0);

    // Names and descriptions in the numbering's order; the length is 4 + (2 + bytes) each.
    RecordDocBytes names;
    names.U32(4).Str("A").Str("A1").Str("A2").Str("B");
    EXPECT_EQ(RecordDocEntryData(RecordDocChild(pRoot, RecordDocNamed("PageNames"))),
              names.Record(kRecordDocStringTableId, 3));
    // The sum is 18, which fits in the lowest of the four length bytes, so looking at byte 0 is
    // enough.
    EXPECT_EQ(names.Record(kRecordDocStringTableId, 3)[0], 4 + 3 + 4 + 4 + 3);
    RecordDocBytes descriptions;
    // A1 keeps its empty text, while A2 and B, which were given no description, are written with
    // their names.
    descriptions.U32(4).Str("first").Str("").Str("A2").Str("B");
    EXPECT_EQ(RecordDocEntryData(RecordDocChild(pRoot, RecordDocNamed("PageDescriptions"))),
              descriptions.Record(kRecordDocStringTableId, 3));

    // The contents group lists its pages by number, in the group's order of ids.
    RecordDocBytes contents;
    contents.Str("Contents").Str("").U32(2);
    const GUID a2 = Id("A2");
    const GUID b = Id("B");
    // The group is sorted by page id, and the test does not choose the ids. It works out which of
    // A2 (number 3) and B (number 4) comes first instead of expecting a fixed order.
    const bool bA2First = std::memcmp(&a2, &b, sizeof(GUID)) < 0;
    contents.U32(bA2First ? 3 : 4).U32(bA2First ? 4 : 3);
    CSOSEntry* pGroups = RecordDocChild(pRoot, RecordDocNamed("PageGroups"));
    // PageGroups has no data of its own and serves as the parent of the group entries.
    EXPECT_TRUE(RecordDocEntryData(pGroups).empty());
    EXPECT_EQ(RecordDocEntryData(RecordDocChild(pGroups, RecordDocNamed("Contents"))),
              contents.Record(kRecordDocPageGroupId, 3));
    for (const char* pszEmpty : {"ExtraProgramFiles", "Baggage", "ExclWords"})
        EXPECT_TRUE(RecordDocEntryData(RecordDocChild(pRoot, RecordDocNamed(pszEmpty))).empty())
            << pszEmpty;
}

TEST_F(RecordDocumentTest, APresentationReadsBackWithItsPagesObjectsAndSettings)
{
    MakeSample();
    m_pDocument->SetWindowWidth(800);
    m_pDocument->SetWindowHeight(600);
    m_pDocument->SetWindowType(2);
    m_pDocument->SetPassword("secret");
    // The variable is made in the document's own object table, under a new id, and joins the
    // document through its variable list.
    auto* pCounter = m_pDocument->GetPOM()->CreateTypedObject<CIntVariable>(
        CIntVariable::_GetType(), CPOM::CreateObjectId());
    ASSERT_NE(pCounter, nullptr);
    pCounter->SetName("Counter");
    pCounter->SetInitValue(7);
    m_pDocument->GetVarList()->AddLast(pCounter);
    CPage* pPage = Pages().LoadPage(Id("A1"));
    pPage->SetNotes("notes of A1");
    pPage->SetColor(0x00FF8000);
    auto* pBox = dynamic_cast<CRecordDocBox*>(pPage->CreateObject("RecordDocBox", "Box", nullptr));
    ASSERT_NE(pBox, nullptr);
    // The number passes through both forms of the box: SaveM7Plug and LoadM7Plug carry it through
    // the file, then Save and Load through the object store until the page is loaded below.
    pBox->m_value = 42;
    // Pairs with LoadPage above. The edits have to outlast the release, as the save comes after
    // it.
    Pages().ReleasePage(pPage);
    ASSERT_EQ(m_pDocument->SaveM7(m_path.c_str()), 1);

    ASSERT_EQ(Reopen(m_path, &RecordDocProgress), 1);
    EXPECT_EQ(Tree(Pages().GetPageList()), "A(A1 A2) B");
    EXPECT_STREQ(Pages().GetPageDescription(Id("A")).c_str(), "first");
    // A2 had no description of its own, so the name written in its place comes back.
    EXPECT_STREQ(Pages().GetPageDescription(Id("A2")).c_str(), "A2");
    EXPECT_EQ(Node("A2")->IsInContents(), 1);
    EXPECT_EQ(Node("B")->IsInContents(), 1);
    EXPECT_EQ(Node("A")->IsInContents(), 0);
    // The numbers of the file are forgotten once the tree is built.
    EXPECT_EQ(Pages().GetHashFromPageName("A2"), 0u);
    // There are four pages, so each adds 25 percent, and a parent is reported before its children.
    const std::vector<std::pair<int, std::string>> progress = {
        {25, "A"}, {50, "A1"}, {75, "A2"}, {100, "B"}};
    EXPECT_EQ(g_recordDocProgress, progress);
    // While the tree is read, a name gives the number the file had for it.
    EXPECT_EQ(g_recordDocProgressNumbers, (std::vector<DWORD>{1, 2, 3, 4}));

    EXPECT_EQ(m_pDocument->GetWindowWidth(), 800);
    EXPECT_EQ(m_pDocument->GetWindowHeight(), 600);
    EXPECT_EQ(m_pDocument->GetWindowType(), 2);
    EXPECT_STREQ(m_pDocument->GetPassword().c_str(), "secret");
    CVariable* pVariable = m_pDocument->GetVariable("Counter");
    ASSERT_NE(dynamic_cast<CIntVariable*>(pVariable), nullptr);
    // The variable has not been assigned since it was loaded, so its value is the initial 7.
    EXPECT_EQ(dynamic_cast<CIntVariable*>(pVariable)->GetValue(nullptr), 7);

    pPage = Pages().LoadPage(Id("A1"));
    ASSERT_NE(pPage, nullptr);
    EXPECT_STREQ(pPage->GetNotes().c_str(), "notes of A1");
    EXPECT_EQ(pPage->GetColor(), 0x00FF8000u);
    // The box is the only object put on A1, so it is the head of the list.
    auto* pCopy = dynamic_cast<CRecordDocBox*>(pPage->GetObjectList()->GetHead());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->m_value, 42);
    Pages().ReleasePage(pPage);
}

TEST_F(RecordDocumentTest, ACancelledReadKeepsThePagesMadeBeforeIt)
{
    MakeSample();
    ASSERT_EQ(m_pDocument->SaveM7(m_path.c_str()), 1);
    // The third call, made for A2, asks to stop. A2 is not in the tree afterwards, so the callback
    // runs before its page is added, and B is not reached.
    g_recordDocCancelAfter = 3;
    EXPECT_EQ(Reopen(m_path, &RecordDocProgress), 0);
    EXPECT_EQ(Tree(Pages().GetPageList()), "A(A1)");
}

TEST_F(RecordDocumentTest, TheHeaderHoldsTheScrambledPasswordAndTheSaveFolder)
{
    struct Case
    {
        const char* pszPassword;
        const char* pszPath;
        const char* pszFolder;
    };
    // The folder keeps its last separator, whether that is a backslash or a slash.
    const Case cases[] = {
        {"", "plain.px8", "plain.px8"}, // without a separator the whole path
        {"pw", "C:\\shows\\a.px8", "C:\\shows\\"},
        {"pw", "/shows/a.px8", "/shows/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPath);
        MakeDocument();
        m_pDocument->SetPassword(c.pszPassword);
        CSOSFileSystem files;
        ASSERT_TRUE(files.Create(m_folder.Path("header.px8").c_str()));
        // The path is passed as text only. The file being written is header.px8, so the cases can
        // name folders that do not exist.
        ASSERT_EQ(m_pDocument->SaveHeaderM7(files.GetRoot(), c.pszPath), 1);
        const std::vector<BYTE> header =
            RecordDocEntryData(RecordDocChild(files.GetRoot(), RecordDocNamed("Header")));
        ASSERT_GE(header.size(), 4u);
        EXPECT_EQ(header[0] | header[1] << 8, 0x0402);
        // The count includes the terminating zero: "pw" gives 3 and an empty password 1.
        const size_t count = header[2] | header[3] << 8;
        ASSERT_EQ(count, std::strlen(c.pszPassword) + 1);
        std::vector<BYTE> password(header.begin() + 4, header.begin() + 4 + count);
        // With an empty password only the terminator is stored, so there is no text to compare
        // with its scrambled form.
        if (count > 1)
            EXPECT_NE(std::string(password.begin(), password.end()),
                      std::string(c.pszPassword, count));
        // Unscrambling depends on a running state, which has to start from the same seed as the
        // scrambling did.
        ResetCript(PX8_CRIPT_SEED);
        UnCript(password.data(), static_cast<int>(password.size()));
        // Built with the count, so the strings include the terminator and it is compared as well.
        EXPECT_EQ(std::string(password.begin(), password.end()), std::string(c.pszPassword, count));

        // The tail: no scripts, the document type, no fonts, the folder, the custom window
        // and the audio format.
        RecordDocBytes tail;
        tail.U8(0).Str("default").U8(0).Str(c.pszFolder).Str("").U32(22050).U16(2).U16(16);
        ASSERT_GE(header.size(), tail.m_bytes.size());
        // Compared from the end backwards, because the fields between the password and the tail
        // are not checked here. For the folder "C:\shows\" the tail is 1 + 9 + 1 + 11 + 2 + 4 + 2
        // + 2 = 32 bytes.
        EXPECT_EQ(std::vector<BYTE>(header.end() - tail.m_bytes.size(), header.end()),
                  tail.m_bytes);
    }
}

TEST_F(RecordDocumentTest, OnlyTheOneHeaderVersionOpens)
{
    MakeSample();
    ASSERT_EQ(m_pDocument->SaveM7(m_path.c_str()), 1);
    const std::string copy = m_folder.Path("copy.px8");
    const std::vector<BYTE> bytes = px8test::ReadBytes(m_path);
    // One version below, one above, then the right one. The last round goes through the same
    // patching and opens, so the other two fail because of their version and not because of the
    // edit.
    for (const int version : {0x0401, 0x0403, 0x0402}) {
        SCOPED_TRACE(version);
        {
            // Each round starts from the unchanged bytes. The block closes the output file before
            // Patch opens it.
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        // Static, because a lambda without captures can still use it, and Patch takes nothing
        // else. It is set in a separate statement, as an initializer would run only in the first
        // round.
        static int s_version;
        s_version = version;
        Patch(copy, "Header", [](std::vector<BYTE>& data) {
            data[0] = static_cast<BYTE>(s_version);
            data[1] = static_cast<BYTE>(s_version >> 8);
        });
        EXPECT_EQ(Reopen(copy), version == 0x0402 ? 1 : 0);
    }
}

TEST_F(RecordDocumentTest, ADamagedFileDoesNotOpen)
{
    MakeSample();
    ASSERT_EQ(m_pDocument->SaveM7(m_path.c_str()), 1);
    const std::vector<BYTE> bytes = px8test::ReadBytes(m_path);
    const std::string copy = m_folder.Path("damaged.px8");
    // Puts the good bytes back before each kind of damage, so that a failure comes from that
    // damage alone.
    auto restore = [&] {
        std::ofstream out(copy, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    };
    // A name table shorter than the page numbers.
    restore();
    Patch(copy, "PageNames", [](std::vector<BYTE>& data) {
        // The record itself is well formed, with a correct length. Only its one name does not
        // cover the pages numbered up to 4.
        data = RecordDocBytes().U32(1).Str("A").Record(kRecordDocStringTableId, 3);
    });
    EXPECT_EQ(Reopen(copy), 0);
    // A header cut short.
    restore();
    // The header ends in two 16-bit values, so losing three bytes cuts into both of them.
    Patch(copy, "Header", [](std::vector<BYTE>& data) { data.resize(data.size() - 3); });
    EXPECT_EQ(Reopen(copy), 0);
    // A contents record of a version before the page numbers.
    restore();
    {
        CSOSFileSystem files;
        ASSERT_TRUE(files.Open(copy.c_str(), false));
        CSOSEntry* pContents =
            RecordDocChild(RecordDocChild(files.GetRoot(), RecordDocNamed("PageGroups")),
                           RecordDocNamed("Contents"));
        ASSERT_NE(pContents, nullptr);
        // Version 2 where the saved file has 3. The group is empty, so no page number in it can be
        // the cause of the failure.
        const std::vector<BYTE> record =
            RecordDocBytes().Str("Contents").Str("").U32(0).Record(kRecordDocPageGroupId, 2);
        {
            std::unique_ptr<CJOutStream> pStream(pContents->GetOutStream());
            ASSERT_TRUE(pStream->Write(record.data(), static_cast<DWORD>(record.size())));
        }
        ASSERT_TRUE(files.Commit(nullptr, false));
    }
    EXPECT_EQ(Reopen(copy), 0);
    EXPECT_EQ(Tree(Pages().GetPageList()), "A(A1 A2) B"); // read before the group failed
    // Not a presentation at all.
    EXPECT_EQ(Reopen(m_folder.Path("missing.px8")), 0);
}

TEST_F(RecordDocumentTest, AFailedSaveLeavesThePreviousFileAsItWas)
{
    MakeSample();
    ASSERT_EQ(m_pDocument->SaveM7(m_path.c_str()), 1);
    const std::vector<BYTE> before = px8test::ReadBytes(m_path);

    // A page below the top level whose record cannot be written.
    CPage* pPage = Pages().LoadPage(Id("A2"));
    // Makes sure the fixture's replacement of the page class took effect, as the flag set below
    // has no influence on other classes.
    ASSERT_NE(dynamic_cast<CRecordDocPage*>(pPage), nullptr);
    Pages().ReleasePage(pPage);
    CRecordDocPage::s_bFailRecord = true;
    // A2 lies below A, so the error has to come up through the parent's save to make SaveM7 return
    // 0.
    EXPECT_EQ(m_pDocument->SaveM7(m_path.c_str()), 0);
    EXPECT_EQ(px8test::ReadBytes(m_path), before);
    // Mode 0 asks only whether the file exists. A nonzero result means that no ".new" file was
    // left beside the real one.
    EXPECT_NE(access((m_path + ".new").c_str(), 0), 0);

    // Nor does a save into a folder that is not there leave anything.
    EXPECT_EQ(m_pDocument->SaveM7(m_folder.Path("none/x.px8").c_str()), 0);
}

TEST(CriptTest, ScramblingChainsEachByteToTheOnesBefore)
{
    BYTE data[] = {'a', 'a', 'a', 0};
    ResetCript(PX8_CRIPT_SEED);
    // Equal letters have to come out different, since the result depends on the bytes before and
    // not on the letter alone.
    Cript(data, 4);
    EXPECT_NE(data[0], data[1]);
    EXPECT_NE(data[1], data[2]);

    // Changing one byte changes every scrambled byte after it.
    BYTE other[] = {'b', 'a', 'a', 0};
    // Without this the state left by the first run would carry over, and the results would differ
    // for that reason too.
    ResetCript(PX8_CRIPT_SEED);
    Cript(other, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(data[i], other[i]) << i;

    // The same seed and the same length give back the text, including its closing zero.
    ResetCript(PX8_CRIPT_SEED);
    UnCript(data, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), "aaa");
    EXPECT_EQ(data[3], 0);

    BYTE untouched[] = {1, 2};
    // A length of zero or below has to leave the buffer alone.
    Cript(untouched, 0);
    Cript(untouched, -1);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[1], 2);
}

} // namespace
