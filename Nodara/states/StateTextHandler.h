#pragma once

#include "states/State.h"

#include <afxstr.h>

/// The format toolbar's commands on the selected objects: bold, italic, the text and background
/// colours, and the font boxes showing what the selection has.
class CStateTextHandler : public CState
{
public:
    CStateTextHandler() = default;

    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void ToggleBold();
    void ToggleItalic();
    void PickTextColor();
    void PickBackgroundColor();

private:
    /// The selection's merged value of the property; false when not all objects have it.
    bool SelectionProperty(const char* pszId, CString* pValue = nullptr) const;
    void SendChange(const char* pszId, const CString& value);
    /// Whether the formatting toolbar shows the command's button checked.
    static bool IsButtonChecked(UINT nID);
    void PickColor(const char* pszId);
};
