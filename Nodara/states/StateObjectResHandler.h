#pragma once

#include "states/State.h"

#include <afxwin.h>

class CMindMapBaseDoc;

/// Attaches documents, pictures, videos, sounds, Flash movies, buttons and hyperlinks to the
/// selected topics, from the Attach Object commands or a dropped or pasted file; a dropped
/// style file styles the map and a shapes file shapes the selected main topics. Each run is
/// one undo step. Passive: never the active state.
class CStateObjectResHandler : public CState
{
public:
    CStateObjectResHandler() = default;
    ~CStateObjectResHandler() override = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // An empty path asks the user; `bUndo` records the undo step.
    void AttachTextFile(const CString& path, bool bUndo);
    void AttachPicture(const CString& path, bool bUndo);
    void AttachVideo(const CString& path, bool bUndo);
    void AttachSound(const CString& path, bool bUndo);
    void AttachFlash(const CString& path, bool bUndo);
    void AttachButton(const CString& path, bool bUndo);
    void AttachHyperlink(const CString& path, bool bUndo);
    /// The operation the file's kind asks for: an attachment, a style or shapes file, or a
    /// hyperlink to anything else. Always true.
    bool AttachFile(const CString& path, bool bUndo);
    void ApplyMapStyle(const CString& file, bool bUndo);
    void ApplyRootShape(const CString& file, bool bUndo);

    /// The root style a shape name of a shapes file stands for; empty for an unknown name.
    static CString RootStyleOfShape(const CString& shapeName);
    /// Whether the file's extension is one of the filter's patterns ("*.png;*.bmp").
    static bool IsExtensionInFilter(const CString& filter, const CString& path);
    static bool IsPictureFile(CMindMapBaseDoc* pDocument, const CString& path);

private:
    /// One new object of the type on every selected topic, asking for the file once.
    void AttachFileObject(const char* pszType, UINT nFilterId, const CString& path, bool bUndo);
    void AttachLinkObject(const char* pszType, UINT nCaptionId, bool bOneDialog,
                          const CString& path, bool bUndo);
    void SaveUndo(UINT nDescriptionId, bool bUndo);
    /// The file the user picks for the type; empty after Cancel.
    CString BrowseFor(const char* pszType, UINT nFilterId);
};
