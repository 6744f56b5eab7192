/*
 * Checks the links an object can carry: web, mail and file links are given a target, stored,
 * listed as property rows and executed. Execute passes the target to the owning document, and
 * ShellDocument keeps those requests in m_calls, where the tests read them. RoundTrip stores a
 * link from one object manager and returns the copy loaded into another on the same factory. A
 * file link differs from the others in that it keeps its target in a child file handle, so its
 * tests also follow that handle's owner, dirty state and deletion.
 */
#include "AttachedTestSupport.h"

#include <NdBase/PropertyIds.h>
#include <Vault/BinStorage.h>

#include <gtest/gtest.h>

namespace {

using attachedtest::AttachedFactory;
using attachedtest::RoundTrip;
using attachedtest::ShellDocument;
using attachedtest::TempFolder;
using attachedtest::WriteFile;

class ObjectLinkTest : public ::testing::Test
{
protected:
    template <class T> T* Make() { return m_document.CreateTypedObject<T>(); }

    // Must come before m_document, which takes its address and is destroyed first.
    AttachedFactory m_factory;
    ShellDocument m_document{&m_factory};
};

TEST_F(ObjectLinkTest, ANewUrlLinkOpensInANewWindowAndAStoredFalseStaysFalse)
{
    auto* pLink = Make<CUrlLink>();
    EXPECT_TRUE(pLink->OpenInNewWindow());
    pLink->UpdateProperty(PROP_URL, "https://example.org/plan");
    // False is the telling value: a new link starts with true, so a flag lost in the stream would
    // come back as true.
    pLink->SetOpenInNewWindow(false);

    CPOM reloaded(&m_factory);
    CUrlLink* pCopy = RoundTrip(m_document, pLink, reloaded);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_FALSE(pCopy->OpenInNewWindow());
    EXPECT_STREQ(pCopy->GetLinkTarget().GetString(), "https://example.org/plan");
}

TEST_F(ObjectLinkTest, EveryLinkKindComesBackEqual)
{
    // Each kind takes its target under its own property id, so the class name and the id have to
    // be listed together.
    const std::pair<const char*, const CString*> cases[] = {{"CUrlLink", &PROP_URL},
                                                            {"CMailLink", &PROP_EMAIL_ADDRESS},
                                                            {"CFileLink", &PROP_LINK_PATH}};
    for (const auto& [type, pId] : cases) {
        SCOPED_TRACE(type);
        auto* pLink = m_document.CreateTypedObject<CObjectLink>(type);
        ASSERT_NE(pLink, nullptr);
        pLink->UpdateProperty(*pId, "target of a link");
        // The rows cover more than the target, so comparing them whole also catches other settings
        // that change on the way, such as the new window flag.
        CString before;
        pLink->GetProperties(before);

        CPOM reloaded(&m_factory);
        CObjectLink* pCopy = RoundTrip(m_document, pLink, reloaded);
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(pCopy->GetTypeT(), pLink->GetTypeT());
        EXPECT_STREQ(pCopy->GetProperty(*pId).GetString(), "target of a link");
        CString after;
        pCopy->GetProperties(after);
        EXPECT_EQ(after, before);
    }
}

TEST_F(ObjectLinkTest, OnlyTheValueOneOpensInANewWindow)
{
    auto* pLink = Make<CUrlLink>();
    // The order matters. "2" is tried while the flag is still true, which shows that it is written
    // as false and not ignored; "1" then has to switch it on again.
    const std::pair<const char*, bool> cases[] = {{"2", false}, {"1", true}, {"0", false}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(pLink->UpdateProperty(PROP_OPEN_IN_NEW_WINDOW, value));
        EXPECT_EQ(pLink->OpenInNewWindow(), expected);
        // Reading gives the resulting flag and not the text that was set, so "2" reads back as
        // "0".
        EXPECT_STREQ(pLink->GetProperty(PROP_OPEN_IN_NEW_WINDOW).GetString(), expected ? "1" : "0");
    }
}

TEST_F(ObjectLinkTest, LinksHandTheShellWhatToOpen)
{
    auto* pUrl = Make<CUrlLink>();
    pUrl->UpdateProperty(PROP_URL, "https://example.org");
    auto* pMail = Make<CMailLink>();
    pMail->UpdateProperty(PROP_EMAIL_ADDRESS, "ann@example.org");
    pUrl->Execute();
    pMail->Execute();
    ASSERT_EQ(m_document.m_calls.size(), 2u);
    EXPECT_EQ(m_document.m_calls[0],
              std::make_pair(std::string("https://example.org"), std::string()));
    // A mail address gets the prefix "MailTo:", while a web address is passed on unchanged.
    EXPECT_EQ(m_document.m_calls[1],
              std::make_pair(std::string("MailTo:ann@example.org"), std::string()));
}

TEST_F(ObjectLinkTest, ALinkOutsideADocumentOpensNothing)
{
    // A plain object manager is not a document, so the link has nobody to pass its target to and
    // Execute must simply return.
    CPOM plain(&m_factory);
    auto* pLink = plain.CreateTypedObject<CMailLink>();
    pLink->UpdateProperty(PROP_EMAIL_ADDRESS, "ann@example.org");
    pLink->Execute();
    EXPECT_TRUE(m_document.m_calls.empty());
}

TEST_F(ObjectLinkTest, LinksDescribeTheirProperties)
{
    auto* pUrl = Make<CUrlLink>();
    // The ampersand and the quotes would break the attribute, so the row must show them as &amp;
    // and &quot;.
    pUrl->UpdateProperty(PROP_URL, "https://example.org/?a=1&b=\"2\"");
    auto* pMail = Make<CMailLink>();
    pMail->UpdateProperty(PROP_EMAIL_ADDRESS, "ann@example.org");
    auto* pFile = Make<CFileLink>();
    pFile->SetLinkTarget("/maps/a.txt");
    auto* pBase = Make<CObjectLink>();

    const std::pair<CObjectLink*, const char*> cases[] = {
        {pUrl,
         "<Edit Tab=\"146\" Name=\"194\" Value=\"https://example.org/?a=1&amp;b=&quot;2&quot;\" "
         "MinLength=\"0\" MaxLength=\"255\" ValidInputs=\"0\"/>"
         "<CheckBox Tab=\"146\" Name=\"193\" Value=\"1\"/>"},
        {pMail, "<Edit Tab=\"146\" Name=\"195\" Value=\"ann@example.org\" MinLength=\"0\" "
                "MaxLength=\"255\" ValidInputs=\"0\"/>"},
        {pFile, "<Browse Tab=\"146\" Name=\"191\" Value=\"/maps/a.txt\" "
                "Extensions=\"All Files (*.*)|*.*||\"/>"},
        {pBase, ""},
    };
    for (const auto& [pLink, expected] : cases) {
        SCOPED_TRACE(pLink->GetTypeT().GetString());
        // Starting with "x" shows that GetProperties appends to the string and leaves what is
        // already there.
        CString properties = "x";
        EXPECT_TRUE(pLink->GetProperties(properties));
        EXPECT_STREQ(properties.GetString(), (std::string("x") + expected).c_str());
    }
}

TEST_F(ObjectLinkTest, SettingAFileLinkToItsTargetChangesNothing)
{
    auto* pLink = Make<CFileLink>();
    pLink->SetLinkTarget("/maps/a.txt");
    CFileHandle* pHandle = pLink->GetLinkHandle();
    ASSERT_NE(pHandle, nullptr);
    EXPECT_EQ(pHandle->GetOwner(), static_cast<COwner*>(pLink));
    // Both objects are cleared, because a needless change could be recorded on the link or on the
    // handle that holds its path.
    pLink->ClearDirty();
    pHandle->ClearDirty();
    EXPECT_TRUE(pLink->UpdateProperty(PROP_LINK_PATH, "/maps/a.txt"));
    EXPECT_FALSE(pLink->IsDirty());
    EXPECT_FALSE(pHandle->IsDirty());
    EXPECT_STREQ(pLink->GetProperty(PROP_LINK_PATH).GetString(), "/maps/a.txt");
}

TEST_F(ObjectLinkTest, AFileLinkStoredAsAPathGetsAHandle)
{
    auto* pLink = Make<CFileLink>();
    CBinStorageManager manager(&m_document);
    CStorage* pStorage = manager.CreateStorage(pLink);
    // Written by hand: a plain path and no reference to a handle.
    pStorage->Save("LinkPath", "C:\\Maps\\notes.txt");
    // Cleared before loading, so the dirty mark afterwards can only come from turning the path
    // into a handle.
    pLink->ClearDirty();
    EXPECT_TRUE(pLink->Load(pStorage));
    ASSERT_NE(pLink->GetLinkHandle(), nullptr);
    EXPECT_STREQ(pLink->GetLinkTarget().GetString(), "C:\\Maps\\notes.txt");
    EXPECT_TRUE(pLink->IsDirty());
}

TEST_F(ObjectLinkTest, AFileLinkComesBackWithItsHandleAndOpensTheFile)
{
    TempFolder dir;
    const std::string path = dir.Folder() + "notes.txt";
    WriteFile(path, "notes");
    auto* pLink = Make<CFileLink>();
    pLink->SetLinkTarget(path.c_str());

    // A ShellDocument and not a plain manager, because the copy is executed and its request must
    // be recorded.
    ShellDocument reloaded(&m_factory);
    CFileLink* pCopy = RoundTrip(m_document, pLink, reloaded);
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pCopy->GetLinkHandle(), nullptr);
    EXPECT_EQ(pCopy->GetLinkHandle()->GetOwner(), static_cast<COwner*>(pCopy));
    pCopy->Execute();
    ASSERT_EQ(reloaded.m_calls.size(), 1u);
    EXPECT_EQ(reloaded.m_calls[0].first, path);
}

TEST_F(ObjectLinkTest, DeletingAFileLinkDeletesItsHandle)
{
    auto* pLink = Make<CFileLink>();
    pLink->SetLinkTarget("/maps/a.txt");
    // Read before Delete, since afterwards neither the link nor the handle may be touched.
    const GUID handleId = pLink->GetLinkHandle()->GetObjectId();
    pLink->Delete();
    EXPECT_EQ(m_document.GetObjectA(handleId), nullptr);
}

} // namespace
