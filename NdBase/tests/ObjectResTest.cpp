/*
 * Checks the objects that can be attached in a map, such as pictures, films, sounds, documents,
 * buttons and texts, which share a label, a file handle and a link. The tests change an object
 * through setters or property ids and then read it directly, through its property rows or from a
 * copy that RoundTrip loads into another manager. The expected rows are put together from
 * constants that match the values Furnished sets, so the two must change together. The file handle
 * and the link are children of the object, and tests follow their ids to see them replaced or
 * deleted. The last group covers the object that holds a whole text of its own along with a table
 * of pictures.
 */
#include "AttachedTestSupport.h"

#include <NdBase/PropertyIds.h>
#include <Vault/BinStorage.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using attachedtest::AttachedFactory;
using attachedtest::RoundTrip;
using attachedtest::ShellDocument;

// The value is 1 because a new object is included in the export until told otherwise.
const char kInclude[] = "<CheckBox Tab=\"146\" Name=\"416\" Value=\"1\"/>";
// The two rows of a web link: its address as set by Furnished, and the new window box, which
// starts at 1.
const char kUrlRows[] = "<Edit Tab=\"146\" Name=\"194\" Value=\"https://example.org\" "
                        "MinLength=\"0\" MaxLength=\"255\" ValidInputs=\"0\"/>"
                        "<CheckBox Tab=\"146\" Name=\"193\" Value=\"1\"/>";
const char kNameRow[] = "<Edit Tab=\"146\" Name=\"149\" Value=\"Label\" MinLength=\"0\" "
                        "MaxLength=\"255\" ValidInputs=\"0\"/>";

// Only the filter differs between kinds; the path is the one Furnished sets. The filter is a list
// of description and pattern pairs separated by bars and ended by two of them, and it is inserted
// as given.
std::string PathRow(const char* pszFilter)
{
    return std::string("<Browse Tab=\"146\" Name=\"273\" Value=\"/maps/file.bin\" Extensions=\"")
           + pszFilter + "\"/>";
}

class ObjectResTest : public ::testing::Test
{
protected:
    template <class T> T* Make() { return m_document.CreateTypedObject<T>(); }

    /// A labelled object with a file and a web link.
    CObjectRes* Furnished(const char* pszType)
    {
        auto* pObject = m_document.CreateTypedObject<CObjectRes>(pszType);
        // ASSERT cannot be used in a function that returns a value, so the failure is reported
        // here and null returned. Callers have to check the result.
        EXPECT_NE(pObject, nullptr) << pszType;
        if (!pObject)
            return nullptr;
        pObject->SetPath("/maps/file.bin");
        // Set after the path, so the label is "Label" however the object derives a text from its
        // file.
        pObject->SetText("Label");
        // The kind comes first: the address in the next call goes to the link, which has to exist
        // by then.
        pObject->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
        pObject->UpdateProperty(PROP_URL, "https://example.org");
        return pObject;
    }

    // Has to outlive m_document, which holds its address, and therefore comes first.
    AttachedFactory m_factory;
    ShellDocument m_document{&m_factory};
};

TEST_F(ObjectResTest, WithoutALinkTheListIsTheIncludeCheckBoxAndExecuteDoesNothing)
{
    auto* pObject = Make<CObjectRes>();
    CString properties;
    EXPECT_TRUE(pObject->GetProperties(properties));
    // The base class lists neither its name nor a path, and the link rows appear only once there
    // is a link.
    EXPECT_STREQ(properties.GetString(), kInclude);
    pObject->Execute();
    EXPECT_TRUE(m_document.m_calls.empty());
}

TEST_F(ObjectResTest, TheLabelFollowsTheFileUnlessTheUserNamedIt)
{
    auto* pObject = Make<CImageObjectRes>();
    pObject->UpdateProperty(PROP_PATH, "/maps/pics/beach.png");
    EXPECT_STREQ(pObject->GetText().GetString(), "beach.png");
    // The label is still the old file's name, so it moves on to the new one. Both kinds of
    // separator are understood: the part after the last slash or backslash counts.
    pObject->UpdateProperty(PROP_PATH, "C:\\Maps\\dune.jpg");
    EXPECT_STREQ(pObject->GetText().GetString(), "dune.jpg");
    EXPECT_STREQ(pObject->GetPath().GetString(), "C:\\Maps\\dune.jpg");

    // From here on the label is the user's own, so a new path changes the path alone.
    pObject->UpdateProperty(PROP_NAME, "Holiday");
    pObject->UpdateProperty(PROP_PATH, "/maps/pics/sea.png");
    EXPECT_STREQ(pObject->GetText().GetString(), "Holiday");
    EXPECT_STREQ(pObject->GetPath().GetString(), "/maps/pics/sea.png");
}

TEST_F(ObjectResTest, TheLinkKindReplacesRemovesOrKeepsTheLink)
{
    auto* pObject = Make<CObjectRes>();
    pObject->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
    auto* pUrl = dynamic_cast<CUrlLink*>(pObject->GetObjectLink());
    ASSERT_NE(pUrl, nullptr);
    EXPECT_EQ(pUrl->GetOwner(), static_cast<COwner*>(pObject));

    pObject->ClearDirty();
    // Choosing the kind that is already there keeps the same link object, so its target is not
    // lost and no change is recorded.
    pObject->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
    EXPECT_EQ(pObject->GetObjectLink(), pUrl);
    EXPECT_FALSE(pObject->IsDirty());

    // Property changes reach the link, and the file link gets its target in one go.
    pObject->UpdateProperty(PROP_URL, "https://example.org");
    EXPECT_STREQ(pUrl->GetLinkTarget().GetString(), "https://example.org");
    // Read while the web link is alive; the switch to a file link deletes it.
    const GUID urlId = pUrl->GetObjectId();
    pObject->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
    pObject->UpdateProperty(PROP_LINK_PATH, "/maps/notes.txt");
    EXPECT_EQ(m_document.GetObjectA(urlId), nullptr);
    auto* pFile = dynamic_cast<CFileLink*>(pObject->GetObjectLink());
    ASSERT_NE(pFile, nullptr);
    EXPECT_STREQ(pFile->GetLinkTarget().GetString(), "/maps/notes.txt");

    pObject->UpdateProperty(PROP_LINK_TYPE, "None");
    EXPECT_EQ(pObject->GetObjectLink(), nullptr);
    pObject->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
    EXPECT_NE(dynamic_cast<CMailLink*>(pObject->GetObjectLink()), nullptr);
    // An unknown class is not ignored: the mail link just set is removed and the object ends up
    // without a link, as with "None".
    pObject->UpdateProperty(PROP_LINK_TYPE, "CNoSuchLink");
    EXPECT_EQ(pObject->GetObjectLink(), nullptr);
}

TEST_F(ObjectResTest, TheIncludeFlagTakesAnyNonZeroNumber)
{
    auto* pObject = Make<CObjectRes>();
    pObject->UpdateProperty(PROP_INCLUDE_IN_EXPORT, "0");
    EXPECT_FALSE(pObject->IncludeInExport());
    pObject->ClearDirty();
    // The flag is already off, so the same value must not be recorded as a change.
    pObject->UpdateProperty(PROP_INCLUDE_IN_EXPORT, "0");
    EXPECT_FALSE(pObject->IsDirty());
    // Any number but zero switches the flag on, unlike the new window property of a web link,
    // where only 1 does.
    pObject->UpdateProperty(PROP_INCLUDE_IN_EXPORT, "7");
    EXPECT_TRUE(pObject->IncludeInExport());
    EXPECT_TRUE(pObject->IsDirty());
}

TEST_F(ObjectResTest, FindAndReplaceWorkOnTheLabel)
{
    auto* pObject = Make<CTextObjectRes>();
    pObject->SetText("Cat and concat");
    // The label has no CAT in capitals, so this call can succeed only by ignoring case. With the
    // two flags swapped the next call finds nothing.
    EXPECT_TRUE(pObject->FindTextA("CAT", 0, 1));
    EXPECT_FALSE(pObject->FindTextA("CAT", 1, 0));
    pObject->ClearDirty();
    // No match gives a count of 0 and must leave the object unmarked.
    EXPECT_EQ(pObject->ReplaceTextA("dog", "cow", 0, 0), 0);
    EXPECT_FALSE(pObject->IsDirty());
    // The result is the number of replacements: "Cat" and the end of "concat" make 2. The new text
    // is put in as given, so the capital letter is lost.
    EXPECT_EQ(pObject->ReplaceTextA("cat", "dog", 0, 0), 2);
    EXPECT_STREQ(pObject->GetText().GetString(), "dog and condog");
    EXPECT_TRUE(pObject->IsDirty());
}

TEST_F(ObjectResTest, EachKindDescribesItsProperties)
{
    struct Case
    {
        const char* pszType;
        std::string expected;
    };
    // The strings are compared whole, so the order of rows matters. The text and branch relation
    // objects put the include box before the link rows, the others after them. A sound lists no
    // link rows although Furnished gives it a link, and buttons and text kinds list no path
    // although one is set.
    const Case cases[] = {
        {"CImageObjectRes",
         kNameRow
             + PathRow("Image Files (*.jpg;*.bmp;*.png;*.wmf;*.emf;*.gif;*.jpeg)|*.jpg;*.bmp;"
                       "*.png;*.wmf;*.emf;*.gif;*.jpeg|All Files (*.*)|*.*||")
             + kUrlRows + kInclude},
        {"CFlashObjectRes", kNameRow + PathRow("Flash Files (*.swf)|*.swf|All Files (*.*)|*.*||")
                                + kUrlRows + kInclude},
        {"CSoundObjectRes",
         kNameRow + PathRow("Sound Files (*.mp3;*.wav)|*.mp3;*.wav|All Files (*.*)|*.*||")
             + kInclude},
        {"CVideoObjectRes", kNameRow
                                + PathRow("Video Files (*.avi;*.mpg;*.mpeg;*.wmv;*.mov)|*.avi;"
                                          "*.mpg;*.mpeg;*.wmv;*.mov|All Files (*.*)|*.*||")
                                + kUrlRows + kInclude},
        {"CTextDocObjectRes",
         kNameRow
             + PathRow("Document Files (*.doc;*.rtf;*.htm;*.html;*.txt)|*.doc;*.rtf;*.htm;*.html;"
                       "*.txt|All Files (*.*)|*.*||")
             + kUrlRows + kInclude},
        {"CButtonObjectRes", std::string(kNameRow) + kUrlRows + kInclude},
        {"CTextObjectRes", std::string(kNameRow) + kInclude + kUrlRows},
        {"CBranchRelationObjectRes", std::string(kNameRow) + kInclude + kUrlRows},
        {"CInternalTextObjectRes", std::string(kNameRow) + kUrlRows + kInclude},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszType);
        CObjectRes* pObject = Furnished(c.pszType);
        ASSERT_NE(pObject, nullptr);
        CString properties;
        EXPECT_TRUE(pObject->GetProperties(properties));
        EXPECT_EQ(std::string(properties.GetString()), c.expected);
    }
}

TEST_F(ObjectResTest, EachKindComesBackEqualFromTheBinaryStream)
{
    // Furnished gives each kind the common values. What is special to a kind is set by change
    // before storing and tested by check on the copy.
    struct Case
    {
        const char* pszType;
        std::function<void(CObjectRes*)> change;
        std::function<void(CObjectRes*)> check;
    };
    // For kinds that are tested on the common values alone.
    const auto none = [](CObjectRes*) {};
    const Case cases[] = {
        {"CImageObjectRes", none, none},
        {"CFlashObjectRes",
         [](CObjectRes* p) {
             // The size is handed over as text and read back as text, under the same property
             // names.
             p->UpdateProperty("Width", "640");
             p->UpdateProperty("Height", "480");
         },
         [](CObjectRes* p) {
             EXPECT_STREQ(p->GetProperty("Width").GetString(), "640");
             EXPECT_STREQ(p->GetProperty("Height").GetString(), "480");
         }},
        {"CButtonObjectRes", [](CObjectRes* p) { p->UpdateProperty("Font", "Verdana\t10\t1"); },
         [](CObjectRes* p) {
             // The cast is valid because the table's class name decides what was created, and the
             // type of the copy is compared before check runs. The font is compared as one tab
             // separated string.
             EXPECT_STREQ(static_cast<CButtonObjectRes*>(p)
                              ->GetFontInfo()
                              ->ConvertDataToString()
                              .GetString(),
                          "Verdana\t10\t1");
         }},
        {"CSoundObjectRes", none, none},
        {"CVideoObjectRes", none, none},
        {"CTextObjectRes", none,
         [](CObjectRes* p) {
             // Nothing changed this font, so the check shows that the one a new text object starts
             // with is still there after loading.
             EXPECT_STREQ(
                 static_cast<CTextObjectRes*>(p)->GetFontInfo()->ConvertDataToString().GetString(),
                 "Arial\t12\t4");
         }},
        {"CTextDocObjectRes", none, none},
        {"CBranchRelationObjectRes",
         [](CObjectRes* p) { p->UpdateProperty("Font", "Arial\t14\t2"); },
         [](CObjectRes* p) {
             EXPECT_STREQ(static_cast<CBranchRelationObjectRes*>(p)
                              ->GetFontInfo()
                              .ConvertDataToString()
                              .GetString(),
                          "Arial\t14\t2");
         }},
        {"CInternalTextObjectRes",
         [](CObjectRes* p) {
             // This text is separate from the label, so the copy must bring back both it and
             // "Label".
             static_cast<CInternalTextObjectRes*>(p)->SetInternalText("{\\rtf1 note}");
         },
         [](CObjectRes* p) {
             EXPECT_STREQ(static_cast<CInternalTextObjectRes*>(p)->GetInternalTextRTF().GetString(),
                          "{\\rtf1 note}");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszType);
        CObjectRes* pObject = Furnished(c.pszType);
        ASSERT_NE(pObject, nullptr);
        // Switched off because on is the default: a flag that was not stored would come back as
        // true.
        pObject->SetIncludeInExport(false);
        c.change(pObject);

        CPOM reloaded(&m_factory);
        CObjectRes* pCopy = RoundTrip(m_document, pObject, reloaded);
        ASSERT_NE(pCopy, nullptr);
        // The copy is held as the base class, so the type name is what shows that the right class
        // was created.
        EXPECT_EQ(pCopy->GetTypeT(), pObject->GetTypeT());
        EXPECT_STREQ(pCopy->GetText().GetString(), "Label");
        EXPECT_STREQ(pCopy->GetPath().GetString(), "/maps/file.bin");
        EXPECT_FALSE(pCopy->IncludeInExport());
        ASSERT_NE(pCopy->GetFileHandle(), nullptr);
        // Ownership has to be set up again on loading; it ties the handle to the new object and
        // not to the original.
        EXPECT_EQ(pCopy->GetFileHandle()->GetOwner(), static_cast<COwner*>(pCopy));
        auto* pLink = dynamic_cast<CUrlLink*>(pCopy->GetObjectLink());
        ASSERT_NE(pLink, nullptr);
        EXPECT_EQ(pLink->GetOwner(), static_cast<COwner*>(pCopy));
        EXPECT_STREQ(pLink->GetLinkTarget().GetString(), "https://example.org");
        c.check(pCopy);
    }
}

TEST_F(ObjectResTest, AFlashMovieWithoutStoredSizeIs300By150)
{
    auto* pFlash = Make<CFlashObjectRes>();
    // Moves the width away from its default, so the 300 below shows that Load resets a missing
    // value and does not leave the old one.
    pFlash->UpdateProperty("Width", "20");
    CBinStorageManager manager(&m_document);
    CStorage* pStorage = manager.CreateStorage(pFlash);
    // Only a label is written, so the storage has neither width nor height.
    pStorage->Save("Text", "movie");
    ASSERT_TRUE(pFlash->Load(pStorage));
    EXPECT_EQ(pFlash->GetMovieWidth(), 300);
    EXPECT_EQ(pFlash->GetMovieHeight(), 150);
}

TEST_F(ObjectResTest, AChangedFlashSizeIsRecordedForUndo)
{
    auto* pFlash = Make<CFlashObjectRes>();
    pFlash->ClearDirty();
    // 300 is the width a new movie already has, so this is no change.
    pFlash->UpdateProperty("Width", "300");
    EXPECT_FALSE(pFlash->IsDirty());
    pFlash->UpdateProperty("Height", "90");
    EXPECT_TRUE(pFlash->IsDirty());
    EXPECT_EQ(pFlash->GetMovieHeight(), 90);
    // An unknown property reads as an empty string.
    EXPECT_STREQ(pFlash->GetProperty("Other").GetString(), "");
}

TEST_F(ObjectResTest, ObjectsAreNamedForLists)
{
    auto* pButton = Make<CButtonObjectRes>();
    auto* pText = Make<CTextObjectRes>();
    auto* pImage = Make<CImageObjectRes>();
    // The folder need not exist: the name is taken from the path text alone, while the size below
    // needs the picture itself and is 0.
    pImage->SetPath("C:\\Maps\\Missing\\photo.png");
    auto* pRelation = Make<CBranchRelationObjectRes>();
    pRelation->SetText("depends on");
    // Without a label a button and a text fall back on a fixed word; once a label is set, as for
    // the button below, it is used instead.
    EXPECT_STREQ(pButton->GetEvaluatedName().GetString(), "Button");
    EXPECT_STREQ(pText->GetEvaluatedName().GetString(), "Hyperlink");
    EXPECT_STREQ(pImage->GetEvaluatedName().GetString(), "photo.png");
    EXPECT_STREQ(pRelation->GetEvaluatedName().GetString(), "depends on");
    pButton->SetText("Go");
    EXPECT_STREQ(pButton->GetEvaluatedName().GetString(), "Go");
    // A missing picture has no size.
    EXPECT_EQ(pImage->GetWidth(), 0);
    EXPECT_EQ(pImage->GetHeight(), 0);
}

TEST_F(ObjectResTest, APreviewIsMadeOnceWhateverSizeIsAskedNext)
{
    auto* pText = Make<CTextObjectRes>();
    pText->SetText("Plan");
    Gdiplus::Bitmap* pPreview = pText->GetPreview(Gdiplus::Size(64, 64));
    ASSERT_NE(pPreview, nullptr);
    // The picture is fitted into the requested square, so it is enough that one side reaches 64;
    // the other may be shorter.
    EXPECT_TRUE(pPreview->GetWidth() == 64 || pPreview->GetHeight() == 64);
    // The first bitmap is kept and the new size ignored. As the object hands out the same pointer
    // again, a caller must not delete it.
    EXPECT_EQ(pText->GetPreview(Gdiplus::Size(200, 10)), pPreview);
}

TEST_F(ObjectResTest, FilesOpenThroughTheDocument)
{
    auto* pImage = Make<CImageObjectRes>();
    pImage->SetPath("/maps/photo.png");
    auto* pFlash = Make<CFlashObjectRes>();
    pFlash->SetPath("/maps/intro.swf");
    auto* pButton = Make<CButtonObjectRes>();
    // The button has no file, so executing it goes to its link.
    pButton->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
    pButton->UpdateProperty(PROP_EMAIL_ADDRESS, "ann@example.org");
    pImage->Execute();
    pFlash->Execute();
    pButton->Execute();
    using Call = std::pair<std::string, std::string>;
    // The whole list is compared, which also fixes the number and order of calls. A picture is
    // opened by its path, while a Flash movie is passed as the argument of iexplore.exe.
    const std::vector<Call> expected = {{"/maps/photo.png", ""},
                                        {"iexplore.exe", "/maps/intro.swf"},
                                        {"MailTo:ann@example.org", ""}};
    EXPECT_EQ(m_document.m_calls, expected);
}

TEST_F(ObjectResTest, AFileWrittenOutOfTheMapRepaintsItsObject)
{
    attachedtest::TempFolder dir;
    const std::string file = dir.Folder() + "photo.png";
    // The content does not matter, since the test is about writing the file out and not about
    // drawing it.
    attachedtest::WriteFile(file, "not really a picture");
    auto* pImage = Make<CImageObjectRes>();
    pImage->SetPath(file.c_str());
    // Marks the file to be kept inside the map, so that the copy has something to write out later.
    pImage->GetFileHandle()->SetSaveFileInternal();

    ShellDocument reloaded(&m_factory);
    CImageObjectRes* pCopy = RoundTrip(m_document, pImage, reloaded);
    ASSERT_NE(pCopy, nullptr);
    // The copy needs an engine to report its repaint to, and the dirty list checked below belongs
    // to this document.
    pCopy->SetGraphicEngine(&reloaded);
    // Emptied so that entries from loading cannot be mistaken for the repaint.
    reloaded.GetDirtyList().clear();
    // The trailing slash belongs to the folder argument: the expected path is this string directly
    // followed by the file name.
    const std::string out = dir.Folder() + "out/";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(pCopy->GetFileHandle()->SaveFileStream(out.c_str()));
    EXPECT_STREQ(pCopy->GetPath().GetString(), (out + "photo.png").c_str());
    // Checked first and fatally, because the operator[] in the next check would insert a missing
    // entry.
    ASSERT_EQ(reloaded.GetDirtyList().count(pCopy), 1u);
    EXPECT_TRUE(reloaded.GetDirtyList()[pCopy] & 2);
}

TEST_F(ObjectResTest, ADamagedMapCannotGiveTwoObjectsOneChild)
{
    CObjectRes* pOwner = Furnished("CImageObjectRes");
    ASSERT_NE(pOwner, nullptr);
    auto* pIntruder = Make<CVideoObjectRes>();
    CBinStorageManager manager(&m_document);
    ASSERT_TRUE(pOwner->Save(manager.CreateStorage(pOwner), true));
    CStorage* pStorage = manager.CreateStorage(pIntruder);
    ASSERT_TRUE(pIntruder->Save(pStorage, false));
    // The intruder has no link or file of its own. Its references are written by hand to point at
    // the owner's children, so two objects in the stream claim the same pair.
    pStorage->SaveObjectRef("LinkObject", pOwner->GetObjectLink(), false);
    pStorage->SaveObjectRef("FileHandle", pOwner->GetFileHandle(), false);
    void* pData = nullptr;
    LONG nLength = 0;
    ASSERT_TRUE(manager.Save(pData, nLength));

    CPOM reloaded(&m_factory);
    CBinStorageManager loader(&reloaded);
    // The double claim is no load error: loading succeeds and the conflict is settled object by
    // object.
    EXPECT_TRUE(loader.Load(pData, nLength, false));
    // The manager allocated this buffer and left it to the caller, who releases it with free.
    std::free(pData);
    auto* pOwnerCopy = dynamic_cast<CObjectRes*>(reloaded.GetObjectA(pOwner->GetObjectId()));
    auto* pIntruderCopy = dynamic_cast<CObjectRes*>(reloaded.GetObjectA(pIntruder->GetObjectId()));
    ASSERT_NE(pOwnerCopy, nullptr);
    ASSERT_NE(pIntruderCopy, nullptr);
    EXPECT_NE(pOwnerCopy->GetObjectLink(), nullptr);
    EXPECT_NE(pOwnerCopy->GetFileHandle(), nullptr);
    // The second claim ends as null and not as a shared pointer, so each child has a single owner.
    EXPECT_EQ(pIntruderCopy->GetObjectLink(), nullptr);
    EXPECT_EQ(pIntruderCopy->GetFileHandle(), nullptr);
    // Deleting an object deletes its children. Had the intruder kept the link, this would have
    // taken it away from the owner, which the last check rules out.
    pIntruderCopy->Delete();
    EXPECT_NE(reloaded.GetObjectA(pOwnerCopy->GetObjectLink()->GetObjectId()), nullptr);
}

TEST_F(ObjectResTest, DeletingAnObjectDeletesItsFileAndLink)
{
    CObjectRes* pObject = Furnished("CVideoObjectRes");
    ASSERT_NE(pObject, nullptr);
    // Both ids are read first, as the handle and the link are gone along with the object.
    const GUID handleId = pObject->GetFileHandle()->GetObjectId();
    const GUID linkId = pObject->GetObjectLink()->GetObjectId();
    pObject->Delete();
    EXPECT_EQ(m_document.GetObjectA(handleId), nullptr);
    EXPECT_EQ(m_document.GetObjectA(linkId), nullptr);
}

TEST_F(ObjectResTest, ABranchRelationGoesWithItsRelationLink)
{
    auto* pRelation = Make<CBranchRelationObjectRes>();
    auto* pLink = Make<CRelationLinkBezier>();
    pRelation->SetObjectLink(pLink);
    EXPECT_EQ(pLink->GetOwner(), static_cast<COwner*>(pRelation));
    const GUID relationId = pRelation->GetObjectId();
    // Deletion runs the other way here: the link is owned by the relation, yet deleting the link
    // removes its owner, so pRelation must not be used afterwards.
    pLink->Delete();
    EXPECT_EQ(m_document.GetObjectA(relationId), nullptr);
}

TEST_F(ObjectResTest, ReplacingTheLinkDeletesTheOldOne)
{
    auto* pRelation = Make<CBranchRelationObjectRes>();
    auto* pFirst = Make<CRelationLink>();
    pRelation->SetObjectLink(pFirst);
    const GUID firstId = pFirst->GetObjectId();
    // The setter deletes the old link itself. Deleting a relation link normally takes its relation
    // along, so the setter has to keep this deletion from reaching the object it works on.
    pRelation->SetObjectLink(Make<CRelationLink>());
    // The object keeps living: it only loses a link it is given a new one for.
    EXPECT_EQ(m_document.GetObjectA(firstId), nullptr);
    EXPECT_NE(m_document.GetObjectA(pRelation->GetObjectId()), nullptr);
}

// Gives each test one text object in the base fixture's document, together with a small native
// block to store in it.
class InternalTextTest : public ObjectResTest
{
protected:
    // The initializer can already use the document, because the base fixture is complete before
    // members of this class are set up.
    CInternalTextObjectRes* m_pText = Make<CInternalTextObjectRes>();
    // The zero in the middle matters: code that treated the block as a string would stop after two
    // bytes.
    const BYTE m_block[4] = {1, 2, 0, 3};
};

TEST_F(InternalTextTest, NewRtfTextReplacesANativeBlockInTheMap)
{
    m_pText->SetInternalTextTER(m_block, 4);
    EXPECT_TRUE(m_pText->GetInternalTextRTF().IsEmpty());
    EXPECT_EQ(m_pText->GetInternalTextTERSize(), 4);
    // The object holds either RTF or a native block. Setting one drops the other, so the getter
    // for the block now returns null.
    m_pText->SetInternalText("{\\rtf1 newer}");
    EXPECT_EQ(m_pText->GetInternalTextTER(), nullptr);

    CPOM reloaded(&m_factory);
    auto* pCopy = RoundTrip(m_document, m_pText, reloaded);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetInternalTextRTF().GetString(), "{\\rtf1 newer}");
    // The old block must not come back from the stream, where it would compete with the newer
    // text.
    EXPECT_EQ(pCopy->GetInternalTextTER(), nullptr);
}

TEST_F(InternalTextTest, ANativeBlockIsStoredInsteadOfRtf)
{
    m_pText->SetInternalTextTER(m_block, 4);
    CBinStorageManager manager(&m_document);
    CStorage* pStorage = manager.CreateStorage(m_pText);
    ASSERT_TRUE(m_pText->Save(pStorage, false));
    // The storage is read directly to see which of the two forms was written: the block with its 4
    // bytes, and no RTF property.
    EXPECT_EQ(pStorage->LoadBinarySize("TerText"), 4);
    EXPECT_FALSE(pStorage->HasProperty("ObjectRtfText"));

    CPOM reloaded(&m_factory);
    auto* pCopy = RoundTrip(m_document, m_pText, reloaded);
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->GetInternalTextTERSize(), 4);
    EXPECT_EQ(std::memcmp(pCopy->GetInternalTextTER(), m_block, 4), 0);
}

TEST_F(InternalTextTest, TheObjectTextPropertyIsTheRtfText)
{
    m_pText->ClearDirty();
    m_pText->UpdateProperty("ObjectText", "{\\rtf1 x}");
    EXPECT_STREQ(m_pText->GetProperty("ObjectText").GetString(), "{\\rtf1 x}");
    EXPECT_TRUE(m_pText->IsDirty());
    // The body text is not the label, so the name stays empty.
    EXPECT_STREQ(m_pText->GetProperty(PROP_NAME).GetString(), "");
    EXPECT_STREQ(m_pText->GetInternalRTFLegacyText(), "{\\rtf1 x}");
    m_pText->SetInternalText("");
    // For an empty text this getter returns null and not an empty string, so callers have to check
    // before using it.
    EXPECT_EQ(m_pText->GetInternalRTFLegacyText(), nullptr);
}

TEST_F(InternalTextTest, PicturesComeBackInAscendingIdOrder)
{
    const int ids[] = {30, 10, 20};
    const CString paths[] = {"/p/c.png", "/p/a.png", "/p/b.png"};
    const CString links[] = {"", "https://a", "https://b"};
    // The result 1 means the table changed; giving an equal table returns 0.
    EXPECT_EQ(m_pText->SetImageFileHandles(ids, paths, links, 3), 1);

    CPOM reloaded(&m_factory);
    auto* pCopy = RoundTrip(m_document, m_pText, reloaded);
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->GetImageFileCount(), 3);
    // Sorted by id, each with its own path and link, so the index of a picture after loading need
    // not be the one it was set with.
    const std::tuple<int, const char*, const char*> expected[] = {
        {10, "/p/a.png", "https://a"}, {20, "/p/b.png", "https://b"}, {30, "/p/c.png", ""}};
    for (int i = 0; i < 3; ++i) {
        int id = 0;
        CString path;
        CString link;
        ASSERT_EQ(pCopy->GetImageFile(i, id, path, link), 1);
        EXPECT_EQ(id, std::get<0>(expected[i]));
        EXPECT_STREQ(path.GetString(), std::get<1>(expected[i]));
        EXPECT_STREQ(link.GetString(), std::get<2>(expected[i]));
    }
    // Recognisable values, to show that a failed call leaves id and path as they were.
    int id = -5;
    CString path = "kept";
    CString link;
    EXPECT_EQ(pCopy->GetImageFile(-1, id, path, link), 0);
    // With three pictures the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(pCopy->GetImageFile(3, id, path, link), 0);
    EXPECT_EQ(id, -5);
    EXPECT_STREQ(path.GetString(), "kept");
}

TEST_F(InternalTextTest, TheSamePicturesInAnyCaseChangeNothing)
{
    const int ids[] = {1, 2};
    const CString paths[] = {"/p/a.png", "/p/b.png"};
    const CString links[] = {"https://a", ""};
    m_pText->SetImageFileHandles(ids, paths, links, 2);
    int id = 0;
    CString firstPath;
    CString link;
    m_pText->GetImageFile(0, id, firstPath, link);
    m_pText->ClearDirty();

    // Path and link are compared without regard to case, so this table equals the stored one and
    // nothing is recorded.
    const CString upperPaths[] = {"/P/A.PNG", "/p/b.png"};
    const CString upperLinks[] = {"HTTPS://A", ""};
    EXPECT_EQ(m_pText->SetImageFileHandles(ids, upperPaths, upperLinks, 2), 0);
    EXPECT_FALSE(m_pText->IsDirty());

    // Only the second link differs, from empty to an address, and that is enough to count as a
    // change.
    const CString otherLinks[] = {"https://a", "https://new"};
    EXPECT_EQ(m_pText->SetImageFileHandles(ids, paths, otherLinks, 2), 1);
    EXPECT_TRUE(m_pText->IsDirty());
    // The new table replaces the old one; added to it, the count would be 4.
    EXPECT_EQ(m_pText->GetImageFileCount(), 2);
}

TEST_F(InternalTextTest, ClearingPicturesDeletesTheirHandles)
{
    // Null arrays are allowed with a count of 0. Clearing a table that is already empty reports no
    // change.
    EXPECT_EQ(m_pText->SetImageFileHandles(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(m_pText->ClearAllImageFileHandles(), 0);
    const int ids[] = {1};
    const CString paths[] = {"/p/a.png"};
    const CString links[] = {""};
    m_pText->SetImageFileHandles(ids, paths, links, 1);
    const int before = m_document.Size();
    EXPECT_EQ(m_pText->SetImageFileHandles(nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(m_pText->GetImageFileCount(), 0);
    // Each picture has one file handle in the document, so dropping the single picture makes the
    // document smaller by exactly one object.
    EXPECT_EQ(m_document.Size(), before - 1);
}

TEST_F(InternalTextTest, ABrokenPictureTableFailsToLoad)
{
    // Both tables announce one picture. The first gives no id for it; the second has an id, but
    // its reference leads to an object that is not a file handle.
    const std::pair<const char*, std::function<void(CStorage*, CPersistentObject*)>> cases[] = {
        {"missing id", [](CStorage* s, CPersistentObject*) { s->Save("FileHandleCount", 1L); }},
        {"reference to no file handle",
         [](CStorage* s, CPersistentObject* pOther) {
             s->Save("FileHandleCount", 1L);
             s->Save("FileHandlePictureId_0", 4L);
             s->SaveObjectRef("FileHandle_0", pOther, false);
         }},
    };
    for (const auto& [what, fill] : cases) {
        SCOPED_TRACE(what);
        auto* pText = Make<CInternalTextObjectRes>();
        CBinStorageManager manager(&m_document);
        CStorage* pStorage = manager.CreateStorage(pText);
        fill(pStorage, Make<CUrlLink>());
        // A valid label is stored as well. It is still empty after the failed Load, which shows
        // that loading stopped at the picture table before it read the label.
        pStorage->Save("Text", "not reached");
        EXPECT_FALSE(pText->Load(pStorage));
        EXPECT_STREQ(pText->GetText().GetString(), "");
    }
}

} // namespace
