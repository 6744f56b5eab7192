// Objects attached to the selected topics from the Attach Object commands and from dropped
// files: how often the user is asked, what is made, and the undo step.

#include "MapViewFixture.h"
#include "editing/DialogLink.h"
#include "res/resource.h"
#include "states/StateObjectResHandler.h"

#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FileLink.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextObjectRes.h>

#include <platform/CommonDialogTest.h>

#include <fstream>

namespace mapviewtest {
namespace {

// The fixture builds a map with three main branches and opens a view on it. The tests select
// topics directly in the document, run a command or call the attach state, and then read the
// topics' resource lists and the undo names. A platform hook answers the file dialog, so no window
// waits for a user.
class AttachObjectTest : public MapViewTest
{
protected:
    AttachObjectTest()
    {
        BuildMap(3);
        OpenView();
    }
    // The hook captures this to count calls, so it must be gone before the fixture is.
    ~AttachObjectTest() override { platform::SetCommonDialogHook(nullptr); }

    CStateObjectResHandler* Attach() const
    {
        return dynamic_cast<CStateObjectResHandler*>(m_pView->LookupHook("CStateObjectResHandler"));
    }
    // Clearing first matters because the loop toggles: a topic still selected from an earlier call
    // would be switched off. nCount may be at most 3, the number of branches built.
    void SelectBranches(int nCount)
    {
        m_pDocument->CSelectSet::Clear(false);
        for (int i = 0; i < nCount; ++i)
            m_pDocument->ToggleSelect(Child(Main(), i), false);
    }
    // An empty path plays the user pressing Cancel. The count starts again at zero with each call,
    // so it covers only the dialogs shown since the latest answer was set.
    void AnswerFileDialog(const std::string& path)
    {
        m_nBrowsed = 0;
        platform::SetCommonDialogHook([this, path](const platform::CommonDialogRequest&,
                                                   platform::CommonDialogAnswer& answer) {
            // Counted before the path is looked at, so a cancelled dialog counts as asked too.
            ++m_nBrowsed;
            if (path.empty())
                return false;
            answer.files = {path};
            return true;
        });
    }
    // The cast also accepts classes derived from T; each match adds 1 and each null result adds 0.
    template <class T> int AttachedCount(CBaseNode* pNode)
    {
        int nCount = 0;
        for (CObjectRes* pObject : pNode->GetResourceList())
            nCount += dynamic_cast<T*>(pObject) != nullptr;
        return nCount;
    }
    static std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed out.
        std::ofstream(path) << text;
        return path;
    }

    // As a member it exists before the constructor body runs, so the map is built and the view
    // opened inside it, and it outlives the destructor body.
    CAppSandbox m_sandbox;
    int m_nBrowsed = 0;
};

TEST_F(AttachObjectTest, APictureForThreeTopicsIsAskedForOnceInOneStep)
{
    const std::string picture = WritePicture("nodara-attach-picture.bmp", 8);
    SelectBranches(3);
    AnswerFileDialog(picture);
    // Taken after the selection is made, so that only steps from the command are counted.
    const size_t nUndo = UndoNames().size();
    Command(ID_ATTACH_PICTURE);
    EXPECT_EQ(m_nBrowsed, 1);
    for (int i = 0; i < 3; ++i) {
        // Stops the test here if a list is empty, since the next line calls front() on it.
        ASSERT_EQ(AttachedCount<CImageObjectRes>(Child(Main(), i)), 1) << i;
        EXPECT_EQ(std::string(Child(Main(), i)->GetResourceList().front()->GetPath()), picture);
    }
    ASSERT_EQ(UndoNames().size(), nUndo + 1);
    EXPECT_EQ(UndoNames().front(), "Object List changed");

    // Cancel changes nothing.
    AnswerFileDialog("");
    Command(ID_ATTACH_PICTURE);
    // Setting the new answer reset the count, so 1 means that the dialog came up again and was
    // cancelled, not that it stayed away.
    EXPECT_EQ(m_nBrowsed, 1);
    EXPECT_EQ(AttachedCount<CImageObjectRes>(Child(Main(), 0)), 1);
    EXPECT_EQ(UndoNames().size(), nUndo + 1);
}

// The dialog counts tell the two commands apart: for two topics the button shows one dialog and
// makes two objects, while the hyperlink shows two. Cancelling the first hyperlink dialog does not
// stop the second from being shown, hence 2 dialogs and 0 objects in the last row.
TEST_F(AttachObjectTest, AButtonAsksOnceForAllTopicsAndAHyperlinkOncePerTopic)
{
    const struct
    {
        UINT nCommand;
        bool bOk;
        int nDialogs;
        int nObjects;
    } cases[] = {
        {ID_ATTACH_BUTTON, true, 1, 2},
        {ID_ATTACH_HYPERLINK, true, 2, 2},
        {ID_ATTACH_BUTTON, false, 1, 0},
        {ID_ATTACH_HYPERLINK, false, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nCommand) + (c.bOk ? " ok" : " cancel"));
        SelectBranches(2);
        const int nBefore = m_pDocument->Size();
        int nObjects = 0;
        {
            // Lives only in this block, around the command, so its count has to be read before the
            // block ends.
            CAnswerDialog answer({}, c.bOk);
            Command(c.nCommand);
            EXPECT_EQ(answer.m_nShown, c.nDialogs);
        }
        for (int i = 0; i < 2; ++i) {
            CBaseNode* pNode = Child(Main(), i);
            nObjects += static_cast<int>(pNode->GetResourceList().size());
            // Works on a copy because Delete takes the object out of the topic's list. The next
            // case relies on that: it expects 2 objects again, not 4.
            for (CObjectRes* pObject : std::vector<CObjectRes*>(pNode->GetResourceList().begin(),
                                                                pNode->GetResourceList().end()))
                pObject->Delete();
        }
        EXPECT_EQ(nObjects, c.nObjects);
        // The topics' lists are already known to be empty here; comparing the document's size also
        // finds an object that stayed in the document without belonging to a topic.
        if (!c.bOk)
            EXPECT_EQ(m_pDocument->Size(), nBefore); // cancelled objects are gone again
    }
}

TEST_F(AttachObjectTest, ADroppedFileGoesWhereItsKindSays)
{
    const std::string doc = Write("nodara-attach.doc", "words");
    const std::string header = Write("nodara-attach.h", "int x;");
    SelectBranches(1);
    CBaseNode* pNode = Child(Main(), 0);

    EXPECT_TRUE(Attach()->AttachFile(doc.c_str(), true));
    EXPECT_EQ(AttachedCount<CTextDocObjectRes>(pNode), 1);

    // ".h" is no ".htm": an unknown kind is linked, the dialog showing its name and path.
    {
        CAnswerDialog answer({}, true);
        EXPECT_TRUE(Attach()->AttachFile(header.c_str(), true));
        EXPECT_EQ(answer.m_nShown, 1);
    }
    // Still 1 from the first file, so the header did not become a second text document.
    EXPECT_EQ(AttachedCount<CTextDocObjectRes>(pNode), 1);
    ASSERT_EQ(AttachedCount<CTextObjectRes>(pNode), 1);
    // The link was attached after the document, so it is the last in the list.
    CObjectRes* pLinkObject = pNode->GetResourceList().back();
    EXPECT_EQ(std::string(pLinkObject->GetText().GetString()), "nodara-attach.h");
    auto* pLink = dynamic_cast<CFileLink*>(pLinkObject->GetObjectLink());
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(std::string(pLink->GetLinkTarget().GetString()), header);
    std::filesystem::remove(doc);
    std::filesystem::remove(header);
}

// The extension is compared as a whole and without regard to case. "/a/b.h" would be found by a
// plain text search in ".htm" but must fail, and in "/a.doc/b" the dot belongs to the folder. The
// "*.*" entry matches nothing, or "/a/b.txt" would pass.
TEST(AttachObjectFilters, AnExtensionMatchesOnlyAWholePattern)
{
    const CString filter = "Docs (*.doc;*.htm;*.html)|*.doc;*.htm;*.html|All Files (*.*)|*.*||";
    const std::pair<const char*, bool> cases[] = {
        {"/a/b.doc", true}, {"/a/b.DOC", true}, {"/a/b.html", true}, {"/a/b.h", false},
        {"/a/b.ht", false}, {"/a/b", false},    {"/a.doc/b", false}, {"/a/b.txt", false},
        {"", false},        {"/a/b.*", false},
    };
    for (const auto& [path, bMatches] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CStateObjectResHandler::IsExtensionInFilter(filter, path), bMatches);
    }
}

// Names are matched whole and without regard to case: "Square" begins both "SquareRound" and
// "SquareCut", yet each has its own style. An unknown or empty name gives an empty style.
TEST(AttachObjectShapes, ShapeNamesGiveTheirRootStyles)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Standard", "MapStyle1"},
        {"Square", "MapStyle2"},
        {"ellipse", "MapStyle3"},
        {"ELLIPSE", "MapStyle3"},
        {"SquareRound", "MapStyle4"},
        {"ThinkingBubble", "MapStyle5"},
        {"SquareCut", "MapStyle6"},
        {"NoteBook1", "MapStyle7"},
        {"NoteBook2", "MapStyle8"},
        {"Clipboard", "MapStyle9"},
        {"HandDrawn", "MapStyle10"},
        {"Circle", ""},
        {"", ""},
    };
    for (const auto& [name, style] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string(CStateObjectResHandler::RootStyleOfShape(name).GetString()), style);
    }
}

TEST(DialogLinkTarget, TheKindIsToldFromTheTarget)
{
    // Declared before the table because one row keeps a pointer into this string. The directory
    // exists, which lets the row expect the folder kind.
    const std::string folder = std::filesystem::temp_directory_path().string();
    const struct
    {
        // Backslashes are escaped in the source: the row written "C:\\\\Docs\\\\" holds two at
        // each place, and one is left at each after folding.
        std::string target;
        // With -1 the dialog works out the kind from the text; another value is taken as the kind,
        // and one it does not know, such as 9, leaves an empty target and kNone.
        int nKind;
        const char* expected;
        int nExpectedKind;
    } cases[] = {
        {"mailto:ann@example.org", -1, "ann@example.org", CDialogLink::kEmail},
        {"file:///tmp/x.txt", -1, "/tmp/x.txt", CDialogLink::kFile},
        {"\"www.example.org\"", -1, "www.example.org", CDialogLink::kUrl},
        {"", -1, "", CDialogLink::kNone},
        {folder, -1, folder.c_str(), CDialogLink::kFolder},
        {"ann@example.org", CDialogLink::kEmail, "mailto:ann@example.org", CDialogLink::kEmail},
        {"x", 9, "", CDialogLink::kNone},
        {"C:\\\\Docs\\\\", CDialogLink::kUrl, "C:\\Docs\\", CDialogLink::kUrl},
        // A network path keeps its leading pair when doubled backslashes are folded.
        {"\\\\server\\\\share", CDialogLink::kUrl, "\\\\server\\share", CDialogLink::kUrl},
        {"\\\\\\\\server\\\\share", CDialogLink::kUrl, "\\\\server\\share", CDialogLink::kUrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CDialogLink dialog(nullptr, nullptr);
        dialog.SetLinkTarget(c.target.c_str(), c.nKind);
        EXPECT_EQ(std::string(dialog.GetLinkTarget().GetString()), c.expected);
        EXPECT_EQ(dialog.GetKind(), c.nExpectedKind);
    }
}

} // namespace
} // namespace mapviewtest
