/*
 * Exercises the lock file that marks a map as open, both directly through CLockFile and through
 * documents that open and save maps. The fixture writes a small map file first, and a rival holder
 * is a real second process that must report ready before a test goes on. Several tests use inner
 * scopes or reset documents, because the destructors' effect on the lock file is part of what is
 * checked.
 */
#include "document/LockFile.h"

#include "HelperProcess.h"
#include "TestMap.h"

#include <gtest/gtest.h>

namespace doctest {
namespace {

class LockFileTest : public DocumentTest
{
protected:
    LockFileTest()
    {
        // The lock file sits beside the map under the same name with "~$" in front, so plan.ndp
        // gives ~$plan.ndp.
        m_map = Path("plan.ndp");
        m_lockPath = Path("~$plan.ndp");
        // The map must exist on disk, because locking a missing one creates no lock file.
        WriteFile(m_map, "map");
    }

    std::string m_map;
    std::string m_lockPath;
};

TEST_F(LockFileTest, AnOpenMapIsLockedByAHiddenRecordOfItsHolder)
{
    {
        CLockFile lock;
        ASSERT_EQ(lock.Lock(m_map.c_str()), 0);
        EXPECT_EQ(lock.GetLockFilePath(), m_lockPath.c_str());
        ASSERT_TRUE(Exists(m_lockPath));
        const std::string text = ReadFile(m_lockPath);
        for (const char* pszKey : {"Computername=", "Username=\"anna\"", "LockTime=", "FreeTime="})
            EXPECT_NE(text.find(pszKey), std::string::npos) << pszKey << " in " << text;
        EXPECT_NE(text.find("{E834FA7C-4992-4FDE-B9DD-3D0282906EA5}"), std::string::npos);

        // Nothing locks a map that is not there yet.
        CLockFile none;
        // A result of 0 therefore does not prove that a lock is held; IsHeld() tells the two cases
        // apart.
        EXPECT_EQ(none.Lock(Path("new.ndp").c_str()), 0);
        EXPECT_FALSE(none.IsHeld());
        EXPECT_FALSE(Exists(Path("~$new.ndp")));
    }
    EXPECT_FALSE(Exists(m_lockPath));
}

TEST_F(LockFileTest, AnotherInstanceIsAskedOrGivenACopy)
{
    CHelperProcess holder(m_folder.string(), "lock", m_map, "bert");
    ASSERT_TRUE(holder.IsReady());

    struct Case
    {
        const char* pszUser;
        int nAnswer;
        int nResult;
        bool bAsked;
    };
    // The result is -1 when the user declines and 1 when a copy is to be opened. In the last case
    // the user has the holder's own name, so no question is asked and the prepared IDNO goes
    // unused: the result is still 1.
    const Case cases[] = {
        {"anna", IDNO, -1, true}, {"anna", IDYES, 1, true}, {"bert", IDNO, 1, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.pszUser) + " answers " + std::to_string(test.nAnswer));
        m_app.m_user = test.pszUser;
        // Cleared for each case, so that the count below is 1 or 0 for this case alone.
        m_boxes.m_texts.clear();
        m_boxes.m_answers = {test.nAnswer};
        {
            // The scope destroys the lock object before the check that the holder's file is still
            // there.
            CLockFile lock;
            EXPECT_EQ(lock.Lock(m_map.c_str()), test.nResult);
            EXPECT_FALSE(lock.IsHeld());
        }
        ASSERT_EQ(m_boxes.m_texts.size(), test.bAsked ? 1u : 0u);
        if (test.bAsked) {
            EXPECT_NE(m_boxes.m_texts[0].find("User name: bert\nComputer name: "),
                      std::string::npos);
            EXPECT_NE(m_boxes.m_texts[0].find("Do you want to open a copy?"), std::string::npos);
        }
        // Our going never takes the holder's lock away.
        EXPECT_TRUE(Exists(m_lockPath));
    }
    // Release() waits for the holder to exit, so the file can be checked straight away.
    holder.Release();
    EXPECT_FALSE(Exists(m_lockPath));
}

TEST_F(LockFileTest, AStaleLockIsTakenOver)
{
    {
        // Leaving this scope ends the helper but not its lock file. The record still names bert,
        // yet no running process holds it, so anna gets the lock without a question and the record
        // is rewritten in her name.
        CHelperProcess crashed(m_folder.string(), "abandon", m_map, "bert");
        ASSERT_TRUE(crashed.IsReady());
    }
    ASSERT_TRUE(Exists(m_lockPath));
    CLockFile lock;
    EXPECT_EQ(lock.Lock(m_map.c_str()), 0);
    EXPECT_TRUE(m_boxes.m_texts.empty());
    EXPECT_NE(ReadFile(m_lockPath).find("Username=\"anna\""), std::string::npos);
}

TEST_F(LockFileTest, TheDocumentOpensAMapHeldByAnotherUserAsAnUntitledCopy)
{
    // The fixture's file holds only the word "map", so a real map with two topics is saved over
    // it. The document is then destroyed to give up its own lock before the helper takes one.
    std::unique_ptr<CMindMapDoc> pOriginal = NewDocument();
    BuildMap(*pOriginal, 2, 0);
    ASSERT_TRUE(pOriginal->OnSaveDocument(m_map.c_str()));
    pOriginal.reset();

    CHelperProcess holder(m_folder.string(), "lock", m_map, "bert");
    ASSERT_TRUE(holder.IsReady());
    m_boxes.m_answers = {IDYES};
    std::unique_ptr<CMindMapDoc> pCopy = NewDocument();
    ASSERT_TRUE(pCopy->OnOpenDocument(m_map.c_str()));
    // Even when given the map's path, a copy keeps an empty path name.
    pCopy->SetPathName(m_map.c_str(), FALSE);
    EXPECT_TRUE(pCopy->IsUntitledCopy());
    EXPECT_EQ(pCopy->GetPathName(), "");
    EXPECT_EQ(MainTopics(*pCopy), 2);

    // Declining the copy makes the open itself fail.
    m_boxes.m_answers = {IDNO};
    std::unique_ptr<CMindMapDoc> pRefused = NewDocument();
    EXPECT_FALSE(pRefused->OnOpenDocument(m_map.c_str()));
}

TEST_F(LockFileTest, SaveAsMovesTheLock)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 1, 0);
    ASSERT_TRUE(pDocument->OnSaveDocument(m_map.c_str()));
    EXPECT_TRUE(Exists(m_lockPath));
    const std::string other = Path("other.ndp");
    // Saving under a second name takes the new lock and drops the old one; destroying the document
    // then removes the new one too.
    ASSERT_TRUE(pDocument->OnSaveDocument(other.c_str()));
    EXPECT_FALSE(Exists(m_lockPath));
    EXPECT_TRUE(Exists(Path("~$other.ndp")));
    pDocument.reset();
    EXPECT_FALSE(Exists(Path("~$other.ndp")));
}

} // namespace
} // namespace doctest
