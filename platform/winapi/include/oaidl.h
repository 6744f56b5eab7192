#pragma once

#pragma GCC visibility push(default)

// Type information. There are no type-library files: a library registers the tables of its
// interfaces from its own code (platform/TypeLibrary.h), under its module file and a resource
// index, and under its library id and version; LoadTypeLib and LoadRegTypeLib find them there.

#include "oleauto.h"

#define TYPE_E_LIBNOTREGISTERED (static_cast<HRESULT>(0x8002801D))
#define TYPE_E_ELEMENTNOTFOUND (static_cast<HRESULT>(0x8002802B))
#define TYPE_E_CANTLOADLIBRARY (static_cast<HRESULT>(0x80029C4A))

#define MEMBERID_NIL DISPID_UNKNOWN

typedef enum tagTYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION,
    TKIND_MAX
} TYPEKIND;

typedef enum tagINVOKEKIND {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
    INVOKE_PROPERTYPUTREF = 8
} INVOKEKIND;

typedef enum tagFUNCKIND {
    FUNC_VIRTUAL = 0,
    FUNC_PUREVIRTUAL,
    FUNC_NONVIRTUAL,
    FUNC_STATIC,
    FUNC_DISPATCH
} FUNCKIND;

typedef enum tagCALLCONV { CC_FASTCALL = 0, CC_CDECL = 1, CC_STDCALL = 4 } CALLCONV;

typedef enum tagSYSKIND { SYS_WIN16 = 0, SYS_WIN32, SYS_MAC, SYS_WIN64 } SYSKIND;

#define TYPEFLAG_FDUAL 0x40
#define TYPEFLAG_FDISPATCHABLE 0x1000

/// Only the type itself: the tables describe no pointers, arrays or user-defined types.
typedef struct tagTYPEDESC
{
    VARTYPE vt;
} TYPEDESC;

typedef struct tagELEMDESC
{
    TYPEDESC tdesc;
} ELEMDESC, *LPELEMDESC;

typedef struct tagTYPEATTR
{
    GUID guid;
    LCID lcid;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
} TYPEATTR, *LPTYPEATTR;

/// A property's get and put are two functions with the same member id.
typedef struct tagFUNCDESC
{
    MEMBERID memid;
    ELEMDESC* lprgelemdescParam; // cParams entries, the first parameter first
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    SHORT oVft;
    ELEMDESC elemdescFunc; // the result: VT_VOID, or the type of the retval parameter
    WORD wFuncFlags;
} FUNCDESC, *LPFUNCDESC;

typedef struct tagTLIBATTR
{
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
} TLIBATTR, *LPTLIBATTR;

DEFINE_GUID(IID_ITypeLib, 0x00020402, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_ITypeInfo2, 0x00020412, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct ITypeLib;

struct ITypeInfo : public IUnknown
{
    /// Released with ReleaseTypeAttr.
    virtual HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
    /// TYPE_E_ELEMENTNOTFOUND past the last function; released with ReleaseFuncDesc.
    virtual HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) = 0;
    /// The member's name only (the tables keep no parameter names).
    virtual HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames,
                                               UINT* pcNames) = 0;
    /// The first name is a member, matched without regard to case; further names would be its
    /// parameters, which are not known: DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for them.
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames,
                                                    MEMBERID* pMemId) = 0;
    /// Calls the member on pvInstance, a pointer to the interface this describes. The arguments
    /// are converted to the member's types (DISP_E_TYPEMISMATCH, *puArgErr the argument's index
    /// in rgvarg); a member that fails gives DISP_E_EXCEPTION with its code in pExcepInfo->scode;
    /// a success code of the member is returned as it is.
    virtual HRESULT STDMETHODCALLTYPE Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags,
                                             DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                             EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
    /// MEMBERID_NIL describes the interface itself. Each non-null out text is the caller's.
    virtual HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName,
                                                       BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                                       BSTR* pBstrHelpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) = 0;
    virtual void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
    virtual void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;
};

struct ITypeInfo2 : public ITypeInfo
{
    virtual HRESULT STDMETHODCALLTYPE GetTypeKind(TYPEKIND* pTypeKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFuncIndexOfMemId(MEMBERID memid, INVOKEKIND invKind,
                                                          UINT* pFuncIndex) = 0;
};

struct ITypeLib : public IUnknown
{
    virtual UINT STDMETHODCALLTYPE GetTypeInfoCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoType(UINT index, TYPEKIND* pTKind) = 0;
    /// TYPE_E_ELEMENTNOTFOUND for an interface the library does not describe.
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) = 0;
    /// Released with ReleaseTLibAttr.
    virtual HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
    /// Index -1 describes the library itself.
    virtual HRESULT STDMETHODCALLTYPE GetDocumentation(INT index, BSTR* pBstrName,
                                                       BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                                       BSTR* pBstrHelpFile) = 0;
    virtual void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;
};
typedef ITypeLib* LPTYPELIB;

PLATFORM_DECLARE_IID(ITypeLib, IID_ITypeLib);
PLATFORM_DECLARE_IID(ITypeInfo2, IID_ITypeInfo2);

/// szFile is "<module file>\<index>", or a module file alone for index 1; the library is the
/// one registered under that module and index. TYPE_E_CANTLOADLIBRARY when there is none.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);
/// The registered library of that id with the same major and at least that minor version (the
/// highest such); TYPE_E_LIBNOTREGISTERED when there is none.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);

#pragma GCC visibility pop
