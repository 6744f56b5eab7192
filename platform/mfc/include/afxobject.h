#pragma once

#pragma GCC visibility push(default)

// CObject and run-time classes, the exception family, CFile and its kinds, CArchive.

#include "afxstr.h"
#include "afxtime.h"

#include <windows.h>

#include <memory>
#include <vector>

#define AFXAPI
#define AFX_CDECL
#define AFX_STDCALL
#define afx_msg
#define AFX_INLINE inline
#define AFX_NOVTABLE
#define AFX_DATA
#define AFX_DATADEF
#define AFX_API
#define AFX_CORE_DATA
#define AFX_EXT_API __attribute__((visibility("default")))
#define AFX_EXT_DATA __attribute__((visibility("default")))
#define AFX_EXT_DATADEF
#define AFX_EXT_CLASS __attribute__((visibility("default")))
#define AFX_CLASS_EXPORT __attribute__((visibility("default")))
#define AFX_CLASS_IMPORT
#define AFX_API_EXPORT __attribute__((visibility("default")))
#define AFX_API_IMPORT
#define AFX_DATA_EXPORT __attribute__((visibility("default")))
#define AFX_DATA_IMPORT

typedef LONG SCODE;

#ifndef IDOK
#define IDOK 1
#endif

class CObject;
class CArchive;
class CDumpContext;
class CDocument;

// Diagnostics: active in debug builds only, as MFC's.

#if defined(_DEBUG) || !defined(NDEBUG)
#define AFX_DIAGNOSTICS 1
#endif

/// Reports a failed ASSERT (file and line on stderr); the caller then aborts.
void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);
/// printf-style text to stderr.
void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));

#ifdef AFX_DIAGNOSTICS
#define ASSERT(f)                                                                                  \
    do {                                                                                           \
        if (!(f))                                                                                  \
            AfxAssertFailedLine(__FILE__, __LINE__);                                               \
    } while (0)
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) AfxAssertValidObject(pOb, __FILE__, __LINE__)
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define DEBUG_ONLY(f) (f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#define TRACE(...) ((void)0)
#define DEBUG_ONLY(f) ((void)0)
#endif
#define TRACE0(sz) TRACE("%s", sz)
#define TRACE1(sz, p1) TRACE(sz, p1)
#define TRACE2(sz, p1, p2) TRACE(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(sz, p1, p2, p3)
#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))
#define ASSERT_POINTER(p, type) ASSERT((p) != NULL)
#define ASSERT_NULL_OR_POINTER(p, type) ((void)0)
#define DEBUG_NEW new

// Run-time classes

#define VERSIONABLE_SCHEMA (0x80000000)

/// Describes a class declared with DECLARE_DYNAMIC, DECLARE_DYNCREATE or DECLARE_SERIAL. An
/// aggregate so that each class's description is set up before any constructor runs.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                        // 0xFFFF: not serializable
    CObject*(PASCAL* m_pfnCreateObject)(); // null: not creatable by name
    const CRuntimeClass* m_pBaseClass;

    /// A new object the caller owns, or null when the class has no factory.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    /// A class of a loaded module by its name, or null.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CRuntimeClass* PASCAL FromName(LPCWSTR lpszClassName);
    /// A new object of the named class, which the caller owns; null when unknown or not creatable.
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCWSTR lpszClassName);

    void Store(CArchive& ar) const;
    /// Null when the stored name is not a registered class.
    static CRuntimeClass* PASCAL Load(CArchive& ar, UINT* pwSchemaNum);
};

/// Registers a run-time class for FromName while its module is loaded.
struct AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
    ~AFX_CLASSINIT();
    AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
    AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

    const CRuntimeClass* m_pClass;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())
#define _RUNTIME_CLASS(class_name) RUNTIME_CLASS(class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    static CRuntimeClass* PASCAL GetThisClass();                                                   \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name)                                                                 \
    DECLARE_DYNCREATE(class_name)                                                                  \
    friend CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                       \
    const CRuntimeClass class_name::class##class_name = {                                          \
        #class_name, static_cast<int>(sizeof(class_name)), wSchema, pfnNew,                        \
        &base_class_name::class##base_class_name};                                                 \
    CRuntimeClass* PASCAL class_name::GetThisClass()                                               \
    {                                                                                              \
        return const_cast<CRuntimeClass*>(&class_name::class##class_name);                         \
    }                                                                                              \
    CRuntimeClass* class_name::GetRuntimeClass() const                                             \
    {                                                                                              \
        return class_name::GetThisClass();                                                         \
    }                                                                                              \
    static const AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, NULL)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* PASCAL class_name::CreateObject()                                                     \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                     \
    CObject* PASCAL class_name::CreateObject()                                                     \
    {                                                                                              \
        return new class_name;                                                                     \
    }                                                                                              \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)         \
    CArchive& AFXAPI operator>>(CArchive& ar, class_name*& pOb)                                    \
    {                                                                                              \
        pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                  \
        return ar;                                                                                 \
    }

/// Null when pObject is not a class_name.
#define DYNAMIC_DOWNCAST(class_name, pObject)                                                      \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), pObject)))
#define STATIC_DOWNCAST(class_name, pObject)                                                       \
    (static_cast<class_name*>(AfxStaticDownCast(RUNTIME_CLASS(class_name), pObject)))

class CObject
{
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    static const CRuntimeClass classCObject;
    static CRuntimeClass* PASCAL GetThisClass();

protected:
    CObject() = default;

private:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);
/// ASSERTs in debug builds that pObject is a pClass; returns it unchanged.
CObject* AFXAPI AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);

/// Debug output of Dump: text to stderr.
class CDumpContext
{
public:
    CDumpContext() = default;

    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }
    void Flush();

    CDumpContext& operator<<(LPCSTR lpsz);
    CDumpContext& operator<<(const CString& str) { return *this << str.GetString(); }
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(UINT u);
    CDumpContext& operator<<(LONGLONG n);
    CDumpContext& operator<<(ULONGLONG n);
    CDumpContext& operator<<(double d);

private:
    int m_nDepth = 0;
};

extern CDumpContext afxDump;

// Exceptions are thrown as pointers to heap objects and freed with Delete(), as MFC does.

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)
public:
    CException();
    explicit CException(BOOL bAutoDelete);
    ~CException() override = default;

    /// Frees the exception unless it is a static one; safe inside a CATCH block.
    void Delete();

    /// FALSE, with an empty text, when the exception has no message.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                 PUINT pnHelpContext = NULL) const;
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
    /// Shows the message to the user; answers the button pressed.
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

/// An exception with a fixed message.
class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException();
    explicit CSimpleException(BOOL bAutoDelete);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = NULL) const override;
    using CException::GetErrorMessage;

protected:
    virtual LPCSTR GetMessageText() const { return NULL; }
};

class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    explicit CMemoryException(BOOL bAutoDelete);

protected:
    LPCSTR GetMessageText() const override;
};

class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException() = default;
    explicit CNotSupportedException(BOOL bAutoDelete);

protected:
    LPCSTR GetMessageText() const override;
};

class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException() = default;
    explicit CInvalidArgException(BOOL bAutoDelete);

protected:
    LPCSTR GetMessageText() const override;
};

/// Thrown after the user was told why an operation stops; carries no message of its own.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
    explicit CUserException(BOOL bAutoDelete);
};

class CFileException : public CException
{
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        generic = genericException
    };

    /// lOsError is a Windows error code (ERROR_*), -1 when there is none.
    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1,
                            LPCTSTR lpszArchiveName = NULL);

    [[noreturn]] static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = NULL);
    [[noreturn]] static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = NULL);
    static int PASCAL OsErrorToException(LONG lOsError);
    static int PASCAL ErrnoToException(int nErrno);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = NULL) const override;
    using CException::GetErrorMessage;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        generic = genericException
    };

    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = NULL) const override;
    using CException::GetErrorMessage;

    int m_cause;
    CString m_strFileName;
};

class COleException : public CException
{
    DECLARE_DYNAMIC(COleException)
public:
    COleException();

    /// The status code an exception stands for: m_sc of an OLE exception, E_OUTOFMEMORY for a
    /// memory exception, E_NOTIMPL for "not supported", E_UNEXPECTED otherwise.
    static SCODE PASCAL Process(const CException* pAnyException);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = NULL) const override;
    using CException::GetErrorMessage;

    SCODE m_sc;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1,
                                               LPCTSTR lpszFileName = NULL);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);
[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);

/// The frame of one TRY block: frees the exception a CATCH took unless it was rethrown.
struct AFX_EXCEPTION_LINK
{
    AFX_EXCEPTION_LINK();
    ~AFX_EXCEPTION_LINK();
    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;

    AFX_EXCEPTION_LINK* m_pLinkPrev;
    CException* m_pException;
    int m_nUncaught;
};

/// Keeps the exception of the innermost CATCH alive for THROW_LAST().
void AFXAPI AfxThrowLastCleanup();

#define TRY                                                                                        \
    {                                                                                              \
        AFX_EXCEPTION_LINK _afxExceptionLink;                                                      \
        try {
#define CATCH(class_name, e)                                                                       \
    }                                                                                              \
    catch (class_name * e)                                                                         \
    {                                                                                              \
        _afxExceptionLink.m_pException = e;
#define AND_CATCH(class_name, e) CATCH(class_name, e)
#define END_CATCH                                                                                  \
    }                                                                                              \
    }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) CATCH(CException, e)
#define END_CATCH_ALL END_CATCH
#define END_TRY                                                                                    \
    }                                                                                              \
    catch (CException * _afxException)                                                             \
    {                                                                                              \
        _afxExceptionLink.m_pException = _afxException;                                            \
    }                                                                                              \
    }
#define THROW(e) throw e
#define THROW_LAST() (AfxThrowLastCleanup(), throw)
#define DELETE_EXCEPTION(e)                                                                        \
    do {                                                                                           \
        if (e)                                                                                     \
            (e)->Delete();                                                                         \
    } while (0)
#define NO_CPP_EXCEPTION(expr)

// Files

struct CFileStatus
{
    CTime m_ctime; // creation
    CTime m_mtime; // last write
    CTime m_atime; // last access
    ULONGLONG m_size;
    BYTE m_attribute; // CFile::Attribute flags
    BYTE m_padding;
    TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x00000,
        modeWrite = 0x00001,
        modeReadWrite = 0x00002,
        shareCompat = 0x00000,
        shareExclusive = 0x00010,
        shareDenyWrite = 0x00020,
        shareDenyRead = 0x00030,
        shareDenyNone = 0x00040,
        modeNoInherit = 0x00080,
        modeCreate = 0x01000,
        modeNoTruncate = 0x02000,
        typeText = 0x04000,
        typeBinary = 0x08000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    /// Wraps an open handle, which stays the caller's to close.
    explicit CFile(HANDLE hFile);
    /// Throws CFileException when the file cannot be opened.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override; // closes without throwing

    operator HANDLE() const { return m_hFile; }

    /// FALSE, with the cause, the Windows error and the name in *pError when given.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    // The operations below throw CFileException on failure.
    virtual UINT Read(void* lpBuf, UINT nCount);
    /// A short write throws diskFull.
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void Flush();
    virtual void Close();
    /// Closes ignoring every error.
    virtual void Abort();
    /// A second CFile the caller owns; CNotSupportedException where handles cannot be shared.
    virtual CFile* Duplicate() const;

    /// FALSE when the file is not open or its full path does not fit m_szFullName.
    BOOL GetStatus(CFileStatus& rStatus) const;
    /// FALSE when the file does not exist or its full path does not fit m_szFullName.
    static BOOL PASCAL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);

    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    /// Throws CFileException naming lpszOldName.
    static void PASCAL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void PASCAL Remove(LPCTSTR lpszFileName);

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    /// A growable file in memory that it owns; nGrowBytes is the allocation step.
    explicit CMemFile(UINT nGrowBytes = 1024);
    /// Over the caller's buffer; see Attach.
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    /// Uses the caller's buffer, which stays the caller's. With nGrowBytes 0 the file is the
    /// whole buffer and cannot grow (CMemoryException); otherwise it starts empty and grows by
    /// realloc, so the buffer must come from malloc.
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    /// Gives the buffer to the caller (free() it when it was ours) and closes the file.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    CFile* Duplicate() const override;

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    SIZE_T m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete; // the buffer is ours to free
};

/// A file read and written as lines. Text mode translates nothing; reading drops the "\r" of
/// "\r\n" so that text files written on Windows read as they did there.
class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    /// Throws CFileException when the file cannot be opened.
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL) override;

    virtual void WriteString(LPCTSTR lpsz);
    /// Up to nMax - 1 characters, ending after the first "\n", which is kept; null at the end.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    /// The next line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;
    CFile* Duplicate() const override;

private:
    int NextChar(); // -1 at the end of the file
    void DropReadAhead();

    std::vector<char> m_readAhead;
    size_t m_nReadPos = 0;
};

// Archives

/// Serialises values with fixed widths, little-endian, in MFC's archive format. Reading past
/// the end throws CArchiveException::endOfFile; any file error throws CFileException.
class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    /// The file stays the caller's; it must outlive the archive.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    ~CArchive(); // flushes unless bNoFlushOnDelete, never throws
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const;
    CFile* GetFile() const { return m_pFile; }

    /// Bytes read, fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    /// Writes what is buffered; when loading, moves the file back over what was read ahead.
    void Flush();
    void Close();
    /// Detaches from the file dropping anything not yet written; never throws.
    void Abort();

    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    /// The schema of the object being read, once; (UINT)-1 afterwards.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    /// Null, with nothing read, when the next item is an object reference (its index in
    /// *pObTag); throws badClass when the class is unknown or no pClassRefRequested.
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                             DWORD* pObTag = NULL);
    void WriteClass(const CRuntimeClass* pClassRef);
    void SerializeClass(const CRuntimeClass* pClassRef);
    /// A new object owned by the caller, an object read before, or null as stored.
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteObject(const CObject* pOb);
    /// Counts pOb as written or read already, so later references to it are written as such.
    void MapObject(const CObject* pOb);
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) {}
    void SetLoadParams(UINT nGrowBy = 1024) {}

    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    CArchive& operator<<(bool b);
    CArchive& operator<<(char ch);
    CArchive& operator<<(signed char ch);
    CArchive& operator<<(BYTE by);
    CArchive& operator<<(SHORT w);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(WCHAR ch);
    CArchive& operator<<(int i);
    CArchive& operator<<(unsigned u);
    CArchive& operator<<(long l);
    CArchive& operator<<(unsigned long l);
    CArchive& operator<<(long long l);
    CArchive& operator<<(unsigned long long l);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& str);
    CArchive& operator<<(const CStringW& str);
    CArchive& operator<<(LPCSTR lpsz);
    CArchive& operator<<(LPCWSTR lpsz);

    CArchive& operator>>(bool& b);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(SHORT& w);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(WCHAR& ch);
    CArchive& operator>>(int& i);
    CArchive& operator>>(unsigned& u);
    CArchive& operator>>(long& l);
    CArchive& operator>>(unsigned long& l);
    CArchive& operator>>(long long& l);
    CArchive& operator>>(unsigned long long& l);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    /// Text stored as UTF-16 is converted; 8-bit text that is not UTF-8 is read as Windows-1252.
    CArchive& operator>>(CString& str);
    CArchive& operator>>(CStringW& str);

    CDocument* m_pDocument;
    BOOL m_bForceFlat;
    CString m_strFileName;

private:
    struct LoadEntry
    {
        const void* pItem;
        UINT nSchema;
        bool bClass;
    };

    void CheckStoring() const;
    void CheckLoading() const;
    void WriteRaw(const void* p, size_t n);
    void ReadExact(void* p, size_t n); // endOfFile when fewer remain
    template <class T> void WriteValue(T value);
    template <class T> T ReadValue();
    void WriteStringLength(ULONGLONG nLength, bool bWide);
    ULONGLONG ReadStringLength(bool& bWide);
    std::vector<char> ReadStringBytes(ULONGLONG nCount);
    void FillBuffer();
    DWORD NextMapIndex();
    [[noreturn]] void Throw(int cause) const;

    UINT m_nMode;
    CFile* m_pFile;
    std::vector<BYTE> m_ownBuffer;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax; // end of data when loading, end of the buffer when storing
    UINT m_nBufSize;
    UINT m_nObjectSchema;
    DWORD m_nMapCount;
    std::vector<LoadEntry> m_loadArray;
    struct StoreMap;
    std::unique_ptr<StoreMap> m_pStoreMap; // classes and objects written, by address
};

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb);
CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb);
CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb);

#pragma GCC visibility pop
