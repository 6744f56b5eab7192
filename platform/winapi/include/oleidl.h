/*
 * Declares the COM contracts for two jobs: an embedded object talking to the site that holds it,
 * and data moving between programs by clipboard or drag. For embedding, a container hands its
 * IOleClientSite to an IOleObject, and each then calls the other through that pair. For a drag,
 * DoDragDrop stands between the two sides: it asks the IDropSource whether to go on and tells the
 * IDropTarget under the pointer what happens, passing the data as an IDataObject. The interfaces
 * are pure virtual, so the order of their methods is the vtable layout that callers and
 * implementers share.
 */
#pragma once

#pragma GCC visibility push(default)

// OLE's embedded objects and their sites, as far as a static picture needs them.

#include "objidl.h"

// These types appear below only as pointers, so a forward declaration is enough; code that looks
// inside one needs its full definition from elsewhere.
struct IEnumOLEVERB;
struct IMoniker;
struct IOleContainer;
struct tagLOGPALETTE;
struct tagMSG;

// OleCreateStaticFromData takes this choice as a plain DWORD, its renderopt.
typedef enum tagOLERENDER {
    OLERENDER_NONE = 0,
    OLERENDER_DRAW = 1,
    OLERENDER_FORMAT = 2,
    OLERENDER_ASIS = 3
} OLERENDER;

DEFINE_GUID(IID_IOleClientSite, 0x00000118, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x46);
DEFINE_GUID(IID_IOleObject, 0x00000112, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
/// The class of a static picture made from a bitmap.
DEFINE_GUID(CLSID_StaticDib, 0x00000316, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

// The container's side of embedding: the object calls these methods to reach whoever holds it.
// Reordering or inserting a method shifts the vtable slots, so every implementer and caller must
// be rebuilt together.
struct IOleClientSite : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SaveObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker,
                                                 IMoniker** ppmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() = 0;
};
typedef IOleClientSite* LPOLECLIENTSITE;

// The object's side of embedding, driven by the container. By COM's rules an interface pointer
// returned through an out parameter carries a reference that the caller releases.
struct IOleObject : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostNames(const OLECHAR* szContainerApp,
                                                   const OLECHAR* szContainerObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker,
                                                 IMoniker** ppmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pDataObject, BOOL fCreation,
                                                   DWORD dwReserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD dwReserved,
                                                       IDataObject** ppDataObject) = 0;
    virtual HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, tagMSG* lpmsg, IOleClientSite* pActiveSite,
                                             LONG lindex, HWND hwndParent, LPCRECT lprcPosRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) = 0;
    virtual HRESULT STDMETHODCALLTYPE Update() = 0;
    virtual HRESULT STDMETHODCALLTYPE IsUpToDate() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) = 0;
    // OLE measures extents in HIMETRIC units of 0.01 mm, not pixels: one inch is 2540.
    virtual HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    // The number stored in *pdwConnection is what Unadvise needs to end this connection, so the
    // caller must keep it.
    virtual HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorScheme(tagLOGPALETTE* pLogpal) = 0;
};
typedef IOleObject* LPOLEOBJECT;

PLATFORM_DECLARE_IID(IOleClientSite, IID_IOleClientSite);
PLATFORM_DECLARE_IID(IOleObject, IID_IOleObject);

/// A static (not editable) object holding a copy of what pSrcDataObj gives for pFormatEtc
/// (a bitmap, TYMED_GDI). Its IDataObject gives that copy back, as a new bitmap each time. The
/// source's bitmap stays the source's: it is copied, never deleted.
HRESULT WINAPI OleCreateStaticFromData(IDataObject* pSrcDataObj, REFIID iid, DWORD renderopt,
                                       FORMATETC* pFormatEtc, IOleClientSite* pClientSite,
                                       IStorage* pStg, void** ppvObj);
HRESULT WINAPI OleSetContainedObject(IUnknown* pUnknown, BOOL fContained);

// Data transfer: enumerating a data object's formats, and the two sides of drag and drop.

#define DATADIR_GET 1
#define DATADIR_SET 2

// The effects are bits, so a source that allows copying and moving passes 1 | 2 = 3.
// DROPEFFECT_NONE has no bit to test for and must be compared as a whole value.
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

// Both outcomes of a drag are success codes, because the top bit is clear: SUCCEEDED holds for a
// cancelled drag too, so callers must compare with the exact value. DRAGDROP_E_NOTREGISTERED
// differs from DRAGDROP_S_DROP in that top bit alone.
#define DRAGDROP_S_DROP (static_cast<HRESULT>(0x00040100L))
#define DRAGDROP_S_CANCEL (static_cast<HRESULT>(0x00040101L))
#define DRAGDROP_S_USEDEFAULTCURSORS (static_cast<HRESULT>(0x00040102L))
// Where long has 64 bits, 0x80040100L is a positive number; the cast brings it to the negative
// 32-bit HRESULT that FAILED and comparisons expect.
#define DRAGDROP_E_NOTREGISTERED (static_cast<HRESULT>(0x80040100L))
#define DRAGDROP_E_ALREADYREGISTERED (static_cast<HRESULT>(0x80040101L))
#define DRAGDROP_E_INVALIDHWND (static_cast<HRESULT>(0x80040102L))
#define DV_E_FORMATETC (static_cast<HRESULT>(0x80040064L))
#define DV_E_LINDEX (static_cast<HRESULT>(0x80040068L))
#define DV_E_TYMED (static_cast<HRESULT>(0x80040069L))
#define DV_E_DVASPECT (static_cast<HRESULT>(0x8004006BL))
#define OLE_E_ADVISENOTSUPPORTED (static_cast<HRESULT>(0x80040003L))
#define DATA_S_SAMEFORMATETC (static_cast<HRESULT>(0x00040130L))
#define CLIPBRD_E_CANT_OPEN (static_cast<HRESULT>(0x800401D0L))
#define CLIPBRD_E_CANT_SET (static_cast<HRESULT>(0x800401D2L))
#define CLIPBRD_E_CANT_CLOSE (static_cast<HRESULT>(0x800401D4L))

DEFINE_GUID(IID_IEnumFORMATETC, 0x00000103, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x46);
DEFINE_GUID(IID_IDropSource, 0x00000121, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);
DEFINE_GUID(IID_IDropTarget, 0x00000122, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

struct IEnumFORMATETC : IUnknown
{
    // As with other COM enumerators, S_FALSE means fewer than celt entries were left, and
    // *pceltFetched tells how many entries of rgelt are filled.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) = 0;
};
typedef IEnumFORMATETC* LPENUMFORMATETC;

struct IDropSource : IUnknown
{
    /// S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to stop.
    virtual HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
    /// DRAGDROP_S_USEDEFAULTCURSORS lets the layer show its cursor for the effect.
    virtual HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) = 0;
};
typedef IDropSource* LPDROPSOURCE;

/// Points are in screen coordinates; grfKeyState holds MK_ flags, with MK_ALT for Alt.
struct IDropTarget : IUnknown
{
    // *pdwEffect works both ways: it arrives with the effects the source allows and leaves with
    // the one the target chooses. DragOver gets no data object, so a target that needs it there
    // must keep its own reference from here.
    virtual HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                                DWORD* pdwEffect) = 0;
    virtual HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
    // Ends a visit without a drop. Drop ends one too and no DragLeave follows it, so a target
    // releases what it kept since DragEnter in both.
    virtual HRESULT STDMETHODCALLTYPE DragLeave() = 0;
    virtual HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                           DWORD* pdwEffect) = 0;
};
typedef IDropTarget* LPDROPTARGET;

PLATFORM_DECLARE_IID(IEnumFORMATETC, IID_IEnumFORMATETC);
PLATFORM_DECLARE_IID(IDropSource, IID_IDropSource);
PLATFORM_DECLARE_IID(IDropTarget, IID_IDropTarget);

#pragma GCC visibility pop
