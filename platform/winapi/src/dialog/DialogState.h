#pragma once

#include <windows.h>

#include <vector>

namespace platform::dialog {

/// What the dialog manager keeps of a dialog window beside its extra bytes.
struct DialogInfo
{
    HFONT font = nullptr;      // WM_GETFONT's answer
    HFONT ownedFont = nullptr; // made from the template: deleted with the dialog
    int baseX = 0;             // dialog base units in pixels
    int baseY = 0;
    UINT defId = 0; // DM_SETDEFID's id; 0 for none
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND disabledOwner = nullptr; // re-enabled when the modal dialog ends
    HWND savedFocus = nullptr;    // the control to give the focus back to on activation
};

/// The dialog's record, or null for a window the dialog manager did not make. The record lives
/// until the window's WM_NCDESTROY.
DialogInfo* Find(HWND hDlg);
DialogInfo& Add(HWND hDlg);
void Remove(HWND hDlg);

/// Base units of a font in pixels: its average width of the Latin letters and its height.
void BaseUnits(HFONT font, int& x, int& y);

/// Focus to a control as the dialog manager gives it: an edit's text selected, the default
/// push button's look following the focus.
void SetDialogFocus(HWND hDlg, HWND hCtl);

/// Gives the default look to the push button that Enter would press with hFocus focused.
void UpdateDefaultButton(HWND hDlg, HWND hFocus);

/// The controls of a dialog in tab order, descending into WS_EX_CONTROLPARENT children.
void CollectControls(HWND parent, std::vector<HWND>& out);

bool IsUsable(HWND hCtl); // WS_VISIBLE set and WS_DISABLED clear on the control itself

} // namespace platform::dialog
