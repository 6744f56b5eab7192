#pragma once

#include <office_export.h>

// The messaging interface's property values, row sets, address lists and the address book.

#include <mapicode.h>
#include <objbase.h>

#include <platform/ComObject.h>

#include <cstddef>

typedef const IID* LPCIID;

typedef struct
{
    ULONG cb;
    LPBYTE lpb;
} SBinary, *LPSBinary;

union _PV {
    short int i;
    LONG l;
    ULONG ul;
    float flt;
    double dbl;
    unsigned short int b;
    LPSTR lpszA;
    LPWSTR lpszW;
    SBinary bin;
    LPGUID lpguid;
    LARGE_INTEGER li;
    SCODE err;
    LONG x;
};

typedef struct _SPropValue
{
    ULONG ulPropTag;
    ULONG dwAlignPad;
    union _PV Value;
} SPropValue, *LPSPropValue;

typedef struct _SRow
{
    ULONG ulAdrEntryPad;
    ULONG cValues;
    LPSPropValue lpProps;
} SRow, *LPSRow;

typedef struct _SRowSet
{
    ULONG cRows;
    SRow aRow[1];
} SRowSet, *LPSRowSet;

// An address list is laid out as a row set: FreeProws frees either.
typedef struct _ADRENTRY
{
    ULONG ulReserved1;
    ULONG cValues;
    LPSPropValue rgPropVals;
} ADRENTRY, *LPADRENTRY;

typedef struct _ADRLIST
{
    ULONG cEntries;
    ADRENTRY aEntries[1];
} ADRLIST, *LPADRLIST;

#define CbNewADRLIST(entries) (offsetof(ADRLIST, aEntries) + (entries) * sizeof(ADRENTRY))
#define CbNewSRowSet(rows) (offsetof(SRowSet, aRow) + (rows) * sizeof(SRow))

typedef SCODE(STDMETHODCALLTYPE* LPALLOCATEBUFFER)(ULONG cbSize, LPVOID* lppBuffer);
typedef SCODE(STDMETHODCALLTYPE* LPALLOCATEMORE)(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer);
typedef ULONG(STDMETHODCALLTYPE* LPFREEBUFFER)(LPVOID lpBuffer);

typedef ULONG(STDAPICALLTYPE* LPFNDISMISS)(ULONG_PTR ulUIParam, LPVOID lpvContext);
typedef SCODE(STDMETHODCALLTYPE* LPFNABSDI)(ULONG_PTR ulUIParam, LPVOID lpvmsg);

#define MAPI_UNICODE 0x80000000u
#define DIALOG_MODAL 0x00000001u
#define DIALOG_SDI 0x00000002u
#define DIALOG_OPTIONS 0x00000004u
#define ADDRESS_ONE 0x00000008u

#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

/// What the address book's Address dialog shows. Texts are 8-bit unless MAPI_UNICODE is set,
/// which the layer's address book does not take.
typedef struct _ADRPARM
{
    ULONG cbABContEntryID;
    LPBYTE lpABContEntryID;
    ULONG ulFlags;
    LPVOID lpReserved;
    ULONG ulHelpContext;
    LPSTR lpszHelpFileName;
    LPFNABSDI lpfnABSDI;
    LPFNDISMISS lpfnDismiss;
    LPVOID lpvDismissContext;
    LPSTR lpszCaption;
    LPSTR lpszNewEntryTitle;
    LPSTR lpszDestWellsTitle;
    ULONG cDestFields;
    ULONG nDestFieldFocus;
    LPSTR* lppszDestTitles;
    ULONG* lpulDestComps;
    LPVOID lpContRestriction;
    LPVOID lpHierRestriction;
} ADRPARM, *LPADRPARM;

DEFINE_GUID(IID_IAddrBook, 0x00020309, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x46);

/// The user's address book.
struct IAddrBook : IUnknown
{
    /// Shows the address dialog (DIALOG_MODAL, at most one destination well). *lpulUIParam is
    /// the owner window. With a well, OK hands the well's people back in *lppAdrList (which
    /// replaces and frees a list passed in), each entry with PR_DISPLAY_NAME,
    /// PR_EMAIL_ADDRESS, PR_ADDRTYPE and PR_RECIPIENT_TYPE; the caller frees it with
    /// FreePadrlist or FreeProws. Cancel gives MAPI_E_USER_CANCEL.
    virtual HRESULT STDMETHODCALLTYPE Address(ULONG_PTR* lpulUIParam, LPADRPARM lpAdrParms,
                                              LPADRLIST* lppAdrList) = 0;
};
typedef IAddrBook* LPADRBOOK;

PLATFORM_DECLARE_IID(IAddrBook, IID_IAddrBook);

#pragma GCC visibility push(default)

/// Buffers handed out by the messaging interface. MAPIAllocateMore ties a buffer to an earlier
/// one, so that freeing that frees both.
OFFICE_EXPORT SCODE STDMETHODCALLTYPE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer);
OFFICE_EXPORT SCODE STDMETHODCALLTYPE MAPIAllocateMore(ULONG cbSize, LPVOID lpObject,
                                                       LPVOID* lppBuffer);
OFFICE_EXPORT ULONG STDMETHODCALLTYPE MAPIFreeBuffer(LPVOID lpBuffer);

#pragma GCC visibility pop
