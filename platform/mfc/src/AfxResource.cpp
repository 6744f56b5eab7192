// Resources through the module chain, MFC's own prompts and message boxes.

#include "afxres.h"
#include "afxwinapp.h"
#include "afxwnd.h"
#include "internal/AppServices.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// MFC's own prompts, for modules whose string tables do not carry them.
const char* BuiltInPrompt(UINT nID)
{
    // A null result means there is no built-in text, and AfxLoadString turns that into a length of
    // 0.
    switch (nID) {
    case AFX_IDP_PARSE_INT:
        return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL:
        return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE:
        return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE:
        return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE:
        return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON:
        return "Please select a button.";
    case AFX_IDP_PARSE_BYTE:
        return "Please enter an integer between 0 and 255.";
    case AFX_IDP_PARSE_UINT:
        return "Please enter a positive integer.";
    case ID_INDICATOR_EXT:
        return "EXT";
    case ID_INDICATOR_CAPS:
        return "CAP";
    case ID_INDICATOR_NUM:
        return "NUM";
    case ID_INDICATOR_SCRL:
        return "SCRL";
    case ID_INDICATOR_OVR:
        return "OVR";
    case ID_INDICATOR_REC:
        return "REC";
    case AFX_IDS_UNTITLED:
        return "Untitled";
    case AFX_IDS_ALLFILTER:
        return "All Files (*.*)";
    case AFX_IDS_IDLEMESSAGE:
        return "Ready";
    case AFX_IDP_INVALID_FILENAME:
        return "Invalid filename.";
    case AFX_IDP_FAILED_TO_OPEN_DOC:
        return "Failed to open document.";
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return "Failed to save document.";
    case AFX_IDP_ASK_TO_SAVE:
        return "Save changes to %1?";
    case AFX_IDP_FAILED_TO_CREATE_DOC:
        return "Failed to create empty document.";
    case AFX_IDP_FAILED_TO_START_PRINT:
        return "Could not start print job.";
    case AFX_IDP_FAILED_TO_LAUNCH_HELP:
        return "Failed to launch help.";
    case AFX_IDP_FILE_NOT_FOUND:
        return "%1 was not found.";
    case AFX_IDP_FILE_ACCESS_DENIED:
        return "%1 could not be accessed.";
    case AFX_IDP_FILE_GENERIC:
        return "An unexpected file error occurred while accessing %1.";
    case AFX_IDP_ARCH_ENDOFFILE:
        return "Unexpected file format.";
    case AFX_IDP_ARCH_BADCLASS:
        return "Unexpected file format.";
    default:
        return nullptr;
    }
}

// The buffer limits a prompt to 1023 characters plus the terminator. An ID without any text gives
// an empty string, so callers show or format nothing rather than fail.
CString LoadPrompt(UINT nIDS)
{
    char buffer[1024];
    if (AfxLoadString(nIDS, buffer, sizeof buffer) > 0)
        return buffer;
    return CString();
}

// Replaces %1 … %9 by the arguments; other text, and %n beyond them, stays.
CString FormatPrompt(const CString& format, const LPCTSTR* args, int nArgs)
{
    std::string out;
    for (const char* p = format; *p; ++p) {
        // Only one digit is read, so %10 is %1 followed by a 0. With nArgs 1, "%1 of %2" and the
        // argument "A" give "A of %2". A % at the very end is harmless because p[1] is then the
        // terminator, which is no digit.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9' && p[1] - '1' < nArgs) {
            const LPCTSTR arg = args[p[1] - '1'];
            // A null argument counts as empty text. Inserted text is not scanned again, so a %1
            // inside a file name stays as it is.
            out += arg ? arg : "";
            // Skips the digit; the loop's own ++p then steps past the other half of the pair.
            ++p;
        } else {
            out += *p;
        }
    }
    return CString(out.c_str());
}

} // namespace

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    // The language module, when one is set, replaces the program's resources.
    const HINSTANCE hResource = AfxGetResourceHandle();
    if (::FindResource(hResource, lpszName, lpszType))
        return hResource;
    const HINSTANCE hInstance = AfxGetInstanceHandle();
    // When no language module is set both handles can be the same, and a second search of that
    // module would be wasted.
    if (hInstance != hResource && ::FindResource(hInstance, lpszName, lpszType))
        return hInstance;
    // A library's own dialogs and menus, shown from the program's code or a test's, come from
    // the library's module when neither the language module nor the program holds them.
    if (const HINSTANCE hLibrary = AfxFindLibraryResourceHandle(lpszName, lpszType))
        return hLibrary;
    // Nothing was found, yet a module is still returned, so a caller learns of the missing
    // resource from its own load call and not from this result.
    return hResource;
}

// Tries the resource module, then the program, then the built-in prompts, so a module can override
// any built-in text by carrying a string with the same ID. Returns the length without the
// terminator, or 0 when none of them has the text.
int AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf)
{
    if (!lpszBuf || nMaxBuf == 0)
        return 0;
    lpszBuf[0] = '\0';
    const HINSTANCE hResource = AfxGetResourceHandle();
    int nLen = ::LoadString(hResource, nIDS, lpszBuf, static_cast<int>(nMaxBuf));
    const HINSTANCE hInstance = AfxGetInstanceHandle();
    if (nLen <= 0 && hInstance != hResource)
        nLen = ::LoadString(hInstance, nIDS, lpszBuf, static_cast<int>(nMaxBuf));
    if (nLen > 0)
        return nLen;
    const char* builtIn = BuiltInPrompt(nIDS);
    if (!builtIn)
        return 0;
    // strncpy writes no terminator when the text fills the space, so the next line sets one. With
    // nMaxBuf 4, "Untitled" becomes "Unt" and 3 is returned.
    std::strncpy(lpszBuf, builtIn, nMaxBuf - 1);
    lpszBuf[nMaxBuf - 1] = '\0';
    return static_cast<int>(std::strlen(lpszBuf));
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1)
{
    const LPCTSTR args[] = {lpsz1};
    // The result is complete before rString is assigned, so lpsz1 may point into rString's own
    // text.
    rString = FormatPrompt(LoadPrompt(nIDS), args, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2)
{
    const LPCTSTR args[] = {lpsz1, lpsz2};
    rString = FormatPrompt(LoadPrompt(nIDS), args, 2);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    // Without an icon of its own a box gets the one its buttons suggest.
    if ((nType & MB_ICONMASK) == 0) {
        // Button sets not named here, such as MB_RETRYCANCEL, get no icon.
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    HWND hWndOwner = nullptr;
    // A dialog may be open over the main window. Owning the box by the last active popup puts it
    // above that dialog, not behind it.
    if (CWnd* pMainWnd = AfxGetMainWnd(); pMainWnd && ::IsWindow(pMainWnd->m_hWnd))
        hWndOwner = ::GetLastActivePopup(pMainWnd->m_hWnd);
    if (!hWndOwner)
        hWndOwner = ::GetActiveWindow();
    const LPCTSTR lpszCaption = AfxGetAppName();
    return ::MessageBox(hWndOwner, lpszText ? lpszText : "", lpszCaption ? lpszCaption : "", nType);
}

int AFXAPI AfxReportMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    return AfxMessageBox(lpszText, nType, nIDHelp);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    const CString prompt = LoadPrompt(nIDPrompt);
    // A help ID of -1 stands for "none given", and the prompt's own ID is passed on in its place.
    return AfxMessageBox(prompt, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

// Unlike AfxMessageBox, this adds no icon and is owned by this very window, not by the last active
// popup.
int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (!lpszCaption)
        lpszCaption = AfxGetAppName();
    return ::MessageBox(GetSafeHwnd(), lpszText ? lpszText : "", lpszCaption ? lpszCaption : "",
                        nType);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    // The search uses the group type because a cursor's name belongs to its group, from which
    // Windows picks the fitting image. LoadIcon does the same with RT_GROUP_ICON.
    return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return LoadCursor(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    // A null module selects the system's predefined icons, so the module chain is not searched.
    return ::LoadIcon(nullptr, lpszIconName);
}
