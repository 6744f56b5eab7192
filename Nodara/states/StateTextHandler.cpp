/*
 * Turns the toolbar and keyboard commands for text format into property changes on the selected
 * objects. Reading goes through the document, whose value for the selection decides enabling,
 * check marks and the text of the font boxes; writing goes out through SendChange() as a message
 * to the view window. The bold and italic toggles take the old state from the formatting toolbar's
 * button, so they rely on the check marks set by the command updates in OnCmdMsg(). The colour
 * commands meet in PickColor(), which reads the current value, asks the user and sends the choice.
 */
#include "states/StateTextHandler.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateManager.h"

#include <Inspector/InspectorColorDlg.h>
#include <Inspector/PropertyChangeRequest.h>
#include <NdBase/PropertyIds.h>

#include <BCGCBProInc.h>
#include <afxext.h>

#include <cstdlib>

namespace {

constexpr UINT kTextHandlerPropertyChange = 0x8000 + 409;

IMapFrame* TextHandlerFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
}

} // namespace

bool CStateTextHandler::SelectionProperty(const char* pszId, CString* pValue) const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    return pDocument && pDocument->GetSelectionProperty(pszId, pValue);
}

void CStateTextHandler::SendChange(const char* pszId, const CString& value)
{
    CPropertyChangeRequest request;
    request.name = pszId;
    request.value = value;
    // Sent, not posted: the request lives on this stack frame, and its address must hold until the
    // handler returns. Without a view window the change is dropped.
    if (HWND hView = GetViewWindow())
        ::SendMessage(hView, kTextHandlerPropertyChange, reinterpret_cast<WPARAM>(&request), 0);
}

bool CStateTextHandler::IsButtonChecked(UINT nID)
{
    IMapFrame* pFrame = TextHandlerFrame();
    if (!pFrame)
        return false;
    CBCGPToolBar& bar = pFrame->GetToolBar(IMapFrame::kFormatting);
    if (!bar.GetSafeHwnd())
        return false;
    // A command the toolbar lacks gives a negative index and counts as unchecked.
    const int nIndex = bar.CommandToIndex(nID);
    return nIndex >= 0 && (bar.GetButtonStyle(nIndex) & TBBS_CHECKED) != 0;
}

int CStateTextHandler::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (IsOtherStateActive() || !(::GetKeyState(VK_CONTROL) & 0x8000))
        return 0;
    if (nChar == 'B') {
        ToggleBold();
        return 1;
    }
    if (nChar == 'I') {
        ToggleItalic();
        return 1;
    }
    return 0;
}

BOOL CStateTextHandler::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    auto* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    CString value;
    switch (nID) {
    case ID_FORMAT_BOLD:
    case ID_FORMAT_ITALIC:
        if (pCmdUI) {
            const bool bHas = SelectionProperty(PROP_FONT_STYLE, &value);
            pCmdUI->Enable(bHas);
            // The style value is "1" for bold, "2" for italic and "3" for both, so "3" checks both
            // buttons.
            const char* pszOn = nID == ID_FORMAT_BOLD ? "1" : "2";
            pCmdUI->SetCheck(bHas && (value == pszOn || value == "3") ? 1 : 0);
        } else if (nCode == CN_COMMAND) {
            if (nID == ID_FORMAT_BOLD)
                ToggleBold();
            else
                ToggleItalic();
        }
        return TRUE;
    case ID_FORMAT_COLOR:
    case ID_FORMAT_UNDERLINE: {
        // The underline command id serves the text background colour here.
        const char* pszId = nID == ID_FORMAT_COLOR ? PROP_TEXT_COLOR : PROP_TEXT_BG_COLOR;
        if (pCmdUI) {
            pCmdUI->Enable(SelectionProperty(pszId));
            pCmdUI->SetCheck(0);
        } else if (nCode == CN_COMMAND) {
            PickColor(pszId);
        }
        return TRUE;
    }
    case ID_FONT_SIZE_COMBO:
    case ID_FONT_COMBO: {
        // Just the update is handled; a choice made in a font box is left to the rest of the
        // command route.
        if (!pCmdUI)
            return FALSE;
        const bool bSize = nID == ID_FONT_SIZE_COMBO;
        const bool bHas = SelectionProperty(bSize ? PROP_FONT_SIZE : PROP_FONT_FACE, &value);
        pCmdUI->Enable(bHas);
        if (IMapFrame* pFrame = TextHandlerFrame(); pFrame && bHas) {
            if (bSize)
                pFrame->SetFontSizeComboText(value);
            else
                pFrame->SetFontComboText(value);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void CStateTextHandler::ToggleBold()
{
    if (IsOtherStateActive())
        return;
    // A checked button sends "0", an unchecked one "1"; a missing toolbar reads as unchecked and
    // so sends "1".
    SendChange(PROP_BOLD, IsButtonChecked(ID_FORMAT_BOLD) ? "0" : "1");
}

void CStateTextHandler::ToggleItalic()
{
    SendChange(PROP_ITALIC, IsButtonChecked(ID_FORMAT_ITALIC) ? "0" : "1");
}

void CStateTextHandler::PickTextColor()
{
    PickColor(PROP_TEXT_COLOR);
}

void CStateTextHandler::PickBackgroundColor()
{
    PickColor(PROP_TEXT_BG_COLOR);
}

void CStateTextHandler::PickColor(const char* pszId)
{
    CString value;
    if (!SelectionProperty(pszId, &value))
        value = "0";
    // Colours travel as decimal ARGB text, and opaque ones exceed a signed int: opaque black,
    // 0xFF000000, is 4278190080. Hence strtoul here and %u below.
    const auto argb = static_cast<Gdiplus::ARGB>(std::strtoul(value, nullptr, 10));
    CInspectorColorDlg dialog{Gdiplus::Color(argb), nullptr, true, 0,
                              CWnd::FromHandle(GetViewWindow())};
    if (dialog.DoModal() != IDOK)
        return;
    CString chosen;
    chosen.Format("%u", static_cast<unsigned int>(dialog.GetSelectedColor().GetValue()));
    SendChange(pszId, chosen);
}
