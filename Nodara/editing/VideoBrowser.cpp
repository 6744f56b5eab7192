/*
 * Extends the open-file dialog with a DirectShow preview: a newly selected file is rendered into a
 * filter graph whose video window sits inside the dialog's pane. A changed selection and the
 * preview box both lead through OnFileNameChange to Preview, which fills m_pGraph and leaves it
 * stopped until Play. The button handlers drive that one graph and set which buttons may come
 * next, while the graph posts its events back as a window message, so that reaching the end acts
 * like Stop. ReleaseGraph has to run before a graph is replaced and when the window goes.
 */
#include "editing/VideoBrowser.h"

#include "res/EditingRes.h"
#include "res/StatesRes.h"

#include <afxwin.h>
#include <dshow.h>
#include <objbase.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace videoBrowser {

constexpr const char* kPreviewValue = "Preview";

// The number is assigned by Windows at run time, so the message map needs ON_REGISTERED_MESSAGE,
// which reads this variable, rather than ON_MESSAGE with a constant.
const UINT g_nGraphNotify = ::RegisterWindowMessageA("Px8AmNotify");

// The pointer returned carries its own reference, which the caller must release. A null object
// gives null, so handlers may ask m_pGraph without checking that a graph is loaded.
template <class I> I* Ask(IUnknown* pObject, REFIID iid)
{
    I* p = nullptr;
    return pObject && SUCCEEDED(pObject->QueryInterface(iid, reinterpret_cast<void**>(&p)))
               ? p
               : nullptr;
}

} // namespace videoBrowser

using namespace videoBrowser;

BEGIN_MESSAGE_MAP(CVideoBrowser, EFileDialog)
ON_BN_CLICKED(IDC_VIDEO_PREVIEW, OnPreview)
ON_BN_CLICKED(IDC_VIDEO_PLAY, OnPlay)
ON_BN_CLICKED(IDC_VIDEO_PAUSE, OnPause)
ON_BN_CLICKED(IDC_VIDEO_STOP, OnStop)
ON_REGISTERED_MESSAGE(g_nGraphNotify, OnGraphNotify)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CVideoBrowser::CVideoBrowser(CWnd* pParent, LPCTSTR lpszFileName, LPCTSTR lpszHistoryName,
                             LPCTSTR lpszFilter)
    : EFileDialog(TRUE, IDD_VIDEO_BROWSER, lpszHistoryName ? lpszHistoryName : "", 0, lpszFileName,
                  pParent)
    , m_historyName(lpszHistoryName ? lpszHistoryName : "")
{
    m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_EXPLORER;
    m_ofn.Flags &= ~static_cast<DWORD>(OFN_OVERWRITEPROMPT);
    if (lpszFilter && *lpszFilter)
        SetFilter(lpszFilter);
}

CVideoBrowser::~CVideoBrowser()
{
    ReleaseGraph();
}

CString CVideoBrowser::FormatFileSize(long long nBytes)
{
    CString text;
    // Exactly 1024 still counts as bytes. Above that the division drops the remainder, so 2047
    // gives "1 k".
    if (nBytes <= 1024)
        text.Format("%i bytes", static_cast<int>(nBytes));
    else
        text.Format("%i k", static_cast<int>(nBytes / 1024));
    return text;
}

CString CVideoBrowser::FormatDuration(double dSeconds)
{
    CString text;
    // The last form truncates, so 75.9 gives "75 s", while the middle one rounds to a tenth.
    if (dSeconds < 1)
        text.Format("%i ms", static_cast<int>(dSeconds * 1000));
    else if (dSeconds < 10)
        text.Format("%1.1f s", dSeconds);
    else
        text.Format("%i s", static_cast<int>(dSeconds));
    return text;
}

CRect CVideoBrowser::FitVideo(const CRect& pane, long nWidth, long nHeight)
{
    const long W = pane.Width();
    const long H = pane.Height();
    if (!nWidth || !nHeight || !W || !H)
        return pane;
    // Each side is the smaller of the pane's own and the one the other side allows. For a 200x100
    // pane and a 400x300 video, width is min(200, 133) = 133 and height is min(100, 150) = 100,
    // and the 67 spare pixels put the left edge 33 in. The zero check above also guards these
    // divisions.
    const long width = std::min(W, H * nWidth / nHeight);
    const long height = std::min(H, W * nHeight / nWidth);
    const long left = pane.left + (W - width) / 2;
    const long top = pane.top + (H - height) / 2;
    return CRect(left, top, left + width, top + height);
}

BOOL CVideoBrowser::OnInitDialog()
{
    EFileDialog::OnInitDialog();
    // The buttons exist only once the base class has set up the dialog, so they are attached after
    // its call.
    m_play.SubclassDlgItem(IDC_VIDEO_PLAY, this);
    m_pause.SubclassDlgItem(IDC_VIDEO_PAUSE, this);
    m_stop.SubclassDlgItem(IDC_VIDEO_STOP, this);
    int nPreview = 1;
    // The preview is on until someone turns it off. Without a history name the choice is neither
    // read here nor saved in OnPreview.
    if (CWinApp* pApp = AfxGetApp(); pApp && !m_historyName.IsEmpty())
        nPreview = static_cast<int>(pApp->GetProfileInt(m_historyName, kPreviewValue, 1));
    CheckDlgButton(IDC_VIDEO_PREVIEW, nPreview ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CVideoBrowser::OnFileNameChange()
{
    const CString path = GetPathName();
    SetDlgItemText(IDC_VIDEO_INFO, "");
    SetDlgItemText(IDC_VIDEO_FILE_SIZE, "");
    struct stat info
    {
    };
    // Both texts are already blank here, so a folder, a missing file or an empty selection shows
    // no details of the file before it.
    if (path.IsEmpty() || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    SetDlgItemText(IDC_VIDEO_FILE_SIZE, FormatFileSize(info.st_size));
    Preview(path);
}

void CVideoBrowser::Preview(const CString& path)
{
    if (IsDlgButtonChecked(IDC_VIDEO_PREVIEW) != BST_CHECKED)
        return;
    // Restores the cursor on every way out of this function, including the early returns on
    // failure.
    struct WaitCursor
    {
        CCmdTarget& target;
        explicit WaitCursor(CCmdTarget& t)
            : target(t)
        {
            target.BeginWaitCursor();
        }
        ~WaitCursor() { target.EndWaitCursor(); }
    } wait(*this);
    // CoCreateInstance below writes straight into m_pGraph, so the old graph has to be released
    // first or its reference would be lost.
    ReleaseGraph();
    EnablePlayButtons(FALSE, FALSE, FALSE);
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_pGraph))))
        return;
    IBaseFilter* pRenderer = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&pRenderer)))) {
        ReleaseGraph();
        return;
    }
    // Added before RenderFile, which tries filters already in the graph first. The sound then runs
    // through this renderer, and pRenderer can be asked for its format further down.
    m_pGraph->AddFilter(pRenderer, u"Audio Renderer");
    const CStringW wide(path);
    if (FAILED(m_pGraph->RenderFile(wide, nullptr))) {
        pRenderer->Release();
        ReleaseGraph();
        CString text;
        text.LoadString(IDS_VIDEO_NO_PREVIEW);
        SetDlgItemText(IDC_VIDEO_INFO, text);
        return;
    }

    // A file without video leaves both at zero: FitVideo then returns the whole pane and the text
    // starts with "0x0".
    long nWidth = 0;
    long nHeight = 0;
    if (CWnd* pPane = GetDlgItem(IDC_VIDEO_PANE)) {
        if (auto* pVideo = Ask<IBasicVideo>(m_pGraph, IID_IBasicVideo)) {
            pVideo->GetVideoSize(&nWidth, &nHeight);
            pVideo->Release();
        }
        if (auto* pWindow = Ask<IVideoWindow>(m_pGraph, IID_IVideoWindow)) {
            // Hidden while it is still a top-level window, so that it does not flash up outside
            // the dialog before the pane owns it.
            pWindow->put_Visible(OAFALSE);
            if (SUCCEEDED(pWindow->put_Owner(reinterpret_cast<OAHWND>(pPane->m_hWnd)))) {
                // As a child, the video window is placed in the pane's client coordinates, which
                // is why GetClientRect serves for the fit.
                pWindow->put_WindowStyle(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
                CRect pane;
                pPane->GetClientRect(&pane);
                const CRect place = FitVideo(pane, nWidth, nHeight);
                pWindow->SetWindowPosition(place.left, place.top, place.Width(), place.Height());
                pWindow->put_WindowState(SW_SHOW);
            }
            pWindow->Release();
        }
    }

    CString text;
    text.Format("%ix%i, ", static_cast<int>(nWidth), static_cast<int>(nHeight));
    if (auto* pPosition = Ask<IMediaPosition>(m_pGraph, IID_IMediaPosition)) {
        REFTIME length = 0;
        pPosition->get_Duration(&length);
        text += FormatDuration(length);
        pPosition->Release();
    }
    auto* pSound = Ask<IAMDirectSound>(pRenderer, IID_IAMDirectSound);
    IDirectSoundBuffer* pBuffer = nullptr;
    // A missing buffer is taken as a file without sound. The buffer is only lent, and goes back
    // through ReleaseSecondaryBufferInterface rather than Release.
    if (pSound && SUCCEEDED(pSound->GetSecondaryBufferInterface(&pBuffer, nullptr)) && pBuffer) {
        WAVEFORMATEX format{};
        pBuffer->GetFormat(&format, sizeof(format), nullptr);
        CString part;
        part.Format(", %i Hz, %i bits, %s", static_cast<int>(format.nSamplesPerSec),
                    static_cast<int>(format.wBitsPerSample),
                    format.nChannels == 1 ? "mono" : "stereo");
        text += part;
        pSound->ReleaseSecondaryBufferInterface(pBuffer, nullptr);
    } else {
        text += ", no sound";
    }
    if (pSound)
        pSound->Release();
    // The graph keeps its own reference to the filter, so dropping this one does not remove it.
    pRenderer->Release();
    SetDlgItemText(IDC_VIDEO_INFO, text);

    EnablePlayButtons(TRUE, FALSE, FALSE);
    if (auto* pEvents = Ask<IMediaEventEx>(m_pGraph, IID_IMediaEventEx)) {
        pEvents->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hWnd),
                                 static_cast<long>(g_nGraphNotify), 0);
        pEvents->Release();
    }
}

void CVideoBrowser::ReleaseGraph()
{
    // Clearing the pointer at the end makes repeated calls harmless, as when OnDestroy is followed
    // by the destructor.
    if (!m_pGraph)
        return;
    if (auto* pControl = Ask<IMediaControl>(m_pGraph, IID_IMediaControl)) {
        pControl->Stop();
        pControl->Release();
    }
    m_pGraph->Release();
    m_pGraph = nullptr;
}

void CVideoBrowser::EnablePlayButtons(BOOL bPlay, BOOL bPause, BOOL bStop)
{
    if (!m_hWnd)
        return;
    if (CWnd* pButton = GetDlgItem(IDC_VIDEO_PLAY))
        pButton->EnableWindow(bPlay);
    if (CWnd* pButton = GetDlgItem(IDC_VIDEO_PAUSE))
        pButton->EnableWindow(bPause);
    if (CWnd* pButton = GetDlgItem(IDC_VIDEO_STOP))
        pButton->EnableWindow(bStop);
}

void CVideoBrowser::OnPreview()
{
    // The graph goes whichever way the box was switched. OnFileNameChange then refills the file
    // size, and Preview loads the file again only if the box is now checked.
    ReleaseGraph();
    EnablePlayButtons(FALSE, FALSE, FALSE);
    const bool bOn = IsDlgButtonChecked(IDC_VIDEO_PREVIEW) == BST_CHECKED;
    if (CWinApp* pApp = AfxGetApp(); pApp && !m_historyName.IsEmpty())
        pApp->WriteProfileInt(m_historyName, kPreviewValue, bOn ? 1 : 0);
    OnFileNameChange();
}

void CVideoBrowser::OnPlay()
{
    if (auto* pControl = Ask<IMediaControl>(m_pGraph, IID_IMediaControl)) {
        pControl->Run();
        pControl->Release();
        EnablePlayButtons(FALSE, TRUE, TRUE);
    }
}

void CVideoBrowser::OnPause()
{
    if (auto* pControl = Ask<IMediaControl>(m_pGraph, IID_IMediaControl)) {
        pControl->Pause();
        pControl->Release();
        // Stop stays available while paused, and Play resumes from the same position.
        EnablePlayButtons(TRUE, FALSE, TRUE);
    }
}

void CVideoBrowser::OnStop()
{
    // Also reached from OnGraphNotify at the end of the video, since a graph does not stop by
    // itself there. Going back to 0 lets the next Play start from the beginning.
    if (auto* pControl = Ask<IMediaControl>(m_pGraph, IID_IMediaControl)) {
        pControl->StopWhenReady();
        pControl->Release();
    }
    if (auto* pPosition = Ask<IMediaPosition>(m_pGraph, IID_IMediaPosition)) {
        pPosition->put_CurrentPosition(0);
        pPosition->Release();
    }
    EnablePlayButtons(TRUE, FALSE, FALSE);
}

LRESULT CVideoBrowser::OnGraphNotify(WPARAM, LPARAM)
{
    // A message posted by a graph may arrive after that graph was released; with none loaded there
    // is nothing to read.
    auto* pEvents = Ask<IMediaEventEx>(m_pGraph, IID_IMediaEventEx);
    if (!pEvents)
        return 0;
    long nCode = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // The zero timeout keeps the dialog from waiting for an event. Parameters of each event
    // fetched must be freed; the code itself stays valid afterwards.
    if (SUCCEEDED(pEvents->GetEvent(&nCode, &param1, &param2, 0))) {
        pEvents->FreeEventParams(nCode, param1, param2);
        if (nCode == EC_COMPLETE)
            OnStop();
    }
    pEvents->Release();
    return 0;
}

void CVideoBrowser::OnDestroy()
{
    // Done while the pane still exists, since the video window is its child.
    ReleaseGraph();
    EFileDialog::OnDestroy();
}

int BrowseForVideo(CWnd* pParent, CString& path, LPCTSTR lpszHistoryName, LPCTSTR lpszFilter)
{
    // Makes the filter string and the dialog template load from this module's resources when the
    // caller belongs to another one.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString filter = lpszFilter ? lpszFilter : "";
    if (filter.IsEmpty())
        filter.LoadString(IDS_STATE_VIDEO_FILTER);
    CVideoBrowser browser(pParent, path, lpszHistoryName, filter);
    const int nResult = static_cast<int>(browser.DoModal());
    // Cancelling leaves the caller's path as it was.
    if (nResult == IDOK)
        path = browser.GetPathName();
    return nResult;
}
