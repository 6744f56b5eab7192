/*
 * Builds the exceptions that the rest of the framework throws by pointer, turns them into message
 * text and keeps track of which one a TRY block holds. A failing call enters with an OS code or an
 * errno value; two tables reduce it to a file cause, and the AfxThrow functions create the object
 * and throw it. GetErrorMessage in the classes ends in CopyMessage, so truncation and return value
 * follow one rule. TRY blocks form a per-thread chain of links: a link pushes itself on entry,
 * pops itself on exit and frees the exception it holds unless that exception may still be in
 * flight. Delete and the link destructor cooperate through that chain, so an object is not freed
 * twice.
 */
#include "afxobject.h"
#include "internal/AppServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>

namespace {

// Head of this thread's chain of open TRY blocks, innermost first. Links restore it in their
// destructors, so they must be destroyed in the reverse order of their construction, as nested
// scopes do.
thread_local AFX_EXCEPTION_LINK* t_pTopLink = NULL;

// Copies as much of the text as fits and terminates it. The result says whether there is a text,
// not whether it fitted: "Out of memory." with nMaxError 5 leaves "Out " in the buffer and returns
// TRUE, while an empty text gives an empty string and FALSE.
BOOL CopyMessage(const std::string& text, LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // The help context is reset before the buffer is looked at, so a caller that passes no buffer
    // still gets a defined value.
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // This test must come before the subtraction below: nMaxError is unsigned, and 0 - 1 would
    // wrap to a huge length.
    if (lpszError == NULL || nMaxError == 0)
        return !text.empty();
    // One place stays reserved for the terminator.
    size_t n = std::min<size_t>(text.size(), nMaxError - 1);
    std::memcpy(lpszError, text.data(), n);
    lpszError[n] = '\0';
    return !text.empty();
}

// Messages name the file as "%1" does in the framework's texts.
std::string WithFileName(const char* pattern, const CString& strFileName)
{
    std::string name = strFileName.IsEmpty() ? "an unnamed file" : strFileName.GetString();
    std::string text = pattern;
    // Replaces the first "%1" and does not scan the inserted name, so a file name that itself
    // contains "%1" stays as it is. A pattern without the mark, such as "No error occurred.",
    // passes through unchanged.
    size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// Codes the tables below need beside the ERROR_ constants. kErrorDiskQuotaExceeded appears in both
// tables, so an exceeded quota keeps its own code on the way from errno to diskFull.
constexpr LONG kErrorBadFormat = 11;
constexpr LONG kErrorInvalidAccess = 12;
constexpr LONG kErrorBadUnit = 20;
constexpr LONG kErrorCrc = 23;
constexpr LONG kErrorBadLength = 24;
constexpr LONG kErrorSectorNotFound = 27;
constexpr LONG kErrorWrongDisk = 34;
constexpr LONG kErrorSharingBufferExceeded = 36;
constexpr LONG kErrorBadNetPath = 53;
constexpr LONG kErrorNetworkBusy = 54;
constexpr LONG kErrorDevNotExist = 55;
constexpr LONG kErrorBadNetName = 67;
constexpr LONG kErrorInvalidPassword = 86;
constexpr LONG kErrorNetWriteFault = 88;
constexpr LONG kErrorDriveLocked = 108;
constexpr LONG kErrorNegativeSeek = 131;
constexpr LONG kErrorSeekOnDevice = 132;
constexpr LONG kErrorLockFailed = 167;
constexpr LONG kErrorDiskQuotaExceeded = 1295;

// One row of the OS code to CFileException cause table.
struct OsErrorCause
{
    LONG lOsError;
    int cause;
};

// Searched from the top, first match wins. Several codes share one cause, for instance
// ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL and kErrorDiskQuotaExceeded all give diskFull, so the
// cause cannot be turned back into a code; the exception keeps both. Codes without a row become
// genericException.
constexpr OsErrorCause kOsErrorCauses[] = {
    {NO_ERROR, CFileException::none},
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_INVALID_HANDLE, CFileException::fileNotFound},
    {kErrorBadFormat, CFileException::invalidFile},
    {kErrorInvalidAccess, CFileException::accessDenied},
    {ERROR_INVALID_DRIVE, CFileException::badPath},
    {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
    {ERROR_NOT_SAME_DEVICE, CFileException::badPath},
    {ERROR_NO_MORE_FILES, CFileException::fileNotFound},
    {ERROR_WRITE_PROTECT, CFileException::accessDenied},
    {kErrorBadUnit, CFileException::hardIO},
    {ERROR_NOT_READY, CFileException::hardIO},
    {kErrorCrc, CFileException::hardIO},
    {kErrorBadLength, CFileException::badSeek},
    {ERROR_SEEK, CFileException::badSeek},
    {kErrorSectorNotFound, CFileException::badSeek},
    {ERROR_WRITE_FAULT, CFileException::accessDenied},
    {ERROR_READ_FAULT, CFileException::badSeek},
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
    {kErrorWrongDisk, CFileException::badPath},
    {kErrorSharingBufferExceeded, CFileException::tooManyOpenFiles},
    {ERROR_HANDLE_EOF, CFileException::endOfFile},
    {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
    {kErrorBadNetPath, CFileException::badPath},
    {kErrorNetworkBusy, CFileException::accessDenied},
    {kErrorDevNotExist, CFileException::badPath},
    {kErrorBadNetName, CFileException::badPath},
    {ERROR_FILE_EXISTS, CFileException::accessDenied},
    {ERROR_CANNOT_MAKE, CFileException::accessDenied},
    {kErrorInvalidPassword, CFileException::accessDenied},
    {kErrorNetWriteFault, CFileException::hardIO},
    {kErrorDriveLocked, CFileException::lockViolation},
    {ERROR_DISK_FULL, CFileException::diskFull},
    {kErrorDiskQuotaExceeded, CFileException::diskFull},
    {ERROR_INVALID_NAME, CFileException::badPath},
    {kErrorNegativeSeek, CFileException::badSeek},
    {kErrorSeekOnDevice, CFileException::badSeek},
    {ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir},
    {ERROR_BAD_PATHNAME, CFileException::badPath},
    {kErrorLockFailed, CFileException::lockViolation},
    {ERROR_BUSY, CFileException::accessDenied},
    {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
    {ERROR_DIRECTORY, CFileException::badPath},
};

// One row of the errno to OS code table.
struct ErrnoOsError
{
    int nErrno;
    LONG lOsError;
};

// The first step of the errno translation; kOsErrorCauses is the second. ENOMEM and EINVAL get an
// OS code that has no row there, so their cause is genericException while the precise code still
// travels in the exception.
constexpr ErrnoOsError kErrnoOsErrors[] = {
    {0, NO_ERROR},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ELOOP, ERROR_BAD_PATHNAME},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_WRITE_PROTECT},
    {EEXIST, ERROR_FILE_EXISTS},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, kErrorDiskQuotaExceeded},
    {EFBIG, ERROR_DISK_FULL},
    {EIO, ERROR_WRITE_FAULT},
    {ESPIPE, ERROR_SEEK},
    {EDEADLK, ERROR_LOCK_VIOLATION},
    {ENOLCK, ERROR_LOCK_VIOLATION},
    {EAGAIN, ERROR_LOCK_VIOLATION},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EINVAL, ERROR_INVALID_PARAMETER},
};

// An errno value without a row yields ERROR_GEN_FAILURE. No row produces that code, so
// ErrnoToException can read it as "unknown".
LONG ErrnoToOsError(int nErrno)
{
    for (const auto& entry : kErrnoOsErrors) {
        if (entry.nErrno == nErrno)
            return entry.lOsError;
    }
    return ERROR_GEN_FAILURE;
}

} // namespace

// CException

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException()
    : m_bAutoDelete(TRUE)
{}

// Pass FALSE for an object that did not come from new: Delete then leaves its memory alone.
CException::CException(BOOL bAutoDelete)
    : m_bAutoDelete(bAutoDelete)
{}

// Ends the life of a caught exception. It walks the whole chain, not just the top, because an
// outer block may hold the same pointer as an inner one; a link left pointing here would call
// Delete on freed memory in its destructor. Freeing comes last, as no member may be touched after
// it.
void CException::Delete()
{
    // A CATCH block that frees its exception itself must not have it freed again at its end.
    for (AFX_EXCEPTION_LINK* pLink = t_pTopLink; pLink != NULL; pLink = pLink->m_pLinkPrev) {
        if (pLink->m_pException == this)
            pLink->m_pException = NULL;
    }
    if (m_bAutoDelete > 0)
        delete this;
}

// The base class has no text: it empties the caller's buffer and returns FALSE, which sends
// ReportError on to its string resource.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    return CopyMessage(std::string(), lpszError, nMaxError, pnHelpContext);
}

// The cast to const picks the other overload. Without it this function would call itself without
// end.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return static_cast<const CException*>(this)->GetErrorMessage(lpszError, nMaxError,
                                                                 pnHelpContext);
}

// Shows the exception's own text if it has one, otherwise the string nMessageID, otherwise a
// built-in text. Returns the message box's answer, or 0 when there is no box.
int CException::ReportError(UINT nType, UINT nMessageID)
{
    int (*const pfnMessageBox)(LPCTSTR, UINT, UINT) = AfxReportMessageBox;
    if (!pfnMessageBox)
        return 0; // a program without windows has no box to show
    char szMessage[1024];
    // The exception's own text wins over nMessageID and is shown with 0 as the third argument; a
    // text found by id passes that id on instead.
    if (GetErrorMessage(szMessage, sizeof(szMessage)))
        return pfnMessageBox(szMessage, nType, 0);
    if (nMessageID == 0)
        nMessageID = AFX_IDP_NO_ERROR_AVAILABLE;
    // AfxLoadString is tested before the call because it may be absent as well. With nMessageID 0
    // and no such string the user sees the fixed sentence; another id that does not load gives an
    // empty text.
    if (!AfxLoadString || AfxLoadString(nMessageID, szMessage, sizeof(szMessage)) == 0) {
        // A program's string table need not carry the framework's own text.
        const char* fallback =
            nMessageID == AFX_IDP_NO_ERROR_AVAILABLE ? "No error message is available." : "";
        std::snprintf(szMessage, sizeof(szMessage), "%s", fallback);
    }
    return pfnMessageBox(szMessage, nType, nMessageID);
}

// The exception family

IMPLEMENT_DYNAMIC(CSimpleException, CException)

CSimpleException::CSimpleException() = default;

CSimpleException::CSimpleException(BOOL bAutoDelete)
    : CException(bAutoDelete)
{}

// Derived classes supply just GetMessageText. NULL from it counts as no text, and it must be
// replaced first because a std::string cannot be built from a null pointer.
BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    LPCSTR lpszText = GetMessageText();
    return CopyMessage(lpszText ? lpszText : "", lpszError, nMaxError, pnHelpContext);
}

IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)

CMemoryException::CMemoryException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete)
{}

LPCSTR CMemoryException::GetMessageText() const
{
    return "Out of memory.";
}

IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)

CNotSupportedException::CNotSupportedException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete)
{}

LPCSTR CNotSupportedException::GetMessageText() const
{
    return "An unsupported operation was attempted.";
}

IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)

CInvalidArgException::CInvalidArgException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete)
{}

LPCSTR CInvalidArgException::GetMessageText() const
{
    return "Encountered an improper argument.";
}

IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

CUserException::CUserException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete)
{}

// CFileException

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_lOsError(lOsError)
    , m_strFileName(lpszArchiveName ? lpszArchiveName : "")
{}

// NO_ERROR gives none, so a caller about to throw has to replace that cause, as ThrowOsError and
// ThrowErrno do.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    for (const auto& entry : kOsErrorCauses) {
        if (entry.lOsError == lOsError)
            return entry.cause;
    }
    return genericException;
}

// Goes through both tables: ENOSPC becomes ERROR_DISK_FULL and then diskFull. An errno value
// without a row skips the second lookup and is genericException.
int PASCAL CFileException::ErrnoToException(int nErrno)
{
    LONG lOsError = ErrnoToOsError(nErrno);
    return lOsError == ERROR_GEN_FAILURE ? genericException : OsErrorToException(lOsError);
}

// Throws even for NO_ERROR. The cause is then raised from none to genericException, so the message
// does not claim that no error occurred; lOsError is passed on as given.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    int cause = OsErrorToException(lOsError);
    AfxThrowFileException(cause == none ? genericException : cause, lOsError, lpszFileName);
}

// The exception stores the translated OS code and not the errno value: EFBIG arrives at the
// handler as ERROR_DISK_FULL with the cause diskFull.
void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    int cause = ErrnoToException(nErrno);
    AfxThrowFileException(cause == none ? genericException : cause, ErrnoToOsError(nErrno),
                          lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // Indexed by m_cause, so the order has to follow the cause enumeration; a new cause needs its
    // text at the matching place.
    static const char* const kMessages[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "%1 was not found.",
        "%1 contains an invalid path.",
        "%1 could not be opened because there are too many open files.",
        "Access to %1 was denied.",
        "An invalid file handle was associated with %1.",
        "%1 could not be removed because it is the current directory.",
        "%1 could not be created because the directory is full.",
        "Seek failed on %1.",
        "A hardware I/O error was reported while accessing %1.",
        "A sharing violation occurred while accessing %1.",
        "A locking violation occurred while accessing %1.",
        "Disk full while accessing %1.",
        "An attempt was made to access %1 past its end.",
    };
    // m_cause is a plain int that may hold anything. The 15 texts cover 0 to 14; -1 or 15 falls
    // back to the generic text instead of reading outside the array.
    int cause = m_cause >= 0 && m_cause < static_cast<int>(std::size(kMessages)) ? m_cause
                                                                                 : genericException;
    // Index 5 with the file name a.txt gives "Access to a.txt was denied."; without a name the
    // text speaks of "an unnamed file".
    return CopyMessage(WithFileName(kMessages[cause], m_strFileName), lpszError, nMaxError,
                       pnHelpContext);
}

// CArchiveException

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause)
    , m_strFileName(lpszArchiveName ? lpszArchiveName : "")
{}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // Indexed by m_cause like the file texts, but in the order of the archive causes, which differ
    // from index 2 on.
    static const char* const kMessages[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "An attempt was made to write to %1 while it was being read.",
        "An attempt was made to access %1 past its end.",
        "An attempt was made to read from %1 while it was being written.",
        "%1 has a bad format.",
        "%1 contained an unexpected object.",
        "%1 contains an incorrect schema.",
    };
    // Eight texts cover 0 to 7; other values use the generic one.
    int cause = m_cause >= 0 && m_cause < static_cast<int>(std::size(kMessages)) ? m_cause
                                                                                 : genericException;
    return CopyMessage(WithFileName(kMessages[cause], m_strFileName), lpszError, nMaxError,
                       pnHelpContext);
}

// COleException

IMPLEMENT_DYNAMIC(COleException, CException)

COleException::COleException()
    : m_sc(S_OK)
{}

// Turns an exception into a status code for OLE callers. IsKindOf accepts derived classes too. A
// COleException returns its m_sc unchanged, memory and unsupported-operation exceptions have codes
// of their own, and the rest, file and archive exceptions included, become E_UNEXPECTED.
SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    if (pAnyException == NULL)
        return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The longest result is 33 characters and a terminator, so 64 bytes suffice. The cast prints
    // failure codes, which are negative as SCODE, as eight hex digits: E_NOTIMPL shows as
    // 0x80004001.
    char szText[64];
    std::snprintf(szText, sizeof(szText), "An OLE error 0x%08X occurred.",
                  static_cast<unsigned>(m_sc));
    return CopyMessage(szText, lpszError, nMaxError, pnHelpContext);
}

// Throwing

void AFXAPI AfxThrowMemoryException()
{
    // Allocated up front: there may be no memory left for a new one.
    static CMemoryException s_memoryException(FALSE);
    // The one static object serves all threads, so it must carry nothing specific to a single
    // throw. Built with FALSE, it survives a handler's Delete.
    throw &s_memoryException;
}

// Like the throwers below, it throws a heap object by pointer: whoever catches it owns it and
// releases it with Delete.
void AFXAPI AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AFXAPI AfxThrowInvalidArgException()
{
    throw new CInvalidArgException;
}

void AFXAPI AfxThrowUserException()
{
    throw new CUserException;
}

// The name goes into the exception's own CString, so the caller's string need not outlive the
// throw. NULL is accepted and stored as an empty name.
void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AFXAPI AfxThrowOleException(SCODE sc)
{
    // The constructor takes no code and starts at S_OK, so m_sc must be set before the throw.
    COleException* pException = new COleException;
    pException->m_sc = sc;
    throw pException;
}

// TRY blocks

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK()
    : m_pLinkPrev(t_pTopLink)
    , m_pException(NULL)
    , m_nUncaught(std::uncaught_exceptions())
{
    // The initialisers have already saved the previous top and the number of exceptions in flight,
    // so the link can become the top now.
    t_pTopLink = this;
}

// Compares the exceptions in flight with the count taken on entry. Entered at 0 and left normally,
// 0 <= 0 frees the caught exception; left by a throw, 1 <= 0 fails and it is kept. A block inside
// a destructor that runs during unwinding starts at 1, so 1 <= 1 still frees there.
AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
    // Popped first, so the walk in Delete below starts at the enclosing block and clears the same
    // pointer there if it is held.
    t_pTopLink = m_pLinkPrev;
    // Leaving the block by a throw means the caught exception may be the one in flight (THROW(e)
    // of the same pointer): better kept than freed under its catcher.
    if (m_pException != NULL && std::uncaught_exceptions() <= m_nUncaught)
        m_pException->Delete();
}

// Makes the innermost TRY block forget its exception, so that its destructor does not free an
// object that is to be thrown on. Without an open block it does nothing.
void AFXAPI AfxThrowLastCleanup()
{
    if (t_pTopLink != NULL)
        t_pTopLink->m_pException = NULL;
}
