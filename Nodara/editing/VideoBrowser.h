#pragma once

#include <winext/EFileDialog.h>
#include <winext/ExploreButton.h>

struct IGraphBuilder;

/// The file-open dialog for videos with a preview pane: the selected file plays there, with its
/// frame size, length, sound and file size beside it. The history name is the profile section of
/// the folders browsed last, listed beside the dialog, and of whether the preview is on.
class CVideoBrowser : public EFileDialog
{
public:
    /// `lpszFilter` in the file dialog's form ("Videos|*.avi|All|*.*||").
    CVideoBrowser(CWnd* pParent, LPCTSTR lpszFileName, LPCTSTR lpszHistoryName, LPCTSTR lpszFilter);
    ~CVideoBrowser() override;

    /// "1024 bytes" up to 1024 bytes, else whole kilobytes ("1 k").
    static CString FormatFileSize(long long nBytes);
    /// "500 ms" below a second, "2.5 s" below ten, else whole seconds ("75 s").
    static CString FormatDuration(double dSeconds);
    /// The video's place in a pane of the given size: as large as fits at its own aspect,
    /// centred; the whole pane when a size is zero.
    static CRect FitVideo(const CRect& pane, long nWidth, long nHeight);

protected:
    BOOL OnInitDialog() override;
    void OnFileNameChange() override;

    afx_msg void OnPreview();
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnStop();
    afx_msg LRESULT OnGraphNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    /// Loads the path into a new graph and shows it, while the preview is on.
    void Preview(const CString& path);
    void ReleaseGraph();
    void EnablePlayButtons(BOOL bPlay, BOOL bPause, BOOL bStop);

    IGraphBuilder* m_pGraph = nullptr;
    CExploreButton m_play;
    CExploreButton m_pause;
    CExploreButton m_stop;

private:
    CString m_historyName;
};

/// Runs the video browser: on OK the chosen file goes into `path`. The filter defaults to the
/// program's video filter. Returns the dialog's result.
int BrowseForVideo(CWnd* pParent, CString& path, LPCTSTR lpszHistoryName, LPCTSTR lpszFilter);
