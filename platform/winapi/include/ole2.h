#pragma once

#pragma GCC visibility push(default)

// OLE's container functions, as far as the layer's objects need them.

#include "objbase.h"
#include "oleauto.h"
#include "oleidl.h"

/// The layer's objects are always running: S_OK for any object, E_INVALIDARG for none.
HRESULT OleRun(LPUNKNOWN pUnknown);

#ifndef MK_ALT
#define MK_ALT 0x20
#endif

// The system's defaults for dragging: the band along a target's edges that scrolls it, in
// pixels; the wait before its first step and between steps, in milliseconds; how far the mouse
// moves, in pixels, and how long the button is held, in milliseconds, before a drag begins.
#define DD_DEFSCROLLINSET 11
#define DD_DEFSCROLLDELAY 50
#define DD_DEFSCROLLINTERVAL 50
#define DD_DEFDRAGDELAY 200
#define DD_DEFDRAGMINDIST 2

/// Runs the drag as a modal loop that follows the mouse (with capture) until the source drops
/// or cancels: the IDropTarget registered for the window under the cursor (or its nearest
/// registered ancestor) gets DragEnter, DragOver, DragLeave and Drop. Mouse and key input go to
/// the drag, other messages are dispatched. Where the desktop takes drags
/// (platform::CanDragOutOfProcess), the pointer leaving all our windows hands the rest of the
/// drag to the desktop, for other programs' windows; the source is not asked from then on.
/// *pdwEffect gets the effect of the drop. Returns DRAGDROP_S_DROP when a target took the drop,
/// else DRAGDROP_S_CANCEL with DROPEFFECT_NONE.
HRESULT WINAPI DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects,
                          LPDWORD pdwEffect);
/// The window's drop target, held (AddRef) until RevokeDragDrop or the window's destruction.
HRESULT WINAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget);
HRESULT WINAPI RevokeDragDrop(HWND hwnd);

/// Puts the data object's formats on the clipboard, each rendered by the object when asked; null
/// empties it. The clipboard holds the object until it is replaced or flushed.
HRESULT WINAPI OleSetClipboard(LPDATAOBJECT pDataObj);
/// A data object over the clipboard's current content; the caller releases it.
HRESULT WINAPI OleGetClipboard(LPDATAOBJECT* ppDataObj);
/// Renders every format of the object put by OleSetClipboard and lets the object go.
HRESULT WINAPI OleFlushClipboard();
/// S_OK when pDataObj is the object on the clipboard, else S_FALSE.
HRESULT WINAPI OleIsCurrentClipboard(LPDATAOBJECT pDataObj);

/// An enumerator over a copy of the formats (one reference, the caller's).
HRESULT WINAPI SHCreateStdEnumFmtEtc(UINT cfmt, const FORMATETC afmt[],
                                     IEnumFORMATETC** ppenumFormatEtc);

#pragma GCC visibility pop
