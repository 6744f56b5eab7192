/*
 * Follows the recovery copies that AutoSave writes for a changed map: made after an edit, replaced
 * after further edits, removed by a save or a close, and offered again once the process holding
 * them was killed. Most tests open a map through OpenedMap, mark it as changed with Edit, call
 * AutoSave and then look at the disk. Answers to message boxes are put into m_boxes before the
 * call that asks. The last two tests need a CHelperProcess, because a copy is not offered while a
 * running instance holds it.
 */
#include "HelperProcess.h"
#include "TestMap.h"
#include "document/AutoSaveFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace doctest {
namespace {

class RecoveryCopyTest : public DocumentTest
{
protected:
    /// The "~….nds" files of the test folder (the temporary folder) or a folder below it.
    std::vector<std::string> Copies(const std::string& below = "") const
    {
        std::vector<std::string> names;
        // An empty name leaves the test folder itself. The iterator does not go into subfolders,
        // so a copy in "maps" shows up in Copies("maps") but not in Copies().
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / below)) {
            const std::string name = entry.path().filename().string();
            // Searching backwards from position 0 finds the tilde only as the first character, so
            // "~plan.nds" counts and "notes.nds" does not.
            if (name.rfind('~', 0) == 0 && entry.path().extension() == ".nds")
                names.push_back(name);
        }
        return names;
    }

    // Gives a map with three main topics that was read from its file. The crash tests count from
    // these three to tell the stored map from its copy.
    std::unique_ptr<CMindMapDoc> OpenedMap(const std::string& path)
    {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        BuildMap(*pDocument, 3, 0);
        EXPECT_TRUE(pDocument->OnSaveDocument(path.c_str()));
        pDocument = NewDocument();
        EXPECT_TRUE(pDocument->OnOpenDocument(path.c_str()));
        // OnOpenDocument of MFC leaves the path to its caller, so it is set here; FALSE keeps it
        // out of the list of recent files.
        pDocument->SetPathName(path.c_str(), FALSE);
        return pDocument;
    }

    static void Edit(CMindMapDoc& document)
    {
        // Sends only the notice of a change and alters no topic, which is enough for the next
        // AutoSave to write a copy.
        document.NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
    }
};

TEST_F(RecoveryCopyTest, AnUntitledMapsCopyLivesInTheTemporaryFolderUntilTheMapIsSaved)
{
    const std::string path = Path("plan.ndp");
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 1, 0);
    // Building a map in code does not count as a change, so this call must write nothing.
    pDocument->AutoSave();
    EXPECT_TRUE(Copies().empty()) << "an unchanged map has no copy";

    Edit(*pDocument);
    pDocument->AutoSave();
    ASSERT_EQ(Copies().size(), 1u);
    // The whole name has to match: "~nd1a2f.nds" would, "~plan.nds" would not.
    EXPECT_TRUE(std::regex_match(Copies()[0], std::regex("~nd[0-9a-f]{1,4}\\.nds"))) << Copies()[0];
    // Held: another instance looking for left-over copies passes it by.
    CStringArray found;
    CAutoSaveFile::FindErrorDocuments(m_folder.string().c_str(), found);
    EXPECT_EQ(found.GetSize(), 0);

    // From here on the map has a file. The copy with the made-up name must go, and the next one is
    // named after plan.ndp.
    ASSERT_TRUE(pDocument->DoSave(path.c_str(), TRUE));
    ASSERT_TRUE(pDocument->SaveCommand(false));
    EXPECT_TRUE(Copies().empty());
    Edit(*pDocument);
    pDocument->AutoSave();
    EXPECT_EQ(Copies(), std::vector<std::string>{"~plan.nds"});
}

TEST_F(RecoveryCopyTest, EveryStretchOfChangesGetsAFreshCopy)
{
    const std::string path = Path("plan.ndp");
    std::unique_ptr<CMindMapDoc> pDocument = OpenedMap(path);
    const std::string copy = Path("~plan.nds");
    Edit(*pDocument);
    pDocument->AutoSave();
    ASSERT_TRUE(Exists(copy));
    EXPECT_TRUE(pDocument->IsAutoSaved());

    // A copy holds the changes so far: no second copy until the map changes again.
    const auto written = std::filesystem::last_write_time(copy);
    // Set back by an hour, the time shows a rewrite even if the file system's clock is too coarse
    // to tell two quick writes apart.
    std::filesystem::last_write_time(copy, written - std::chrono::hours(1));
    pDocument->AutoSave();
    EXPECT_EQ(std::filesystem::last_write_time(copy), written - std::chrono::hours(1));
    Edit(*pDocument);
    // The old copy is still on disk here, but it lacks the latest change and so no longer counts.
    EXPECT_FALSE(pDocument->IsAutoSaved());
    pDocument->AutoSave();
    EXPECT_NE(std::filesystem::last_write_time(copy), written - std::chrono::hours(1));

    // Saving ends the stretch: the copy goes and the next change is copied again.
    ASSERT_TRUE(pDocument->SaveCommand(false));
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(pDocument->IsAutoSaved());
    Edit(*pDocument);
    pDocument->AutoSave();
    EXPECT_TRUE(Exists(copy));
}

TEST_F(RecoveryCopyTest, ACopyLeavesTheLiveSummaryAlone)
{
    std::unique_ptr<CMindMapDoc> pDocument = OpenedMap(Path("plan.ndp"));
    // Known marks in the summary: if writing the copy also changed the open map's revision, author
    // or save time, the checks below would see it.
    pDocument->SetRevisionNumber("4");
    pDocument->SetLastAuthor("bert");
    pDocument->SetLastSaveTime(1000);
    pDocument->SetEditTime(0);
    Edit(*pDocument);
    pDocument->AutoSave();
    ASSERT_TRUE(pDocument->IsAutoSaved());
    EXPECT_EQ(pDocument->GetRevisionNumber(), "4");
    EXPECT_EQ(pDocument->GetLastAuthor(), "bert");
    int64_t nSaved = 0;
    ASSERT_TRUE(pDocument->GetLastSaveTime(nSaved));
    EXPECT_EQ(nSaved, 1000);
}

TEST_F(RecoveryCopyTest, AFailedSaveKeepsTheCopy)
{
    std::unique_ptr<CMindMapDoc> pDocument = OpenedMap(Path("plan.ndp"));
    Edit(*pDocument);
    pDocument->AutoSave();
    ASSERT_TRUE(Exists(Path("~plan.nds")));
    // The folder "gone" is never created, so the save has to fail. The copy made before still lies
    // in the test folder under the old name.
    pDocument->SetPathName(Path("gone/plan.ndp").c_str(), FALSE);
    m_boxes.m_answers = {IDOK};
    EXPECT_FALSE(pDocument->SaveCommand(false));
    EXPECT_TRUE(Exists(Path("~plan.nds")));
    EXPECT_TRUE(pDocument->IsModified());
}

TEST_F(RecoveryCopyTest, ClosingWithoutSavingDeletesTheCopy)
{
    std::unique_ptr<CMindMapDoc> pDocument = OpenedMap(Path("plan.ndp"));
    Edit(*pDocument);
    pDocument->AutoSave();
    ASSERT_TRUE(Exists(Path("~plan.nds")));
    m_boxes.m_answers = {IDNO};
    pDocument->OnCloseDocument();
    EXPECT_FALSE(Exists(Path("~plan.nds")));
}

TEST_F(RecoveryCopyTest, AfterACrashTheCopiesAreOfferedAndHoldTheEdits)
{
    // The maps lie apart from the temporary folder, where untitled maps keep their copies.
    std::filesystem::create_directories(m_folder / "maps");
    const std::string path = Path("maps/plan.ndp");
    // Closes the map before the helper process opens the same file, and leaves three main topics
    // stored in it.
    OpenedMap(path).reset();
    {
        // The helper leaves two copies: one of an untitled map in the temporary folder and one of
        // plan.ndp beside that file.
        CHelperProcess editor(m_folder.string(), "edit", path, "anna");
        ASSERT_TRUE(editor.IsReady());
        EXPECT_EQ(Copies().size(), 1u);
        EXPECT_EQ(Copies("maps"), std::vector<std::string>{"~plan.nds"});
        CStringArray held;
        CAutoSaveFile::FindErrorDocuments(m_folder.string().c_str(), held);
        EXPECT_EQ(held.GetSize(), 0) << "copies of a running instance are not offered";
        // Ends the process without closing its maps, so both copies stay behind but are no longer
        // held.
        editor.Kill();
    }
    // Something else with the extension that is no copy of ours stays untouched.
    WriteFile(Path("notes.nds"), "x");

    // The untitled map comes back at start-up as a new map.
    m_boxes.m_answers = {IDYES};
    // Deals with the copies in the temporary folder only; the one in "maps" waits until its own
    // map is opened.
    CAutoSaveFile::OpenErrorDocuments();
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_NE(m_boxes.m_texts[0].find("not closed correctly last time"), std::string::npos);
    ASSERT_EQ(m_app.m_newDocuments.size(), 1u);
    EXPECT_EQ(MainTopics(*m_app.m_newDocuments[0]), 5);
    EXPECT_TRUE(m_app.m_newDocuments[0]->IsUntitledCopy());
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(Copies("maps"), std::vector<std::string>{"~plan.nds"});
    EXPECT_TRUE(Exists(Path("notes.nds")));

    // The map with a file comes back when it is opened, the former map kept beside it.
    m_boxes.m_texts.clear();
    m_boxes.m_answers = {IDYES};
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_NE(m_boxes.m_texts[0].find("Do you want to try and restore the document?"),
              std::string::npos);
    // Four topics instead of the three stored ones show that the content came from the copy.
    EXPECT_EQ(MainTopics(*pDocument), 4);
    EXPECT_TRUE(Copies("maps").empty());
    // The backup is found by the start of its name and its extension, as the part between them is
    // not fixed here.
    int nBackups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder / "maps"))
        if (entry.path().filename().string().rfind("plan~backup_", 0) == 0
            && entry.path().extension() == ".ndp")
            ++nBackups;
    EXPECT_EQ(nBackups, 1);
}

TEST_F(RecoveryCopyTest, ACopyTheUserDoesNotWantIsDeleted)
{
    std::filesystem::create_directories(m_folder / "maps");
    const std::string path = Path("maps/plan.ndp");
    OpenedMap(path).reset();
    {
        CHelperProcess editor(m_folder.string(), "edit", path, "anna");
        ASSERT_TRUE(editor.IsReady());
        editor.Kill();
    }
    m_boxes.m_answers = {IDNO};
    CAutoSaveFile::OpenErrorDocuments();
    EXPECT_TRUE(m_app.m_newDocuments.empty());
    // The second question, asked when the map is opened, needs an answer of its own.
    m_boxes.m_answers = {IDNO};
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    ASSERT_TRUE(pDocument->OnOpenDocument(path.c_str()));
    // Three topics are the stored state: the helper's edit is gone together with its copy.
    EXPECT_EQ(MainTopics(*pDocument), 3);
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(Copies("maps").empty());
}

} // namespace
} // namespace doctest
