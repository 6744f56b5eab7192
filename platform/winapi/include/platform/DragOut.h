#pragma once

#pragma GCC visibility push(default)

// Drags that leave our windows for another program's: the drag is handed to the desktop, with
// the data object's formats in their desktop form. No Qt type is named here.

#include "../oleidl.h"

class QMimeData;

namespace platform {

/// Whether the desktop can take a drag over: true on a real display (X11, Wayland), false on
/// the offscreen and minimal platforms, where drags stay among our windows.
bool CanDragOutOfProcess();

/// A new QMimeData, of the caller's, with every format of the data object that the desktop
/// understands: text (CF_UNICODETEXT, else CF_TEXT), files (CF_HDROP) as file URLs, pictures
/// (CF_DIB, else CF_BITMAP), "HTML Format" and "Rich Text Format", and registered formats as
/// "application/x-nodara-<name>". Formats the object cannot render are left out; null for no
/// object.
QMimeData* MimeDataFromDataObject(IDataObject* pDataObj);

/// DROPEFFECT bits as Qt::DropActions (the int of the flags); DROPEFFECT_SCROLL is dropped.
int DropActionsFromEffect(DWORD dwEffect);
/// A Qt::DropAction as the DROPEFFECT a drag reports; a move the target made itself
/// (Qt::TargetMoveAction) leaves nothing for the source to remove: DROPEFFECT_NONE.
DWORD DropEffectFromAction(int action);

} // namespace platform

#pragma GCC visibility pop
