/*
 * Declares the data and the COM interface through which a program works with the objects embedded
 * in a rich-edit text. A caller obtains an IRichEditOle pointer from the control with
 * EM_GETOLEINTERFACE, then describes an object in a REOBJECT and passes it to InsertObject, or
 * passes one to GetObject to be filled in. The REO_ constants supply the special positions and
 * indexes, the choice of interfaces wanted and the object's flags.
 */
#pragma once

#pragma GCC visibility push(default)

// The rich-edit control's OLE interface (EM_GETOLEINTERFACE): embedded objects. The control
// takes pictures: an object inserted with InsertObject or ImportDataObject must give a bitmap
// (CF_BITMAP, TYMED_GDI) through its IDataObject, as OleCreateStaticFromData's objects do; the
// picture becomes part of the text (one character) and is kept by the control, not the object.

#include "oleidl.h"
#include "richedit.h"

// Real positions and indexes start at 0, so negative values are free for special meanings. This
// one belongs in REOBJECT's cp, while the REO_IOB_ values are passed as an iob argument.
#define REO_CP_SELECTION (static_cast<LONG>(-1L))
#define REO_IOB_SELECTION (static_cast<LONG>(-1L))
#define REO_IOB_USE_CP (static_cast<LONG>(-2L))

#define REO_GETOBJ_NO_INTERFACES 0x00000000L
#define REO_GETOBJ_POLEOBJ 0x00000001L
#define REO_GETOBJ_PSTG 0x00000002L
#define REO_GETOBJ_POLESITE 0x00000004L
// The three single-interface bits combined: 1 | 2 | 4 = 7.
#define REO_GETOBJ_ALL_INTERFACES 0x00000007L

#define REO_NULL 0x00000000L
#define REO_RESIZABLE 0x00000001L
#define REO_BELOWBASELINE 0x00000002L
#define REO_INVERTEDSELECT 0x00000004L
#define REO_DYNAMICSIZE 0x00000008L
#define REO_BLANK 0x00000010L
#define REO_DONTNEEDPALETTE 0x00000020L
// Covers the six flags above it, 0x01 to 0x20, which add up to 0x3F; the flags below it lie
// outside the mask.
#define REO_READWRITEMASK 0x0000003FL
#define REO_GETMETAFILE 0x00400000L
#define REO_LINKAVAILABLE 0x00800000L
#define REO_HILITED 0x01000000L
#define REO_INPLACEACTIVE 0x02000000L
#define REO_OPEN 0x04000000L
#define REO_SELECTED 0x08000000L
#define REO_STATIC 0x40000000L
#define REO_LINK 0x80000000L

typedef struct _reobject
{
    DWORD cbStruct;
    LONG cp; // REO_CP_SELECTION: replaces the selection
    CLSID clsid;
    LPOLEOBJECT poleobj;
    LPSTORAGE pstg;
    LPOLECLIENTSITE polesite;
    // For example, 2540 is 25.4 mm, one inch.
    SIZEL sizel; // HIMETRIC (1/100 mm); 0 x 0: the picture's own size
    DWORD dvaspect;
    DWORD dwFlags;
    DWORD dwUser;
} REOBJECT;

DEFINE_GUID(IID_IRichEditOle, 0x00020D00, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

// Calls go through the virtual table, so the order of these methods is part of the binary
// interface: callers and implementers must be built with the same order.
struct IRichEditOle : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetClientSite(LPOLECLIENTSITE* lplpolesite) = 0;
    virtual LONG STDMETHODCALLTYPE GetObjectCount() = 0;
    virtual LONG STDMETHODCALLTYPE GetLinkCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetObject(LONG iob, REOBJECT* lpreobject, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE InsertObject(REOBJECT* lpreobject) = 0;
    virtual HRESULT STDMETHODCALLTYPE ConvertObject(LONG iob, REFCLSID rclsidNew,
                                                    LPCSTR lpstrUserTypeNew) = 0;
    virtual HRESULT STDMETHODCALLTYPE ActivateAs(REFCLSID rclsid, REFCLSID rclsidAs) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostNames(LPCSTR lpstrContainerApp,
                                                   LPCSTR lpstrContainerObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLinkAvailable(LONG iob, BOOL fAvailable) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDvaspect(LONG iob, DWORD dvaspect) = 0;
    virtual HRESULT STDMETHODCALLTYPE HandsOffStorage(LONG iob) = 0;
    virtual HRESULT STDMETHODCALLTYPE SaveCompleted(LONG iob, LPSTORAGE lpstg) = 0;
    virtual HRESULT STDMETHODCALLTYPE InPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE* lpchrg, DWORD reco,
                                                       LPDATAOBJECT* lplpdataobj) = 0;
    virtual HRESULT STDMETHODCALLTYPE ImportDataObject(LPDATAOBJECT lpdataobj, CLIPFORMAT cf,
                                                       HGLOBAL hMetaPict) = 0;
};
typedef IRichEditOle* LPRICHEDITOLE;

// Names both the interface and its IID, so it stays below the two declarations.
PLATFORM_DECLARE_IID(IRichEditOle, IID_IRichEditOle);

#pragma GCC visibility pop
