/*
 * Finds the installed PowerPoint through the registry, connects to it over COM and holds the
 * application, window, selection and presentation pointers that a job works through. Start has to
 * succeed before AttachWindow can do anything, and a window must be open by then, because the
 * selection is read from it. Both AttachWindow and GetTemplatesFolder leave the program hidden.
 * Apart from that, rich text is copied between two edit controls run by run, through an in-memory
 * stream that inserts at the target's selection.
 */
#include "exchange/PowerPoint.h"

#include "exchange/Word.h"
#include "res/PowerPointRes.h"

#include <afxrichedit.h>
#include <afxwin.h>
#include <comutil.h>
#include <msppt.h>
#include <ole2.h>
#include <richedit.h>
#include <winreg.h>

#include <cstring>
#include <vector>

namespace {

// Nulling the pointer after the release makes a second call on the same member do nothing, so
// CleanUp followed by the destructor releases once.
template <class T> void PowerPointRelease(T*& pObject)
{
    if (pObject)
        pObject->Release();
    pObject = nullptr;
}

void PowerPointMessage(UINT nID)
{
    CString text;
    text.LoadString(nID);
    AfxMessageBox(text, MB_OK);
}

/// The text a stream-in reads: the bytes of one string.
struct PowerPointStreamSource
{
    const char* pText;
    LONG left;
};

// With ten bytes left and cb at 4, successive calls hand over 4, 4 and 2 bytes; after that the
// count is 0, which ends the stream.
DWORD CALLBACK PowerPointStreamIn(DWORD_PTR cookie, LPBYTE pBuffer, LONG cb, LONG* pcb)
{
    auto* pSource = reinterpret_cast<PowerPointStreamSource*>(cookie);
    const LONG n = std::min(cb, pSource->left);
    std::memcpy(pBuffer, pSource->pText, static_cast<size_t>(n));
    pSource->pText += n;
    pSource->left -= n;
    *pcb = n;
    return 0;
}

void PowerPointStreamText(CRichEditCtrl& target, const CString& text)
{
    // The source lives on the stack and points into the string; that is enough because SendMessage
    // returns after the control has finished reading.
    PowerPointStreamSource source{text.GetString(), text.GetLength()};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = PowerPointStreamIn;
    target.SendMessage(EM_STREAMIN, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
}

} // namespace

int GetPowerPointVersion()
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", 0, KEY_READ, &hKey)
        != ERROR_SUCCESS)
        return -1;
    DWORD size = 0;
    DWORD type = 0;
    if (::RegQueryValueExA(hKey, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        ::RegCloseKey(hKey);
        return -1;
    }
    // The extra zero byte ends the string even when the registry value was stored without a
    // terminator.
    std::vector<char> value(size + 1, '\0');
    const LONG result = ::RegQueryValueExA(hKey, nullptr, nullptr, &type,
                                           reinterpret_cast<BYTE*>(value.data()), &size);
    ::RegCloseKey(hKey);
    if (result != ERROR_SUCCESS)
        return -1;
    return CWord::VersionFromCurVer(CString(value.data()));
}

CPowerPoint::~CPowerPoint()
{
    PowerPointRelease(m_pPresentation);
    PowerPointRelease(m_pSelection);
    PowerPointRelease(m_pWindow);
    PowerPointRelease(m_pApplication);
}

void CPowerPoint::CleanUp()
{
    PowerPointRelease(m_pWindow);
    PowerPointRelease(m_pPresentation);
    PowerPointRelease(m_pSelection);
    PowerPointRelease(m_pApplication);
}

bool CPowerPoint::Start()
{
    if (m_pApplication)
        return true;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    PowerPointRelease(m_pWindow);
    PowerPointRelease(m_pSelection);
    PowerPointRelease(m_pPresentation);
    // A version of -1, meaning no readable registration, is below 9 as well and ends here with the
    // same message.
    if (GetPowerPointVersion() < 9) {
        PowerPointMessage(IDS_PPT_NOT_SUPPORTED);
        return false;
    }
    CString description;
    description.LoadString(IDS_PPT_PROGRESS_INITIALIZING);
    SetProgressDescription(description);
    SetCurrentProgressTic(0);
    // Two of the four tics are counted here and one in AttachWindow; ExportPresentation adds the
    // other.
    SetMaxProgressTic(4);

    CLSID clsid{};
    IUnknown* pObject = nullptr;
    m_bCreated = false;
    // A running instance is preferred; m_bCreated becomes true when none was found, before it is
    // known whether a new one starts.
    if (SUCCEEDED(::CLSIDFromProgID(u"PowerPoint.Application", &clsid))
        && FAILED(::GetActiveObject(clsid, nullptr, &pObject))) {
        pObject = nullptr;
        m_bCreated = true;
        if (FAILED(::CoCreateInstance(clsid, nullptr,
                                      CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER
                                          | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                                      IID_IUnknown, reinterpret_cast<void**>(&pObject))))
            pObject = nullptr;
        if (pObject && FAILED(::OleRun(pObject))) {
            pObject->Release();
            return false;
        }
    }
    Tic(1);
    if (!pObject) {
        PowerPointMessage(IDS_PPT_NOT_OPENED);
        return false;
    }
    const HRESULT hr =
        pObject->QueryInterface(IID__PptApplication, reinterpret_cast<void**>(&m_pApplication));
    // The queried interface holds a reference of its own, so this one is given back whether or not
    // the query worked.
    pObject->Release();
    if (FAILED(hr) || !m_pApplication) {
        m_pApplication = nullptr;
        PowerPointMessage(IDS_PPT_NOT_OPENED);
        return false;
    }
    Tic(1);
    m_pApplication->put_Visible(PowerPoint::msoTrue);
    m_pApplication->put_WindowState(PowerPoint::ppWindowMaximized);
    return true;
}

void CPowerPoint::Hide()
{
    m_pApplication->put_WindowState(PowerPoint::ppWindowMinimized);
    m_pApplication->put_Visible(PowerPoint::msoFalse);
}

bool CPowerPoint::AttachWindow()
{
    if (!m_pApplication)
        return false;
    PowerPointRelease(m_pSelection);
    PowerPointRelease(m_pWindow);
    if (FAILED(m_pApplication->get_ActiveWindow(&m_pWindow)) || !m_pWindow) {
        m_pWindow = nullptr;
        return false;
    }
    // A window without a readable selection still counts as attached, so users of m_pSelection
    // have to test it.
    if (FAILED(m_pWindow->get_Selection(&m_pSelection)))
        m_pSelection = nullptr;
    Hide();
    Tic(1);
    return true;
}

CString CPowerPoint::GetTemplatesFolder()
{
    if (!Start())
        return CString();
    BSTR path = nullptr;
    m_pApplication->get_Path(&path);
    CString folder(static_cast<const char*>(_bstr_t(path, false)));
    const int nSeparator = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    // For a path of "C:/Office/Bin" the last separator is at 9, and the result is
    // "C:/Office/Templates/Presentation Designs".
    folder = folder.Left(nSeparator + 1) + "Templates/Presentation Designs";
    Hide();
    return folder;
}

void CPowerPoint::CopyRichTextRuns(CRichEditCtrl& source, CRichEditCtrl& target)
{
    const int nLines = source.GetLineCount();
    for (int nLine = 0; nLine < nLines; ++nLine) {
        const long nStart = source.LineIndex(nLine);
        const long nNext =
            nLine + 1 < nLines ? source.LineIndex(nLine + 1) : source.GetTextLength();
        if (nStart < 0)
            break;
        source.SetSel(nStart, nNext);
        CString line = source.GetSelText();
        const char last = line.IsEmpty() ? 0 : line[line.GetLength() - 1];
        const bool bNoBreak = last != '\r' && last != '\n' && last != '\v';
        if (nLine + 1 == nLines && bNoBreak)
            line += "\r\n";

        // The line's own paragraph: a selection up to the next line touches that one too.
        PARAFORMAT2 paragraph{};
        paragraph.cbSize = sizeof paragraph;
        source.SetSel(nStart, nStart);
        source.GetParaFormat(paragraph);
        long nTargetStart = 0, nTargetEnd = 0;
        target.GetSel(nTargetStart, nTargetEnd);

        long nAt = nStart;
        while (!line.IsEmpty()) {
            // Tabs are streamed apart from the runs. nAt moves on by as many characters as are cut
            // from the line, so it stays on the source position of line[0].
            if (line[0] == '\t') {
                PowerPointStreamText(target, "\t");
                line = line.Mid(1);
                ++nAt;
                continue;
            }
            int nRun = line.Find('\t');
            if (nRun < 0)
                nRun = line.GetLength();
            constexpr DWORD kWhole = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_WEIGHT
                                     | CFM_UNDERLINE | CFM_ITALIC;
            CHARFORMAT2 format{};
            format.cbSize = sizeof format;
            source.SetSel(nAt, nAt + nRun);
            source.GetSelectionCharFormat(format);
            // The control clears the mask bit of an attribute that varies within the selection, so
            // a missing bit means the run is not uniform.
            if ((format.dwMask & kWhole) != kWhole) {
                // Mixed formats: the longest prefix that keeps the first character's.
                CHARFORMAT2 first{};
                first.cbSize = sizeof first;
                source.SetSel(nAt, nAt + 1);
                source.GetSelectionCharFormat(first);
                // Starting at 1 guarantees progress. For "abCD" with a bold "CD" the mask changes
                // at three characters, nLength stays 2, and the next pass starts at "C".
                int nLength = 1;
                while (nLength < nRun) {
                    CHARFORMAT2 grown{};
                    grown.cbSize = sizeof grown;
                    source.SetSel(nAt, nAt + nLength + 1);
                    source.GetSelectionCharFormat(grown);
                    if (grown.dwMask != first.dwMask)
                        break;
                    ++nLength;
                }
                nRun = nLength;
                format = first;
            }
            // The format goes on the empty selection first, so the text streamed next takes it.
            target.SetSelectionCharFormat(format);
            PowerPointStreamText(target, line.Left(nRun));
            line = line.Mid(nRun);
            nAt += nRun;
        }
        // Set once the line is in: a plain-text stream brings the paragraph format of its own.
        if (!(bNoBreak && paragraph.bOutlineLevel == 255)) {
            long nEnd = 0, nIgnored = 0;
            target.GetSel(nIgnored, nEnd);
            target.SetSel(nTargetStart, nTargetStart);
            PARAFORMAT2 alignment{};
            alignment.cbSize = sizeof alignment;
            // With this mask, the other paragraph settings of the target stay as they are.
            alignment.dwMask = PFM_ALIGNMENT;
            alignment.wAlignment =
                paragraph.wAlignment == PFA_RIGHT || paragraph.wAlignment == PFA_CENTER
                    ? paragraph.wAlignment
                    : static_cast<WORD>(PFA_LEFT);
            target.SetParaFormat(alignment);
            // Back to the end, or the next line would be inserted in front of this one.
            target.SetSel(nEnd, nEnd);
        }
    }
}
