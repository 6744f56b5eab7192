/*
 * Declares the COM interfaces through which bytes, pictures and documents are exchanged, with the
 * structs and flags their methods take. Content moves either as a stream with its own position, as
 * a byte array addressed by offset, or as a data object that fills an STGMEDIUM for a requested
 * FORMATETC. The factory functions wrap global memory, copied bytes or files in these interfaces,
 * and a storage is built on top of an ILockBytes. Callers own the references they receive and
 * release them; a filled medium goes to ReleaseStgMedium. The order of virtual methods is the
 * binary contract, so inserting or moving one breaks separately built callers.
 */
#pragma once

#pragma GCC visibility push(default)

// COM streams: the byte streams that pictures and documents are loaded from and saved to.

#include <guiddef.h>
#include <minwindef.h>
#include <unknwn.h>
#include <winerror.h>

// The access modes are the values 0, 1 and 2, not independent bits. STGM_READ is zero, so mask the
// low bits and compare instead of testing with &.
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
// Sharing modes also form one field: 0x30 contains the bits of both 0x20 and 0x10, so mask with
// 0x70 and compare the result.
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_CREATE 0x00001000L
// Zero, so it is simply the absence of STGM_CREATE and cannot be tested for as a flag.
#define STGM_FAILIFTHERE 0x00000000L

#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STGTY_STREAM 2

#ifndef STG_E_INVALIDFUNCTION
// The guard leaves an earlier definition in force. The cast is needed because 0x80030001 does not
// fit a signed 32-bit value; as an HRESULT it is negative, hence a failure.
#define STG_E_INVALIDFUNCTION (static_cast<HRESULT>(0x80030001))
#endif
#ifndef STG_E_MEDIUMFULL
#define STG_E_MEDIUMFULL (static_cast<HRESULT>(0x80030070))
#endif
#ifndef STG_E_WRITEFAULT
#define STG_E_WRITEFAULT (static_cast<HRESULT>(0x8003001D))
#endif

// Values for the dwOrigin argument of IStream::Seek.
typedef enum tagSTREAM_SEEK {
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2
} STREAM_SEEK;

// Filled by the Stat methods of streams, byte arrays and storages. The caller frees pwcsName with
// CoTaskMemFree when a name was asked for.
typedef struct tagSTATSTG
{
    LPWSTR pwcsName; // CoTaskMemAlloc'ed; null with STATFLAG_NONAME
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
} STATSTG;

DEFINE_GUID(IID_ISequentialStream, 0x0c733a30, 0x2a1c, 0x11ce, 0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44,
            0x77, 0x3d);
DEFINE_GUID(IID_IStream, 0x0000000c, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct ISequentialStream : IUnknown
{
    // A read near the end may deliver fewer than cb bytes, so go by *pcbRead and not by the
    // HRESULT alone.
    virtual HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};

struct IStream : ISequentialStream
{
    // The move is signed, so it can go backwards from the current position or the end. Moving by 0
    // from STREAM_SEEK_CUR reports the position without changing it.
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                                           ULARGE_INTEGER* plibNewPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) = 0;
    // Copies from this stream's current position to that of pstm and advances both. Read and
    // written totals are separate because a failing target can take less than was read.
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb,
                                             ULARGE_INTEGER* pcbRead,
                                             ULARGE_INTEGER* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb,
                                                 DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb,
                                                   DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
    // The clone shares the bytes but has its own position, so reading through one does not move
    // the other.
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) = 0;
};
typedef IStream* LPSTREAM;

PLATFORM_DECLARE_IID(ISequentialStream, IID_ISequentialStream);
PLATFORM_DECLARE_IID(IStream, IID_IStream);

/// A stream over a movable global block (hGlobal null: a new one); the stream frees the block on
/// its last Release when fDeleteOnRelease.
HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
// The handle is borrowed, not handed over. For a stream created with fDeleteOnRelease it dies with
// the last Release, so finish using the block before that.
HRESULT WINAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal);
/// A stream over a copy of the bytes; null when out of memory.
IStream* WINAPI SHCreateMemStream(const BYTE* pInit, UINT cbInit);
HRESULT WINAPI SHCreateStreamOnFileA(LPCSTR pszFile, DWORD grfMode, IStream** ppstm);
HRESULT WINAPI SHCreateStreamOnFileW(LPCWSTR pszFile, DWORD grfMode, IStream** ppstm);
// Resolves to the 8-bit version because TCHAR is char. Being a function and not a macro, it does
// not rename other identifiers spelled the same.
inline HRESULT SHCreateStreamOnFile(LPCSTR pszFile, DWORD grfMode, IStream** ppstm)
{
    return SHCreateStreamOnFileA(pszFile, grfMode, ppstm);
}

// Data objects and storages, as far as a picture travels through them into the rich-edit
// control. Interfaces list their methods in the system's order.

#ifndef CF_BITMAP
#define CF_BITMAP 2
#endif
#ifndef CF_DIB
#define CF_DIB 8
#endif

// Only 16 bits wide, so a format number held in a UINT is narrowed when stored here.
typedef WORD CLIPFORMAT;

// Each medium has its own bit, so a FORMATETC can accept several at once: TYMED_HGLOBAL |
// TYMED_ISTREAM is 5. An STGMEDIUM names just the one it holds.
typedef enum tagTYMED {
    TYMED_HGLOBAL = 1,
    TYMED_FILE = 2,
    TYMED_ISTREAM = 4,
    TYMED_ISTORAGE = 8,
    TYMED_GDI = 16,
    TYMED_MFPICT = 32,
    TYMED_ENHMF = 64,
    TYMED_NULL = 0
} TYMED;

typedef enum tagDVASPECT {
    DVASPECT_CONTENT = 1,
    DVASPECT_THUMBNAIL = 2,
    DVASPECT_ICON = 4,
    DVASPECT_DOCPRINT = 8
} DVASPECT;

struct DVTARGETDEVICE; // never read: a null target device stands for the screen
// Pointers to these suffice for the declarations below, so incomplete types will do. IStorage must
// be named here because STGMEDIUM refers to it before its definition.
struct IAdviseSink;
struct IEnumFORMATETC;
struct IEnumSTATDATA;
struct IEnumSTATSTG;
struct IStorage;

// One request or offer: the format, the aspect of the content and the acceptable media have to
// match together for a transfer.
typedef struct tagFORMATETC
{
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    // By convention -1 stands for the whole content; other values pick a piece of it.
    LONG lindex;
    DWORD tymed;
} FORMATETC, *LPFORMATETC;

typedef struct tagSTGMEDIUM
{
    // Selects the valid union member, for instance TYMED_GDI for hBitmap and TYMED_ISTREAM for
    // pstm. Set the two together, because releasing the medium depends on this value.
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream* pstm;
        IStorage* pstg;
    };
    IUnknown* pUnkForRelease; // when set, releasing the medium releases it instead
} STGMEDIUM, *LPSTGMEDIUM;

// An array of name pointers ended by a null pointer, used to list the elements a storage operation
// leaves out.
typedef LPOLESTR* SNB;

DEFINE_GUID(IID_IDataObject, 0x0000010e, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_ILockBytes, 0x0000000a, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IStorage, 0x0000000b, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct IDataObject : IUnknown
{
    /// The caller owns the filled medium and frees it with ReleaseStgMedium.
    virtual HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    // Unlike GetData, the caller provides the medium, already allocated, and the object writes
    // into it.
    virtual HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    // Asks whether GetData would accept the format, without producing any data. Compare with S_OK,
    // since S_FALSE also passes a plain success test.
    virtual HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pformatectIn,
                                                            FORMATETC* pformatetcOut) = 0;
    /// fRelease: the object takes the medium over.
    virtual HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium,
                                              BOOL fRelease) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection,
                                                    IEnumFORMATETC** ppenumFormatEtc) = 0;
    // *pdwConnection receives the token that DUnadvise needs to end this notification.
    virtual HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pformatetc, DWORD advf,
                                              IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
};
typedef IDataObject* LPDATAOBJECT;

// A byte array without a current position: each read or write carries its own offset, so callers
// do not disturb one another's place as users of a shared IStream would.
struct ILockBytes : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb,
                                             ULONG* pcbRead) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb,
                                              ULONG* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER cb) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb,
                                                 DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb,
                                                   DWORD dwLockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
typedef ILockBytes* LPLOCKBYTES;

struct IStorage : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE CreateStream(const OLECHAR* pwcsName, DWORD grfMode,
                                                   DWORD reserved1, DWORD reserved2,
                                                   IStream** ppstm) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStream(const OLECHAR* pwcsName, void* reserved1,
                                                 DWORD grfMode, DWORD reserved2,
                                                 IStream** ppstm) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateStorage(const OLECHAR* pwcsName, DWORD grfMode,
                                                    DWORD reserved1, DWORD reserved2,
                                                    IStorage** ppstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority,
                                                  DWORD grfMode, SNB snbExclude, DWORD reserved,
                                                  IStorage** ppstg) = 0;
    // ciidExclude is the number of entries in rgiidExclude; snbExclude has no count because its
    // list ends with a null pointer.
    virtual HRESULT STDMETHODCALLTYPE CopyTo(DWORD ciidExclude, const IID* rgiidExclude,
                                             SNB snbExclude, IStorage* pstgDest) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveElementTo(const OLECHAR* pwcsName, IStorage* pstgDest,
                                                    const OLECHAR* pwcsNewName, DWORD grfFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumElements(DWORD reserved1, void* reserved2,
                                                   DWORD reserved3, IEnumSTATSTG** ppenum) = 0;
    virtual HRESULT STDMETHODCALLTYPE DestroyElement(const OLECHAR* pwcsName) = 0;
    virtual HRESULT STDMETHODCALLTYPE RenameElement(const OLECHAR* pwcsOldName,
                                                    const OLECHAR* pwcsNewName) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetElementTimes(const OLECHAR* pwcsName,
                                                      const FILETIME* pctime,
                                                      const FILETIME* patime,
                                                      const FILETIME* pmtime) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) = 0;
    // Only bits set in grfMask change. With state 5, bits 2 and mask 3 the result is (5 & ~3) | (2
    // & 3) = 6.
    virtual HRESULT STDMETHODCALLTYPE SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
typedef IStorage* LPSTORAGE;

DEFINE_GUID(IID_IPersist, 0x0000010C, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IPersistFile, 0x0000010B, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct IPersist : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) = 0;
};

struct IPersistFile : IPersist
{
    /// S_OK when the object changed since it was loaded or saved, else S_FALSE.
    virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD dwMode) = 0;
    // With fRemember TRUE the written file becomes the object's current one; with FALSE it is only
    // a copy. SaveCompleted follows once the caller has finished with the file.
    virtual HRESULT STDMETHODCALLTYPE Save(LPCOLESTR pszFileName, BOOL fRemember) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR pszFileName) = 0;
    /// *ppszFileName is CoTaskMemAlloc'd.
    virtual HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* ppszFileName) = 0;
};

PLATFORM_DECLARE_IID(IPersist, IID_IPersist);
PLATFORM_DECLARE_IID(IPersistFile, IID_IPersistFile);

PLATFORM_DECLARE_IID(IDataObject, IID_IDataObject);
PLATFORM_DECLARE_IID(ILockBytes, IID_ILockBytes);
PLATFORM_DECLARE_IID(IStorage, IID_IStorage);

/// Frees what the medium holds (a GDI object, a global block, an interface) or releases its
/// pUnkForRelease instead, and empties it.
void WINAPI ReleaseStgMedium(LPSTGMEDIUM pmedium);
/// Bytes in memory: over hGlobal (null: a new block), freed on the last Release when
/// fDeleteOnRelease.
HRESULT WINAPI CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease,
                                         LPLOCKBYTES* pplkbyt);
/// A storage over the bytes. The layer's storages keep no elements: creating streams or
/// sub-storages in them fails with STG_E_INVALIDFUNCTION.
HRESULT WINAPI StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved,
                                            IStorage** ppstgOpen);

#pragma GCC visibility pop
