/*
 * Writes maps to real files in the test's folder, opens them in fresh documents and compares what
 * comes back: topics, messages shown, modified state and often the bytes themselves. Several tests
 * edit a saved file first, to act as an older, newer, damaged or foreign one. Questions are
 * answered from lists that a test fills before the call, passwords through m_app and message boxes
 * through m_boxes, and both note what was asked. Dialogs for choosing a folder go through a hook.
 * A document is usually closed before its file is opened again, because a map still in use opens
 * differently.
 */
#include "TestMap.h"
#include "res/DocumentRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Container.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/FileHandle.h>
#include <NdBase/ImageView.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <Tools/IObserver.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/Repository.h>
#include <Vault/XMLStorageManager.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <memory>
#include <string>
#include <vector>

namespace doctest {
namespace {

/// The document as a bare object stream, XML or binary, as older files and imports hold it.
std::string Stream(CMindMapDoc& document, bool bXml)
{
    // Both managers are used through their common base: the document saves its objects into a
    // storage the manager creates, and the manager then turns that into one block of bytes.
    std::unique_ptr<CStorageManager> pManager;
    if (bXml)
        pManager = std::make_unique<CXMLStorageManager>(&document);
    else
        pManager = std::make_unique<CBinStorageManager>(&document);
    EXPECT_TRUE(document.Save(pManager->CreateStorage(&document), true));
    CDataBlock block;
    EXPECT_TRUE(pManager->Save(block));
    // Built with an explicit size, since a binary stream may contain zero bytes that would end a
    // plain C string.
    return std::string(reinterpret_cast<const char*>(block.GetData()), block.GetSize());
}

// Changes the first match only. If the text is missing the test fails with that text as the
// message, but the input is still returned unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t nAt = text.find(from);
    EXPECT_NE(nAt, std::string::npos) << from;
    if (nAt != std::string::npos)
        text.replace(nAt, from.size(), to);
    return text;
}

// Answers whether a code arrived at all, for tests to which order and number do not matter.
class PersistenceCodeLog : public IObserver
{
public:
    void OnNotify(unsigned int code) override { m_codes.push_back(code); }
    bool Saw(unsigned int code) const
    {
        return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
    }
    std::vector<unsigned int> m_codes;
};

class MapPersistenceTest : public DocumentTest
{
protected:
    /// A saved map of three main topics at `path`.
    void SaveMap(const std::string& path, const char* pszPassword = "")
    {
        // Lives just as long as this helper, so the file is no longer in use when the test opens
        // it.
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        BuildMap(*pDocument);
        pDocument->SetPassword(pszPassword);
        pDocument->SetTitle("Plan");
        // A failure here ends the helper, not the test that called it.
        ASSERT_TRUE(pDocument->OnSaveDocument(path.c_str()));
    }
};

TEST_F(MapPersistenceTest, AMapIsWrittenAsAContainerAndReopensWithoutAQuestion)
{
    const std::string path = Path("plan.ndp");
    SaveMap(path);
    // Reads the file without any document, to show that it is a container and that the map lies in
    // the section called NodaraData.
    CRepository repository;
    ASSERT_EQ(repository.Load(path.c_str()), CRepository::LOADED);
    CDataBlock section;
    EXPECT_EQ(repository.LoadSection(section, "NodaraData"), 1);

    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
    EXPECT_EQ(MainTopics(*pDocument), 3);
    EXPECT_EQ(MainText(*pDocument, 2), "Main 3");
    EXPECT_TRUE(m_app.m_passwordDocuments.empty());
    EXPECT_TRUE(m_boxes.m_texts.empty());
    EXPECT_EQ(pDocument->GetDocVersion(), 2);
    // Opening also numbers and plans the tasks, and none of that may count as a change by the
    // user.
    EXPECT_FALSE(pDocument->IsModified());
}

TEST_F(MapPersistenceTest, EveryDisplayableObjectDrawsThroughItsDocument)
{
    const std::string path = Path("plan.ndp");
    std::unique_ptr<CMindMapDoc> pBuilt = NewDocument();
    BuildMap(*pBuilt);
    ASSERT_TRUE(pBuilt->OnSaveDocument(path.c_str()));
    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));

    // Both ways of getting objects are tried: built by calls, and read from a file.
    for (CMindMapDoc* pDocument : {pBuilt.get(), pOpened.get()}) {
        CPersistentObjectList objects;
        pDocument->GetAllObjects(objects);
        int nDisplayable = 0;
        for (CPersistentObject* pObject : objects) {
            if (auto* pDisplayable = dynamic_cast<CDisplayableObject*>(pObject)) {
                ++nDisplayable;
                // The document is itself the graphic engine. The cast matters because a base class
                // part may have another address than the whole object.
                EXPECT_EQ(pDisplayable->GetGraphicEngine(), static_cast<CGraphicEngine*>(pDocument))
                    << pObject->GetType().GetString();
            }
        }
        // Keeps the loop from passing with nothing checked: the document node and three main
        // topics already make four.
        EXPECT_GT(nDisplayable, 3);
    }
}

// An empty list of answers stands for a cancelled question; messages are the boxes expected after
// it.
struct PasswordCase
{
    const char* pszName;
    std::vector<std::string> answers;
    bool bOpens;
    std::vector<std::string> messages;
};

// The question comes once for each open. A wrong answer brings one message and a refusal, a
// cancelled one a refusal without any message.
TEST_F(MapPersistenceTest, APasswordIsAskedOnceMoreAtMost)
{
    const std::string wrong = "The password you entered does not match the document password.";
    const PasswordCase cases[] = {
        {"right", {"secret"}, true, {}},
        {"wrong", {"guess"}, false, {wrong}},
        {"cancelled", {}, false, {}},
    };
    const std::string path = Path("secret.ndp");
    SaveMap(path, "secret");
    for (const PasswordCase& test : cases) {
        SCOPED_TRACE(test.pszName);
        m_app.m_passwords.assign(test.answers.begin(), test.answers.end());
        m_app.m_passwordDocuments.clear();
        m_boxes.m_texts.clear();
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        // The comparison turns the BOOL into a bool, so that it can be compared with the expected
        // one.
        EXPECT_EQ(pDocument->OnOpenDocument(path.c_str()) != FALSE, test.bOpens);
        EXPECT_EQ(m_boxes.m_texts, test.messages);
        ASSERT_EQ(m_app.m_passwordDocuments.size(), 1u);
        EXPECT_NE(m_app.m_passwordDocuments[0].find("secret.ndp"), std::string::npos);
        // A document whose open was refused has no map, for which MainTopics gives -1.
        EXPECT_EQ(MainTopics(*pDocument), test.bOpens ? 3 : -1);
        if (test.bOpens)
            EXPECT_EQ(pDocument->GetPassword(), "secret");
    }
    // The password stays with the map, so it is written with it again.
    m_app.m_passwords = {"secret"};
    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
    const std::string copy = Path("copy.ndp");
    ASSERT_TRUE(pOpened->OnSaveDocument(copy.c_str()));
    // The single queued password was used up by the open above, so the question for the copy finds
    // no answer. The refusal shows that the copy is still protected.
    std::unique_ptr<CMindMapDoc> pCopy = NewDocument();
    EXPECT_FALSE(pCopy->OnOpenDocument(copy.c_str()));
}

TEST_F(MapPersistenceTest, BareXmlAndBinaryObjectStreamsOpen)
{
    for (bool bXml : {true, false}) {
        SCOPED_TRACE(bXml ? "XML" : "binary");
        std::unique_ptr<CMindMapDoc> pOriginal = NewDocument();
        BuildMap(*pOriginal, 2, 1);
        const std::string path = Path(bXml ? "bare.xml" : "bare.bin");
        // The stream goes into the file as it is, without a container around it, and opening has
        // to cope with either form.
        WriteFile(path, Stream(*pOriginal, bXml));

        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
        EXPECT_EQ(MainTopics(*pDocument), 2);
        EXPECT_EQ(MainText(*pDocument, 1), "Main 2");
        EXPECT_TRUE(m_boxes.m_texts.empty());
    }
}

TEST_F(MapPersistenceTest, FilesWithoutAMapOpenNothingAndStayAsTheyWere)
{
    // A container of another program's data: said so once.
    CRepository other;
    // A sound container, but its one section has another name than the one a map is stored under.
    CDataBlock data;
    data.Add("x", 1);
    other.SaveSection(data, "OtherData");
    const std::string foreign = Path("foreign.ndp");
    ASSERT_EQ(other.SaveToFile(foreign.c_str()), 1);
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    EXPECT_FALSE(pDocument->OnOpenDocument(foreign.c_str()));
    EXPECT_EQ(m_boxes.m_texts,
              std::vector<std::string>{"The file you are trying to load does not contain valid "
                                       "data!"});

    // An empty file holds no map either, and says so.
    m_boxes.m_texts.clear();
    const std::string empty = Path("empty.ndp");
    WriteFile(empty, "");
    pDocument = NewDocument();
    EXPECT_FALSE(pDocument->OnOpenDocument(empty.c_str()));
    EXPECT_EQ(m_boxes.m_texts,
              std::vector<std::string>{"The file you are trying to load does not contain valid "
                                       "data!"});
    // A refused open must not write to the file, not even to one that was empty.
    EXPECT_TRUE(ReadFile(empty).empty());

    // A damaged container opens nothing, is left alone, and is reported once.
    const std::string path = Path("damaged.ndp");
    SaveMap(path);
    // Kept for the comparison at the end, which shows that the damaged file was left byte for byte
    // as it was.
    std::string bytes = ReadFile(path);
    // An exclusive or with a value other than zero is certain to change the byte, while the file
    // keeps its length.
    bytes[bytes.size() / 2] ^= 0x5A;
    WriteFile(path, bytes);
    m_boxes.m_texts.clear();
    pDocument = NewDocument();
    EXPECT_FALSE(pDocument->OnOpenDocument(path.c_str()));
    EXPECT_EQ(MainTopics(*pDocument), -1);
    EXPECT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(ReadFile(path), bytes);
}

// A large payload's digest is decided while its objects are parsed: one that does not match is
// refused as a small one is, and nothing the parse made stays in the document.
TEST_F(MapPersistenceTest, APayloadWhoseDigestDiffersIsRefusedAfterItsObjectsParsed)
{
    // Works on its own copy of the bytes and flips a single bit, so the file stays the same length
    // and can still be read as a container.
    const auto damagedDigest = [](std::string bytes) {
        bytes.at(21) ^= 0x01; // the unpacked payload's: the stored bytes still match theirs
        return bytes;
    };
    const std::string smallPath = Path("small.ndp");
    SaveMap(smallPath);
    const std::string largePath = Path("large.ndp");
    {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        // Twenty main topics with ten sub topics each make the payload large enough for the digest
        // to be decided late. The LoadUnconfirmed check further down proves that it is.
        BuildMap(*pDocument, 20, 10);
        ASSERT_TRUE(pDocument->OnSaveDocument(largePath.c_str()));
    }
    // A large section that no parser takes.
    CRepository writer;
    writer.SetCompression(1);
    CDataBlock noise;
    // Reserves 614,400 bytes without content; the loop fills them.
    ASSERT_NE(noise.Add(nullptr, 600 * 1024), nullptr);
    // A fixed pattern, so each run writes the same file. For i = 1, 7919 shifted right by 3 is
    // 989, whose low byte is 221. The product passes 32 bits near the end, which unsigned
    // arithmetic simply wraps.
    for (LONG i = 0; i < noise.GetSize(); ++i)
        noise.GetData()[i] = static_cast<BYTE>(static_cast<unsigned>(i) * 7919u >> 3);
    writer.SaveSection(noise, "NodaraData");
    CDataBlock container;
    ASSERT_EQ(writer.SaveToDataBlock(container), 1);
    const std::string unparsable(reinterpret_cast<const char*>(container.GetData()),
                                 static_cast<size_t>(container.GetSize()));

    // What a damaged small map gives, its digest decided before anything is parsed.
    WriteFile(smallPath, damagedDigest(ReadFile(smallPath)));
    // Stays open to the end as the yardstick: the large files must give the same messages and the
    // same modified state.
    std::unique_ptr<CMindMapDoc> pSmall = NewDocument();
    EXPECT_FALSE(pSmall->OnOpenDocument(smallPath.c_str()));
    // Copied, because the list of messages is emptied for each case below.
    const std::vector<std::string> refusal = m_boxes.m_texts;
    EXPECT_EQ(MainTopics(*pSmall), -1);

    // In the second row both the digest and the objects are bad. The message must still be the one
    // for the digest and not one about objects that cannot be read.
    const struct
    {
        const char* pszName;
        std::string bytes;
    } cases[] = {
        {"objects that parse", damagedDigest(ReadFile(largePath))},
        {"objects that do not parse", damagedDigest(unparsable)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The digest is still being taken when the objects are parsed.
        CRepository repository;
        // Checks what the test rests on: the load succeeds with the digest still open, and Confirm
        // then finds the damage. If the payload were judged at once, this would fail here and not
        // pass without testing anything.
        ASSERT_EQ(repository.LoadUnconfirmed(c.bytes.data(), static_cast<LONG>(c.bytes.size())),
                  CRepository::LOADED);
        ASSERT_EQ(repository.Confirm(), CRepository::DAMAGED);

        const std::string path = Path("damaged.ndp");
        WriteFile(path, c.bytes);
        m_boxes.m_texts.clear();
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        // A fresh document may hold objects of its own, so the count after the refusal is compared
        // with this one and not with zero.
        CPersistentObjectList before;
        pDocument->GetAllObjects(before);
        EXPECT_FALSE(pDocument->OnOpenDocument(path.c_str()));
        EXPECT_EQ(m_boxes.m_texts, refusal);
        EXPECT_EQ(MainTopics(*pDocument), -1);
        EXPECT_EQ(pDocument->IsModified(), pSmall->IsModified());
        CPersistentObjectList after;
        pDocument->GetAllObjects(after);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

// The file text gets `from` replaced by `to`, and an empty `from` leaves it as saved. bCopy tells
// whether a copy named after the old version must appear.
struct VersionCase
{
    const char* pszName;
    std::string from, to;
    std::vector<std::string> messages;
    bool bCopy;
};

TEST_F(MapPersistenceTest, OlderAndNewerFilesAreNotedAndOldOnesCopied)
{
    const std::string older = "This document was created with an older version of Nodara.";
    // Begins with the shorter message: both name the older version, and just this one announces
    // the copy.
    const std::string copied =
        older
        + " A copy will be created. Once saved with this version of Nodara, the document "
          "will no longer be compatible with older versions.";
    const std::string newer =
        "This document was created with a newer version of Nodara and may not work correctly.";
    // Files are saved as version 2. A version 1 file is copied only when it carries no compatible
    // mark, and both spellings of that mark count. A version 3 file opens with a warning and no
    // copy.
    const VersionCase cases[] = {
        {"current", "", "", {}, false},
        {"version 1",
         "NDDocVersion=\"2\" NDDocCompatible=\"1\"",
         "NDDocVersion=\"1\"",
         {copied},
         true},
        {"version 1 marked compatible under the old key",
         "NDDocVersion=\"2\" NDDocCompatible=\"1\"",
         "NDDocVersion=\"1\" NDDocCompatiple=\"1\"",
         {older},
         false},
        {"version 1 marked compatible", "NDDocVersion=\"2\"", "NDDocVersion=\"1\"", {older}, false},
        {"version 3", "NDDocVersion=\"2\"", "NDDocVersion=\"3\"", {newer}, false},
    };
    std::unique_ptr<CMindMapDoc> pOriginal = NewDocument();
    BuildMap(*pOriginal, 1, 0);
    const std::string text = Stream(*pOriginal, true);
    for (const VersionCase& test : cases) {
        SCOPED_TRACE(test.pszName);
        m_boxes.m_texts.clear();
        const std::string path = Path("plan.ndp");
        const std::string copy = Path("plan_v1.ndp");
        // The copy from the "version 1" row would otherwise still be there for the rows after it.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(copy);
        // The document of the row before has closed by now, so the same path can be written again.
        WriteFile(path, test.from.empty() ? text : Replace(text, test.from, test.to));
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        EXPECT_TRUE(pDocument->OnOpenDocument(path.c_str()));
        EXPECT_EQ(m_boxes.m_texts, test.messages);
        EXPECT_EQ(Exists(copy), test.bCopy);
        // The copy is the file as it was found, and opening has not changed the file itself.
        if (test.bCopy)
            EXPECT_EQ(ReadFile(copy), ReadFile(path));
    }
}

TEST_F(MapPersistenceTest, AZoomBelowFiveReadsAsAHundred)
{
    std::unique_ptr<CMindMapDoc> pOriginal = NewDocument();
    BuildMap(*pOriginal, 1, 0);
    const std::string text = Stream(*pOriginal, true);
    const size_t nAt = text.find("ZoomFactor=\"");
    ASSERT_NE(nAt, std::string::npos);
    // The searched text, up to and including its opening quote, is 12 characters long, so this
    // finds the closing quote after the number.
    const size_t nEnd = text.find('"', nAt + 12);
    // Tests the limit from both sides: 4 is replaced by 100, while 5 is kept.
    for (auto [stored, read] : {std::pair{4, 100}, std::pair{5, 5}, std::pair{250, 250}}) {
        std::string edited = text;
        // The length takes in the closing quote, which the new text brings along again.
        edited.replace(nAt, nEnd - nAt + 1, "ZoomFactor=\"" + std::to_string(stored) + "\"");
        const std::string path = Path("zoom.ndp");
        WriteFile(path, edited);
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
        EXPECT_EQ(pDocument->GetZoomFactor(), read) << stored;
    }
}

TEST_F(MapPersistenceTest, AContainersNumbersComeBackFromTheFile)
{
    // The Gantt task list keeps its column widths this way, as `long`s.
    const std::string path = Path("widths.ndp");
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument);
    // Handing out the container here needs no earlier step, so a test that wants to know whether
    // one was read from a file has to ask HasContainer first.
    CContainer* pContainer = pDocument->GetContainer("GanttOutlineContainer");
    CComVariant width(static_cast<long>(261));
    CComVariant shown(static_cast<short>(1));
    pContainer->SetProperty("CGridCellTreeCtrl_ColWidth", width);
    pContainer->SetProperty("CGridCellComment_Show", shown);
    ASSERT_TRUE(pDocument->OnSaveDocument(path.c_str()));

    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
    ASSERT_TRUE(pOpened->HasContainer("GanttOutlineContainer"));
    CContainer* pRead = pOpened->GetContainer("GanttOutlineContainer");
    // The values were stored as a long and a short and are read as an int, so the numbers must
    // survive the change of type too.
    int value = 0;
    EXPECT_TRUE(pRead->GetProperty("CGridCellTreeCtrl_ColWidth", value));
    EXPECT_EQ(value, 261);
    // Reset so that the second read cannot be judged by what the first one left.
    value = 0;
    EXPECT_TRUE(pRead->GetProperty("CGridCellComment_Show", value));
    EXPECT_EQ(value, 1);
}

// Opening numbers and plans every task of the map: a map the program saved comes back from a
// second open and save as the same objects, byte for byte.
TEST_F(MapPersistenceTest, AProjectMapOpenedAndSavedAgainWritesTheSameObjects)
{
    // Walks the map with a stack, taking the last sub node first. The order is the same for the
    // same map, which lets the links below name tasks by their index.
    const auto tasksOf = [](CMindMapDoc& document) {
        std::vector<CTaskTimeInfo*> tasks;
        std::vector<CBaseNode*> pending{dynamic_cast<CBaseNode*>(document.GetDocumentNode())};
        while (!pending.empty()) {
            CBaseNode* pNode = pending.back();
            pending.pop_back();
            if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()))
                tasks.push_back(pTask);
            pending.insert(pending.end(), pNode->GetSubNodes().begin(), pNode->GetSubNodes().end());
        }
        return tasks;
    };
    const std::string first = Path("first.ndp");
    SaveMap(first);
    std::unique_ptr<CMindMapDoc> pPlanned = NewDocument();
    ASSERT_TRUE(pPlanned->OnOpenDocument(first.c_str()));
    // Every topic became a task on open; a chain of links across the branches gives the plan
    // work whose dates follow from the numbering of the nodes.
    std::vector<CTaskTimeInfo*> tasks = tasksOf(*pPlanned);
    // The links use indexes up to 8.
    ASSERT_GE(tasks.size(), 9u);
    // Predecessor first, then the task that waits for it: 8, 1, 5 and 2 form one chain, and 6 with
    // 4 a separate pair. No link leads back, so a plan exists.
    const int links[][2] = {{8, 1}, {1, 5}, {5, 2}, {6, 4}};
    for (const auto& link : links)
        ASSERT_NE(tasks[link[1]]->AddPredecessorTask(tasks[link[0]], LT_FINISH_TO_START), nullptr);
    const std::string second = Path("second.ndp");
    ASSERT_TRUE(pPlanned->OnSaveDocument(second.c_str()));
    // Closed before each open: a map open in another window opens as an untitled copy.
    pPlanned.reset();

    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(second.c_str()));
    const std::string third = Path("third.ndp");
    ASSERT_TRUE(pOpened->OnSaveDocument(third.c_str()));
    // Taken from the open document after it was saved, to be compared with what the file gives
    // when read once more.
    const std::string saved = Stream(*pOpened, false);
    pOpened.reset();
    std::unique_ptr<CMindMapDoc> pReopened = NewDocument();
    ASSERT_TRUE(pReopened->OnOpenDocument(third.c_str()));
    EXPECT_FALSE(pReopened->IsModified());
    // A plain comparison inside EXPECT_TRUE keeps two whole binary streams out of the failure
    // message.
    EXPECT_TRUE(Stream(*pReopened, false) == saved);
    // The plan on open followed every link.
    int nLinks = 0;
    // Finish to start: no task may begin before the one it waits for has ended.
    for (CTaskTimeInfo* pTask : tasksOf(*pReopened))
        for (CTaskRelation* pLink : pTask->GetPredecessors()) {
            ++nLinks;
            EXPECT_GE(pTask->GetStartTime(), pLink->GetPredecessorTask()->GetEndTime());
        }
    // Also makes sure that the loop met links at all, and that none was lost on the way through
    // the files.
    EXPECT_EQ(nLinks, 4);
}

TEST_F(MapPersistenceTest, ANewMapIsAnUntitledCopyOfItsTemplate)
{
    std::filesystem::create_directories(m_folder / "Templates" / "NewMaps");
    m_app.m_templatePath = Path("Templates/").c_str();
    // The same map is saved in the program's template folder and outside it, so any difference
    // between the two cases comes from the place alone.
    const std::string stock = Path("Templates/NewMaps/Clean Mindmap.ndt");
    const std::string own = Path("Mine.ndt");
    std::unique_ptr<CMindMapDoc> pTemplate = NewDocument();
    BuildMap(*pTemplate, 2, 0);
    // Named with its class because the document also has the title of its window, from CDocument.
    pTemplate->CSummaryInfo::SetTitle("Template title");
    ASSERT_TRUE(pTemplate->OnSaveDocument(stock.c_str()));
    ASSERT_TRUE(pTemplate->OnSaveDocument(own.c_str()));
    // Kept as a value to show that the new map gets ids of its own instead of sharing the
    // template's.
    const GUID templateRoot = pTemplate->GetDocumentNode()->GetObjectId();

    // A stock template is known by the options it takes; the mark is gone once they are.
    m_app.m_ints["Options\\Gantt/ShowToday"] = 1;
    for (auto [path, bStock] : {std::pair{stock, true}, std::pair{own, false}}) {
        SCOPED_TRACE(path);
        // OnNewDocument takes the template's path from the application, not as an argument.
        m_app.m_template = path.c_str();
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        ASSERT_TRUE(pDocument->OnNewDocument());
        EXPECT_TRUE(pDocument->IsUntitledCopy());
        EXPECT_EQ(pDocument->GetGanttShowToday(), bStock);
        EXPECT_FALSE(pDocument->IsStockTemplate());
        EXPECT_EQ(MainTopics(*pDocument), 2);
        EXPECT_FALSE(IsEqualGUID(pDocument->GetDocumentNode()->GetObjectId(), templateRoot));
        EXPECT_TRUE(pDocument->CSummaryInfo::GetTitle().IsEmpty());
        EXPECT_EQ(pDocument->GetPathName(), "");
        // The lock and the recovery check are for files of one's own, not for templates.
        EXPECT_FALSE(Exists(Path("Templates/NewMaps/~$Clean Mindmap.ndt")));
        EXPECT_FALSE(pDocument->GetLockFile().IsHeld());
    }
    m_app.m_template.Empty();
    // Without the name of a template there is nothing to copy, and creating the map fails.
    std::unique_ptr<CMindMapDoc> pNone = NewDocument();
    EXPECT_FALSE(pNone->OnNewDocument());
}

TEST_F(MapPersistenceTest, TheTitleCarriesAStarExactlyWhileTheMapIsModified)
{
    const std::string path = Path("plan.ndp");
    SaveMap(path);
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
    // Sets the path as an open through the program would, so that the title follows from the file
    // name; FALSE keeps it out of the list of recent files.
    pDocument->SetPathName(path.c_str(), FALSE);
    EXPECT_EQ(pDocument->CDocument::GetTitle(), "plan.ndp");
    pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    EXPECT_EQ(pDocument->CDocument::GetTitle(), "plan.ndp*");
    // A second notice for a map already modified must not add a second star.
    pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    EXPECT_EQ(pDocument->CDocument::GetTitle(), "plan.ndp*");
    ASSERT_TRUE(pDocument->SaveCommand(false));
    EXPECT_EQ(pDocument->CDocument::GetTitle(), "plan.ndp");
    // Working out the title again for a saved map must not bring the star back.
    pDocument->RefreshTitle();
    EXPECT_EQ(pDocument->CDocument::GetTitle(), "plan.ndp");
}

TEST_F(MapPersistenceTest, ASaveStampsTheSummary)
{
    const std::string path = Path("plan.ndp");
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 1, 0);
    int64_t nTime = 0;
    // A map that was never saved has no time to give.
    EXPECT_FALSE(pDocument->GetLastSaveTime(nTime));
    // The revision is text that counts up by one with each save. Empty or unreadable text counts
    // as zero, so both "" and "x" become 1, while 7 becomes 8.
    for (auto [before, after] : {std::pair{"", "1"}, std::pair{"7", "8"}, std::pair{"x", "1"}}) {
        pDocument->SetRevisionNumber(before);
        ASSERT_TRUE(pDocument->OnSaveDocument(path.c_str()));
        EXPECT_EQ(pDocument->GetRevisionNumber(), after);
    }
    EXPECT_TRUE(pDocument->GetLastSaveTime(nTime));
    EXPECT_EQ(pDocument->GetLastAuthor(), "anna");
    // The field's spelling comes back as AUTHOR after the file has been opened, as the last check
    // shows.
    pDocument->SetPrintFooterFormatString("$(AUTHER) wrote it");
    ASSERT_TRUE(pDocument->OnSaveDocument(path.c_str()));

    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
    // The loop ended with "1" and the save after it made that 2; opening does not count.
    EXPECT_EQ(pOpened->GetRevisionNumber(), "2");
    EXPECT_EQ(pOpened->GetPrintFooterFormatString(), "$(AUTHOR) wrote it");
}

TEST_F(MapPersistenceTest, ClosingAModifiedMapKeepsItUnlessItWasSavedOrDropped)
{
    struct CloseCase
    {
        const char* pszName;
        int nAnswer;
        bool bCloses;
    };
    // The map has no file yet, so "Yes" finds no name to save under and fails.
    const CloseCase cases[] = {
        {"cancel", IDCANCEL, false}, {"yes, save fails", IDYES, false}, {"no", IDNO, true}};
    for (const CloseCase& test : cases) {
        SCOPED_TRACE(test.pszName);
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        BuildMap(*pDocument, 1, 0);
        pDocument->SetTitle("Plan");
        // Marks the map as modified, since an unmodified one would close without a question.
        pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
        // Declared after the document and so destroyed before it, which is why it is removed again
        // at the end of each round.
        PersistenceCodeLog log;
        pDocument->AddObserver(&log);
        m_boxes.m_texts.clear();
        m_boxes.m_answers = {test.nAnswer};
        pDocument->OnCloseDocument();
        ASSERT_FALSE(m_boxes.m_texts.empty());
        // Only the first box is compared, as a save that fails may show others after it.
        EXPECT_EQ(m_boxes.m_texts[0], "Save changes to 'Plan'?");
        // The closing notice shows whether the close went through; without it the document stays
        // open with its changes.
        EXPECT_EQ(log.Saw(CMindMapBaseDoc::NOTICE_CLOSING), test.bCloses);
        if (!test.bCloses)
            EXPECT_TRUE(pDocument->IsModified());
        pDocument->RemoveObserver(&log);
    }
}

} // namespace
} // namespace doctest

namespace doctest {
namespace {

/// A saved map that carries the bytes of one file, whose original is gone.
class IntegratedFilesTest : public DocumentTest
{
protected:
    IntegratedFilesTest()
    {
        WriteFile(Path("photo.bin"), "the picture's bytes");
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        BuildMap(*pDocument);
        // The first main topic's picture is the file.
        auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
        auto* pMain = pRoot ? dynamic_cast<CContainerNode*>(pRoot->GetSubNodes().front()) : nullptr;
        EXPECT_NE(pMain, nullptr);
        pMain->UpdateProperty("268", Path("photo.bin").c_str());
        auto* pImage = dynamic_cast<CImageView*>(pMain->GetObjectA("CImageView"));
        EXPECT_NE(pImage, nullptr);
        EXPECT_NE(pImage->GetFileHandle(), nullptr);
        // Has the picture's bytes go into the map, so it must come before the save.
        pImage->GetFileHandle()->SetSaveFileInternal();
        EXPECT_TRUE(pDocument->OnSaveDocument(Path("packed.ndp").c_str()));
        // With the original gone, the bytes found later can come from the map alone.
        std::filesystem::remove(Path("photo.bin"));
        std::filesystem::create_directories(m_folder / "out");
        m_pOpened = NewDocument();
        EXPECT_TRUE(m_pOpened->OnOpenDocument(Path("packed.ndp").c_str()));
    }
    // The hooks refer to variables local to a test and must not outlast it.
    ~IntegratedFilesTest() override { platform::SetCommonDialogHook(nullptr); }

    // Sends the command the way a menu would, so its routing is tested along with the work.
    void Extract() { m_pOpened->OnCmdMsg(ID_DOC_EXTRACT_FILES, CN_COMMAND, nullptr, nullptr); }

    std::unique_ptr<CMindMapDoc> m_pOpened;
};

TEST_F(IntegratedFilesTest, TheCarriedFilesGoWhereTheUserSays)
{
    std::string title;
    // Plays the user: notes the dialog's title, gives the folder as the answer and accepts only
    // when a folder was asked for.
    platform::SetCommonDialogHook([this, &title](const platform::CommonDialogRequest& request,
                                                 platform::CommonDialogAnswer& answer) {
        title = request.title;
        answer.folder = (m_folder / "out").string();
        return request.kind == platform::CommonDialog::Folder;
    });
    m_boxes.m_answers.push_back(IDYES);
    Extract();
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0].rfind("The map contains integrated files.", 0), 0u);
    EXPECT_EQ(title, "Select folder");
    // The file comes out under its former name and with the same content.
    EXPECT_EQ(ReadFile((m_folder / "out" / "photo.bin").string()), "the picture's bytes");
    EXPECT_TRUE(m_pOpened->IsModified()) << "the map now points at the written file";
    // The map uses the written file from now on and no longer carries the bytes itself.
    EXPECT_FALSE(m_pOpened->IsFilesIntegrated());
}

TEST_F(DocumentTest, AMapMovedWithItsPictureFindsThePictureBesideIt)
{
    std::filesystem::create_directories(m_folder / "before");
    WriteFile(Path("before/photo.bin"), "the picture's bytes");
    {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        BuildMap(*pDocument);
        auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
        auto* pMain = dynamic_cast<CContainerNode*>(pRoot->GetSubNodes().front());
        ASSERT_NE(pMain, nullptr);
        pMain->UpdateProperty("268", Path("before/photo.bin").c_str());
        ASSERT_TRUE(pDocument->OnSaveDocument(Path("before/map.ndp").c_str()));
    }
    // The whole folder changes its name once the map is closed. The path stored for the picture
    // leads nowhere now, so it has to be found next to the map.
    std::filesystem::rename(m_folder / "before", m_folder / "after");
    std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
    ASSERT_TRUE(pOpened->OnOpenDocument(Path("after/map.ndp").c_str()));
    auto* pRoot = dynamic_cast<CBaseNode*>(pOpened->GetDocumentNode());
    auto* pMain = dynamic_cast<CContainerNode*>(pRoot->GetSubNodes().front());
    ASSERT_NE(pMain, nullptr);
    auto* pImage = dynamic_cast<CImageView*>(pMain->GetObjectA("CImageView"));
    ASSERT_NE(pImage, nullptr);
    ASSERT_NE(pImage->GetFileHandle(), nullptr);
    // Asks whether both paths lead to the same file, so a different way of writing the path does
    // no harm.
    EXPECT_TRUE(std::filesystem::equivalent(pImage->GetFileHandle()->GetFilePath().GetString(),
                                            m_folder / "after" / "photo.bin"));
}

TEST_F(IntegratedFilesTest, NoWritesNothing)
{
    bool bBrowsed = false;
    // Should not be called at all: after the answer No, the question for a folder must not come
    // up. It cancels if it does.
    platform::SetCommonDialogHook(
        [&bBrowsed](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) {
            bBrowsed = true;
            return false;
        });
    m_boxes.m_answers.push_back(IDNO);
    Extract();
    EXPECT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_FALSE(bBrowsed);
    EXPECT_FALSE(Exists((m_folder / "out" / "photo.bin").string()));
    EXPECT_FALSE(m_pOpened->IsModified());
}

} // namespace
} // namespace doctest
