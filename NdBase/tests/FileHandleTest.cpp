/*
 * Checks how file and folder handles keep track of files when a map is moved, comes from another
 * system or carries the files inside itself. A file handle stores an absolute path, a relative
 * path and the base folder the relative one was made for; updating it against the map's present
 * folder searches for the file and rewrites these only if it is found. FileStreamTest covers the
 * bytes carried in the map, from the embedding request through save and load to writing them out
 * again. The tests work on real files below a temporary folder.
 */
#include "AttachedTestSupport.h"

#include <NdBase/FileHandle.h>
#include <NdBase/FolderHandle.h>
#include <Vault/BinStorage.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using attachedtest::ReadFile;
using attachedtest::RoundTrip;
using attachedtest::TempFolder;
using attachedtest::WriteFile;

class FileHandleTest : public ::testing::Test
{
protected:
    FileHandleTest()
    {
        m_factory.RegisterFactoryClass<CFileHandle>();
        m_factory.RegisterFactoryClass<CFolderHandle>();
    }

    CFileHandle* NewHandle(CPOM& pom) { return pom.CreateTypedObject<CFileHandle>("CFileHandle"); }

    /// A handle as a map saved elsewhere stores it, read back through a storage.
    CFileHandle* StoredHandle(const char* pszPath, const char* pszRelative, const char* pszBase)
    {
        // The three paths are put into the storage by hand and read with Load. Going through
        // SetFilePath would drop the relative path and could rewrite the absolute one.
        CFileHandle* pHandle = NewHandle(m_pom);
        CBinStorageManager manager(&m_pom);
        CStorage* pStorage = manager.CreateStorage(pHandle);
        pStorage->Save("FilePath", pszPath);
        pStorage->Save("RelFilePath", pszRelative);
        pStorage->Save("BaseDir", pszBase);
        EXPECT_TRUE(pHandle->Load(pStorage));
        // A test that looks at IsDirty afterwards then sees only what its own calls changed.
        pHandle->ClearDirty();
        return pHandle;
    }

    CFactory m_factory;
    // Declared after the factory because it is built with the factory's address; members are set
    // up in the order of declaration.
    CPOM m_pom{&m_factory};
    TempFolder m_dir;
};

TEST_F(FileHandleTest, SettingTheStoredPathChangesNothing)
{
    CFileHandle* pHandle = NewHandle(m_pom);
    // No such file exists, so the path is kept exactly as given, with no full name to look up.
    const CString missing = (m_dir.Folder() + "missing.png").c_str();
    ASSERT_TRUE(pHandle->SetFilePath(missing));
    EXPECT_EQ(pHandle->GetFilePath(), missing);
    pHandle->ClearDirty();
    EXPECT_FALSE(pHandle->SetFilePath(missing));
    EXPECT_FALSE(pHandle->IsDirty());
}

TEST_F(FileHandleTest, SettingAPathForgetsTheRelativePathAndMakesExistingFilesAbsolute)
{
    WriteFile(m_dir.Folder() + "pics/a.png", "png");
    CFileHandle* pHandle = StoredHandle("/old/pics/a.png", "pics/a.png", "/old/");
    // An existing file is stored under its full name, without "..".
    ASSERT_TRUE(pHandle->SetFilePath((m_dir.Folder() + "pics/../pics/a.png").c_str()));
    EXPECT_TRUE(pHandle->IsDirty());
    EXPECT_STREQ(pHandle->GetFilePath().GetString(), (m_dir.Folder() + "pics/a.png").c_str());
    EXPECT_TRUE(pHandle->GetRelativeFilePath().IsEmpty());
}

// The extension starts at the last dot and includes it: "plan.v2.png" gives "plan.v2" and ".png".
// Both kinds of slash end a folder name, letter case is kept, and a name without a dot has an
// empty extension. None of these files needs to exist.
TEST_F(FileHandleTest, NameAndExtensionComeFromTheAbsolutePath)
{
    const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
        {"/maps/pics/plan.v2.png", {"plan.v2", ".png"}},
        {"C:\\Maps\\Pics\\Photo.JPG", {"Photo", ".JPG"}},
        {"/maps/README", {"README", ""}},
        {"", {"", ""}},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        CFileHandle* pHandle = StoredHandle(path, "", "");
        EXPECT_STREQ(pHandle->GetFileName().GetString(), expected.first);
        EXPECT_STREQ(pHandle->GetFileExtention().GetString(), expected.second);
    }
}

TEST_F(FileHandleTest, AMapMovedWithItsFilesFindsThemThroughTheRelativePath)
{
    const std::string oldMaps = m_dir.Folder() + "old/maps/";
    WriteFile(m_dir.Folder() + "old/pics/photo.png", "photo");
    // The map folder holds no file, but it has to exist so that it moves along with its parent
    // below.
    std::filesystem::create_directories(oldMaps);

    CFileHandle* pHandle = NewHandle(m_pom);
    pHandle->SetFilePath((m_dir.Folder() + "old/pics/photo.png").c_str());
    // From old/maps/ the photo is one folder up and then down into pics, hence
    // "../pics/photo.png".
    ASSERT_TRUE(pHandle->UpdateRelativeFilePath(oldMaps.c_str()));
    EXPECT_STREQ(pHandle->GetRelativeFilePath().GetString(), "../pics/photo.png");
    EXPECT_STREQ(pHandle->GetBaseDir().GetString(), oldMaps.c_str());

    CPOM reloaded(&m_factory);
    CFileHandle* pCopy = RoundTrip(m_pom, pHandle, reloaded);
    ASSERT_NE(pCopy, nullptr);
    // From here on the copy's absolute path and its base folder both name places that are gone.
    // Only the relative path, applied to the new map folder, still leads to the photo: new/maps/
    // with ../pics/photo.png is new/pics/photo.png.
    std::filesystem::rename(m_dir.Folder() + "old", m_dir.Folder() + "new");

    const std::string newMaps = m_dir.Folder() + "new/maps/";
    ASSERT_TRUE(pCopy->UpdateRelativeFilePath(newMaps.c_str()));
    EXPECT_STREQ(pCopy->GetFilePath().GetString(), (m_dir.Folder() + "new/pics/photo.png").c_str());
    EXPECT_STREQ(pCopy->GetRelativeFilePath().GetString(), "../pics/photo.png");
    EXPECT_STREQ(pCopy->GetBaseDir().GetString(), newMaps.c_str());
}

TEST_F(FileHandleTest, PathsStoredOnAnotherSystemAreFoundBesideTheMap)
{
    WriteFile(m_dir.Folder() + "Pics/Photo.png", "photo");
    // This file lies directly in the base folder, for the case that has no relative path and must
    // go by the name at the end of "D:\\elsewhere\\loose.txt".
    WriteFile(m_dir.Folder() + "loose.txt", "loose");
    struct Case
    {
        const char* pszWhat;
        const char* pszPath;
        const char* pszRelative;
        std::string expected;
    };
    const Case cases[] = {
        {"relative path with backslashes", "C:\\Users\\me\\Maps\\Pics\\Photo.png",
         "Pics\\Photo.png", m_dir.Folder() + "Pics/Photo.png"},
        {"relative path in another letter case", "C:\\Users\\me\\Maps\\Pics\\Photo.png",
         "pics\\photo.png", m_dir.Folder() + "Pics/Photo.png"},
        {"only the name, directly in the base folder", "D:\\elsewhere\\loose.txt", "",
         m_dir.Folder() + "loose.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CFileHandle* pHandle = StoredHandle(c.pszPath, c.pszRelative, "C:\\Users\\me\\Maps\\");
        ASSERT_TRUE(pHandle->UpdateRelativeFilePath(m_dir.Folder().c_str()));
        // The path found has the letter case of the disk and forward slashes: a stored
        // "pics\\photo.png" becomes "Pics/Photo.png" below the base folder.
        EXPECT_STREQ(pHandle->GetFilePath().GetString(), c.expected.c_str());
        EXPECT_STREQ(pHandle->GetBaseDir().GetString(), m_dir.Folder().c_str());
    }
}

TEST_F(FileHandleTest, AFileFoundNowhereLeavesThePathsAsTheyWere)
{
    CFileHandle* pHandle = StoredHandle("/gone/pics/a.png", "pics/a.png", "/gone/");
    // A failed search must not touch the base folder either. The relative path is only meaningful
    // together with the base it was made for, so the three stay a matching set for a later
    // attempt.
    EXPECT_FALSE(pHandle->UpdateRelativeFilePath(m_dir.Folder().c_str()));
    EXPECT_STREQ(pHandle->GetFilePath().GetString(), "/gone/pics/a.png");
    EXPECT_STREQ(pHandle->GetRelativeFilePath().GetString(), "pics/a.png");
    EXPECT_STREQ(pHandle->GetBaseDir().GetString(), "/gone/");
}

TEST_F(FileHandleTest, AnEmptyBaseFolderKeepsTheAbsolutePath)
{
    CFileHandle* pHandle = StoredHandle("/maps/pics/a.png", "pics/a.png", "/maps/");
    // An empty base counts as success and is stored as the new base, while both paths stay. The
    // file does not have to exist for this.
    EXPECT_TRUE(pHandle->UpdateRelativeFilePath(""));
    EXPECT_STREQ(pHandle->GetFilePath().GetString(), "/maps/pics/a.png");
    EXPECT_STREQ(pHandle->GetRelativeFilePath().GetString(), "pics/a.png");
    EXPECT_TRUE(pHandle->GetBaseDir().IsEmpty());
}

// Adds a sample file and a second table to the handle tests. The file's path is built from
// `m_dir`, which is ready by then because base class members are set up first. The file itself is
// not created here; each test decides when it appears on disk.
class FileStreamTest : public FileHandleTest
{
protected:
    /// A handle of `m_pom` whose file is saved into the map, reloaded into `m_reloaded`.
    CFileHandle* EmbeddedCopy()
    {
        WriteFile(m_strFile, m_strContent);
        CFileHandle* pHandle = NewHandle(m_pom);
        pHandle->SetFilePath(m_strFile.c_str());
        pHandle->SetSaveFileInternal();
        CFileHandle* pCopy = RoundTrip(m_pom, pHandle, m_reloaded);
        // The request to embed holds for one successful save and is then cleared.
        EXPECT_FALSE(pHandle->GetSaveFileInternal());
        // With the file gone from disk, the bytes a test finds in the copy can only have come out
        // of the map.
        std::filesystem::remove(m_strFile);
        return pCopy;
    }

    std::string m_strFile = m_dir.Folder() + "in/sound.wav";
    // The length is given because the text holds a zero byte, at which a plain conversion would
    // stop after "RIFF". The 13 bytes are the 12 written characters and the literal's own closing
    // zero, so a copy that treats the data as text would come out short.
    std::string m_strContent = std::string("RIFF\0\x01\x02 data", 13);
    CPOM m_reloaded{&m_factory};
};

TEST_F(FileStreamTest, AFileSavedIntoTheMapComesBackWhole)
{
    CFileHandle* pCopy = EmbeddedCopy();
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->GetFileDataSize(), m_strContent.size());
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(pCopy->GetFileData()), pCopy->GetFileDataSize()),
        m_strContent);
}

TEST_F(FileStreamTest, FilesCarriedInsideAMapSurviveAnotherSave)
{
    CFileHandle* pCopy = EmbeddedCopy();
    ASSERT_NE(pCopy, nullptr);
    CPOM third(&m_factory);
    // The copy was not asked to embed anything and its file no longer exists, so the bytes it
    // carries must be written again as they are.
    CFileHandle* pThird = RoundTrip(m_reloaded, pCopy, third);
    ASSERT_NE(pThird, nullptr);
    EXPECT_EQ(pThird->GetFileDataSize(), m_strContent.size());
}

TEST_F(FileStreamTest, WritingTheCarriedFileOutPointsTheHandleAtIt)
{
    CFileHandle* pCopy = EmbeddedCopy();
    ASSERT_NE(pCopy, nullptr);
    const std::string out = m_dir.Folder() + "out";
    std::filesystem::create_directories(out);
    // The folder is passed with its closing slash; the file name is taken from the path the handle
    // already has.
    ASSERT_TRUE(pCopy->SaveFileStream((out + "/").c_str()));
    EXPECT_EQ(ReadFile(out + "/sound.wav"), m_strContent);
    EXPECT_STREQ(pCopy->GetFilePath().GetString(), (out + "/sound.wav").c_str());
    EXPECT_EQ(pCopy->GetFileDataSize(), 0u);
    // Writing the file out released the carried bytes, so a second call has nothing to write and
    // returns false.
    EXPECT_FALSE(pCopy->SaveFileStream((out + "/").c_str()));
}

TEST_F(FileStreamTest, AFailedWriteKeepsTheCarriedBytes)
{
    CFileHandle* pCopy = EmbeddedCopy();
    ASSERT_NE(pCopy, nullptr);
    const CString before = pCopy->GetFilePath();
    // The folder does not exist and is not created, so the write fails. Bytes and path must both
    // survive, because the handle may hold the only copy of the file; the second attempt below
    // relies on them.
    EXPECT_FALSE(pCopy->SaveFileStream((m_dir.Folder() + "no/such/folder/").c_str()));
    EXPECT_EQ(pCopy->GetFileDataSize(), m_strContent.size());
    EXPECT_EQ(pCopy->GetFilePath(), before);

    const std::string out = m_dir.Folder() + "later/";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(pCopy->SaveFileStream(out.c_str()));
    EXPECT_EQ(ReadFile(out + "sound.wav"), m_strContent);
}

TEST_F(FileStreamTest, AFileThatCannotBeReadIsEmbeddedAtTheNextSave)
{
    CFileHandle* pHandle = NewHandle(m_pom);
    pHandle->SetFilePath(m_strFile.c_str());
    // The file has not been written yet. The save goes through without its bytes, and the request
    // stays set instead of being used up.
    pHandle->SetSaveFileInternal();
    CPOM first(&m_factory);
    CFileHandle* pCopy = RoundTrip(m_pom, pHandle, first);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetFileDataSize(), 0u);
    EXPECT_TRUE(pHandle->GetSaveFileInternal());

    WriteFile(m_strFile, m_strContent);
    // A fresh table for the second trip, so that the first copy, which has the same id, is not in
    // the way.
    CPOM second(&m_factory);
    pCopy = RoundTrip(m_pom, pHandle, second);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetFileDataSize(), m_strContent.size());
}

TEST_F(FileStreamTest, SavingWithTheFileInsideWritesWhatAnEmbeddingSaveWritesAndKeepsNoCopy)
{
    WriteFile(m_strFile, m_strContent);
    CFileHandle* pHandle = NewHandle(m_pom);
    pHandle->SetFilePath(m_strFile.c_str());
    // Turns a manager's content into a string for comparing. The buffer belongs to the caller and
    // is released with std::free; a null buffer gives an empty string.
    const auto streamOf = [](CBinStorageManager& manager) {
        void* pData = nullptr;
        LONG nLength = 0;
        EXPECT_TRUE(manager.Save(pData, nLength));
        std::string bytes(static_cast<const char*>(pData), pData ? nLength : 0);
        std::free(pData);
        return bytes;
    };

    CBinStorageManager once(&m_pom);
    // The bytes go straight into the storage and the handle holds none afterwards, whereas the
    // embedding save below leaves them in the handle as well.
    ASSERT_TRUE(pHandle->SaveWithFileInside(once.CreateStorage(pHandle)));
    EXPECT_EQ(pHandle->GetFileDataSize(), 0u);
    EXPECT_EQ(pHandle->GetFileData(), nullptr);

    CBinStorageManager embedding(&m_pom);
    pHandle->SetSaveFileInternal();
    ASSERT_TRUE(pHandle->Save(embedding.CreateStorage(pHandle), false));
    ASSERT_EQ(pHandle->GetFileDataSize(), m_strContent.size());

    const std::string saved = streamOf(once);
    EXPECT_NE(saved.find(m_strContent), std::string::npos);
    // Equal streams mean that loading needs no separate case for the two ways of saving.
    EXPECT_EQ(saved, streamOf(embedding));
}

// Both kinds of slash separate, also mixed in one path. A text without a separator has no folder
// name, and neither has a path that ends in one: "C:\\a\\b\\" gives an empty name, not "b".
TEST(FolderHandleTest, TheFolderNameIsTheLastComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b", "b"}, {"a/b", "b"},       {"/home/u\\maps/pics", "pics"},
        {"plain", ""},     {"C:\\a\\b\\", ""}, {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_STREQ(CFolderHandle::GetFolderName(path).GetString(), expected);
    }
}

TEST_F(FileHandleTest, AMissingFolderIsFoundByItsNameInTheBaseFolder)
{
    std::filesystem::create_directories(m_dir.Folder() + "Exports");
    auto* pFolder = m_pom.CreateTypedObject<CFolderHandle>("CFolderHandle");
    pFolder->SetFolderPath("C:\\Users\\me\\Maps\\Exports");
    pFolder->ClearDirty();
    // The stored path does not exist here, so its last component, "Exports", is looked for in the
    // base folder. The new path replaces the old one and marks the object dirty.
    EXPECT_TRUE(pFolder->UpdatePath(m_dir.Folder().c_str()));
    EXPECT_STREQ(pFolder->GetFolderPath().GetString(), (m_dir.Folder() + "Exports").c_str());
    EXPECT_TRUE(pFolder->IsDirty());

    pFolder->ClearDirty();
    // The folder now exists, so the base is not needed: the call succeeds, the path stays and the
    // object is not marked as changed.
    EXPECT_TRUE(pFolder->UpdatePath("/elsewhere/"));
    EXPECT_STREQ(pFolder->GetFolderPath().GetString(), (m_dir.Folder() + "Exports").c_str());
    EXPECT_FALSE(pFolder->IsDirty());

    CPOM reloaded(&m_factory);
    CFolderHandle* pCopy = RoundTrip(m_pom, pFolder, reloaded);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetFolderPath(), pFolder->GetFolderPath());
}

} // namespace
