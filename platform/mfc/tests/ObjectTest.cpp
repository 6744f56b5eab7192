#include <afx.h>
#include <afxwnd.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <cstring>
#include <string>
#include <vector>

// Three levels of run-time classes, as documents and views use them.
class CAnimal : public CObject
{
    DECLARE_DYNAMIC(CAnimal)
};

class CDog : public CAnimal
{
    DECLARE_DYNCREATE(CDog)
public:
    int m_nLegs = 4;
};

class CPuppy : public CDog
{
    DECLARE_SERIAL(CPuppy)
};

class CStone : public CObject
{
    DECLARE_DYNCREATE(CStone)
};

IMPLEMENT_DYNAMIC(CAnimal, CObject)
IMPLEMENT_DYNCREATE(CDog, CAnimal)
IMPLEMENT_SERIAL(CPuppy, CDog, 3)
IMPLEMENT_DYNCREATE(CStone, CObject)

namespace {

TEST(RuntimeClass, IsKindOfFollowsTheBaseClasses)
{
    CPuppy puppy;
    CDog dog;
    const struct
    {
        const CObject* pObject;
        CRuntimeClass* pClass;
        bool expected;
    } cases[] = {
        {&puppy, RUNTIME_CLASS(CPuppy), true},  {&puppy, RUNTIME_CLASS(CDog), true},
        {&puppy, RUNTIME_CLASS(CAnimal), true}, {&puppy, RUNTIME_CLASS(CObject), true},
        {&puppy, RUNTIME_CLASS(CStone), false}, {&dog, RUNTIME_CLASS(CPuppy), false},
        {&dog, RUNTIME_CLASS(CAnimal), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pObject->GetRuntimeClass()->m_lpszClassName) + " is a "
                     + c.pClass->m_lpszClassName);
        EXPECT_EQ(c.pObject->IsKindOf(c.pClass) != FALSE, c.expected);
    }
}

TEST(RuntimeClass, DescribesTheClass)
{
    CRuntimeClass* pClass = RUNTIME_CLASS(CPuppy);
    EXPECT_STREQ(pClass->m_lpszClassName, "CPuppy");
    EXPECT_EQ(pClass->m_nObjectSize, static_cast<int>(sizeof(CPuppy)));
    EXPECT_EQ(pClass->m_wSchema, 3u);
    EXPECT_EQ(pClass->m_pBaseClass, RUNTIME_CLASS(CDog));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);

    CPuppy puppy;
    EXPECT_TRUE(puppy.IsSerializable());
    CDog dog;
    EXPECT_FALSE(dog.IsSerializable());
}

TEST(RuntimeClass, CreatesObjectsByName)
{
    CObject* pObject = CRuntimeClass::CreateObject("CDog");
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    EXPECT_EQ(static_cast<CDog*>(pObject)->m_nLegs, 4);
    delete pObject;

    CObject* pWide = CRuntimeClass::CreateObject(u"CPuppy");
    ASSERT_NE(pWide, nullptr);
    EXPECT_TRUE(pWide->IsKindOf(RUNTIME_CLASS(CPuppy)));
    delete pWide;

    EXPECT_EQ(CRuntimeClass::FromName("CPuppy"), RUNTIME_CLASS(CPuppy));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);
    // Known, but without a factory.
    EXPECT_EQ(CRuntimeClass::CreateObject("CAnimal"), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), nullptr);
}

TEST(RuntimeClass, DowncastsCheckTheClass)
{
    CPuppy puppy;
    CObject* pObject = &puppy;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, pObject), &puppy);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CStone, pObject), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDog, static_cast<CObject*>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CAnimal, pObject), &puppy);
}

// Counts its deletions, so a test can tell a leak or a double free.
class CCountedException : public CException
{
public:
    explicit CCountedException(int* pnDeleted)
        : m_pnDeleted(pnDeleted)
    {}
    ~CCountedException() override { ++*m_pnDeleted; }

private:
    int* m_pnDeleted;
};

TEST(Exceptions, CatchMacrosFreeTheExceptionOnce)
{
    int nDeleted = 0;
    bool bCaught = false;
    TRY
    {
        THROW(new CCountedException(&nDeleted));
    }
    CATCH(CCountedException, e)
    {
        bCaught = e != nullptr;
    }
    END_CATCH
    EXPECT_TRUE(bCaught);
    EXPECT_EQ(nDeleted, 1);

    // Freeing it inside the block, as C++-style code does, must not free it twice.
    nDeleted = 0;
    TRY
    {
        THROW(new CCountedException(&nDeleted));
    }
    CATCH_ALL(e)
    {
        e->Delete();
    }
    END_CATCH_ALL
    EXPECT_EQ(nDeleted, 1);
}

TEST(Exceptions, AndCatchPicksTheMatchingClass)
{
    int nCause = -1;
    bool bOther = false;
    TRY
    {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, "plan.ndp");
    }
    CATCH(CArchiveException, e)
    {
        bOther = true;
    }
    AND_CATCH(CFileException, e)
    {
        nCause = e->m_cause;
        EXPECT_EQ(e->m_lOsError, ERROR_DISK_FULL);
        EXPECT_STREQ(e->m_strFileName.GetString(), "plan.ndp");
    }
    AND_CATCH_ALL(e)
    {
        bOther = true;
    }
    END_CATCH_ALL
    EXPECT_FALSE(bOther);
    EXPECT_EQ(nCause, CFileException::diskFull);
}

TEST(Exceptions, ThrowLastRethrowsWithoutFreeing)
{
    int nDeleted = 0;
    CException* pOuter = nullptr;
    try {
        TRY
        {
            THROW(new CCountedException(&nDeleted));
        }
        CATCH_ALL(e)
        {
            THROW_LAST();
        }
        END_CATCH_ALL
    } catch (CException* e) {
        pOuter = e;
    }
    ASSERT_NE(pOuter, nullptr);
    EXPECT_EQ(nDeleted, 0);
    pOuter->Delete();
    EXPECT_EQ(nDeleted, 1);

    // Rethrowing the same pointer with THROW must not free it under its next catcher either.
    nDeleted = 0;
    pOuter = nullptr;
    try {
        TRY
        {
            THROW(new CCountedException(&nDeleted));
        }
        CATCH(CCountedException, e)
        {
            THROW(e);
        }
        END_CATCH
    } catch (CCountedException* e) {
        pOuter = e;
    }
    ASSERT_NE(pOuter, nullptr);
    EXPECT_EQ(nDeleted, 0);
    pOuter->Delete();
    EXPECT_EQ(nDeleted, 1);
}

TEST(Exceptions, ThrowHelpersWorkWithCppCatch)
{
    const struct
    {
        void (*pfnThrow)();
        CRuntimeClass* pClass;
    } cases[] = {
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
        {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
        {[] { AfxThrowInvalidArgException(); }, RUNTIME_CLASS(CInvalidArgException)},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
        {[] { AfxThrowFileException(CFileException::badPath); }, RUNTIME_CLASS(CFileException)},
        {[] { AfxThrowArchiveException(CArchiveException::badClass); },
         RUNTIME_CLASS(CArchiveException)},
        {[] { AfxThrowOleException(E_ACCESSDENIED); }, RUNTIME_CLASS(COleException)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pClass->m_lpszClassName);
        CException* pCaught = nullptr;
        try {
            c.pfnThrow();
        } catch (CException* e) {
            pCaught = e;
        }
        ASSERT_NE(pCaught, nullptr);
        EXPECT_EQ(pCaught->GetRuntimeClass(), c.pClass);
        pCaught->Delete();
    }
}

TEST(Exceptions, MemoryExceptionIsStatic)
{
    CMemoryException* pFirst = nullptr;
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        pFirst = e;
        e->Delete();
    }
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {
        EXPECT_EQ(e, pFirst); // still alive after Delete
        e->Delete();
    }
}

TEST(Exceptions, ErrorMessagesNameTheFile)
{
    char szMessage[256];
    CFileException fileError(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "/maps/plan.ndp");
    EXPECT_TRUE(fileError.GetErrorMessage(szMessage, sizeof(szMessage)));
    EXPECT_STREQ(szMessage, "/maps/plan.ndp was not found.");

    CArchiveException archiveError(CArchiveException::endOfFile, "plan.ndp");
    UINT nHelp = 99;
    EXPECT_TRUE(archiveError.GetErrorMessage(szMessage, sizeof(szMessage), &nHelp));
    EXPECT_STREQ(szMessage, "An attempt was made to access plan.ndp past its end.");
    EXPECT_EQ(nHelp, 0u);

    // Cut to the buffer, always terminated.
    char szShort[5];
    EXPECT_TRUE(fileError.GetErrorMessage(szShort, sizeof(szShort)));
    EXPECT_STREQ(szShort, "/map");

    CUserException userError;
    EXPECT_FALSE(userError.GetErrorMessage(szMessage, sizeof(szMessage)));
    EXPECT_STREQ(szMessage, "");

    CFileException outOfRange(1000);
    EXPECT_TRUE(outOfRange.GetErrorMessage(szMessage, sizeof(szMessage)));
    EXPECT_STREQ(szMessage, "An unexpected error occurred while accessing an unnamed file.");
}

TEST(Exceptions, OsErrorsMapToCauses)
{
    const std::pair<LONG, int> cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {NO_ERROR, CFileException::none},
        {ERROR_INVALID_FUNCTION, CFileException::genericException},
    };
    for (const auto& [lOsError, cause] : cases) {
        SCOPED_TRACE(lOsError);
        EXPECT_EQ(CFileException::OsErrorToException(lOsError), cause);
    }

    const std::pair<int, int> errnoCases[] = {
        {ENOENT, CFileException::fileNotFound},     {ENOTDIR, CFileException::badPath},
        {EACCES, CFileException::accessDenied},     {ENOSPC, CFileException::diskFull},
        {EMFILE, CFileException::tooManyOpenFiles},
    };
    for (const auto& [nErrno, cause] : errnoCases) {
        SCOPED_TRACE(nErrno);
        EXPECT_EQ(CFileException::ErrnoToException(nErrno), cause);
    }
}

TEST(Exceptions, OleProcessGivesTheStatus)
{
    COleException ole;
    ole.m_sc = E_ACCESSDENIED;
    CMemoryException memory;
    CNotSupportedException notSupported;
    CUserException user;
    EXPECT_EQ(COleException::Process(&ole), E_ACCESSDENIED);
    EXPECT_EQ(COleException::Process(&memory), E_OUTOFMEMORY);
    EXPECT_EQ(COleException::Process(&notSupported), E_NOTIMPL);
    EXPECT_EQ(COleException::Process(&user), E_UNEXPECTED);
}

// Stands in for the user: records the message boxes shown and answers each with m_answer.
class CBoxRecorder
{
public:
    struct Box
    {
        std::string m_text;
        UINT m_type;
    };

    CBoxRecorder()
    {
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT type) {
            m_boxes.push_back({text, type});
            return m_answer;
        });
    }
    ~CBoxRecorder() { platform::SetMessageBoxHook(nullptr); }

    int m_answer = IDOK;
    std::vector<Box> m_boxes;
};

TEST(Exceptions, ReportErrorAnswersOk)
{
    CBoxRecorder user;
    CFileException error(CFileException::accessDenied, ERROR_ACCESS_DENIED, "plan.ndp");
    EXPECT_EQ(error.ReportError(), IDOK);
    ASSERT_EQ(user.m_boxes.size(), 1u);
    EXPECT_EQ(user.m_boxes[0].m_text, "Access to plan.ndp was denied.");
    EXPECT_EQ(user.m_boxes[0].m_type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
}

TEST(Exceptions, ReportErrorShowsTheBestTextAndGivesTheUsersAnswer)
{
    CFileException fileError(CFileException::accessDenied, ERROR_ACCESS_DENIED, "plan.ndp");
    CUserException silent;           // has no text of its own
    constexpr UINT kPlainText = 101; // in the test program's string table
    struct Case
    {
        CException* pError;
        UINT nType;
        UINT nMessageID;
        int answer;
        const char* text;
    };
    const Case cases[] = {
        {&fileError, MB_RETRYCANCEL, 0, IDRETRY, "Access to plan.ndp was denied."},
        {&fileError, MB_OK, kPlainText, IDOK, "Access to plan.ndp was denied."},
        {&silent, MB_OK, 0, IDOK, "No error message is available."},
        {&silent, MB_YESNO, kPlainText, IDNO, "Plain text"},
        {&silent, MB_OK, AFX_IDP_NO_ERROR_AVAILABLE, IDOK, "No error message is available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBoxRecorder user;
        user.m_answer = c.answer;
        EXPECT_EQ(c.pError->ReportError(c.nType, c.nMessageID), c.answer);
        ASSERT_EQ(user.m_boxes.size(), 1u);
        EXPECT_EQ(user.m_boxes[0].m_text, c.text);
        EXPECT_EQ(user.m_boxes[0].m_type & MB_TYPEMASK, c.nType);
    }
}

} // namespace
