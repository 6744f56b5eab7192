#pragma once

#include "app/ExportStarter.h"

#include <NdBase/ExportModule.h>
#include <Tools/ProgressHandler.h>

#include <afxstr.h>
#include <guiddef.h>

#include <vector>

class CBaseNode;
class CBranchRelationObjectRes;
class CInternalTextObjectRes;
class CNode;
class CObjectLink;
class CObjectRes;

namespace Word {
struct _Application;
struct _Document;
struct Selection;
} // namespace Word

/// The Word export of one tree of a map: its settings, stored with the map, and the run that
/// drives the word processor to write the document.
class CWordExport : public CExportModule,
                    public CProgressHandler,
                    public CExportStarter::IExportEngine
{
public:
    /// The kinds of bookmarks the import reads back.
    enum BookmarkKind {
        kBranchPicture,   ///< "img_br"
        kFloatingPicture, ///< "img_fl"
        kAttachedPicture, ///< "img_at"
        kNoImportPicture, ///< "img_noimp"
        kFloatingComment, ///< "cmt_fl"
        kObjectHyperlink, ///< "hlnk_at"
        kRelationTarget,  ///< "brt"
        kNoImportText,    ///< "txt_noimp"
        kButton,          ///< "btn_at"
    };

    CWordExport();
    ~CWordExport() override;
    CWordExport(const CWordExport&) = delete;
    CWordExport& operator=(const CWordExport&) = delete;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    /// The run: 0 when the document was written, -1 otherwise.
    int Execute() override;

    // What the frame drives.
    void SetExportNode(CNode* pNode) override;
    CString GetTargetFolder() override;
    void SetTarget(const CString& path) override { m_targetFile = path; }
    CString AskTarget(CWnd* pParent) override { return AskForTargetFile(pParent); }
    CString GetTemplateFile() override { return m_template; }
    void SetTemplateFile(const CString& path) override { m_template = path; }
    CProgressHandler& GetJob() override { return *this; }

    /// The save dialog, asked again while the chosen file is held by another program; empty
    /// on Cancel.
    CString AskForTargetFile(CWnd* pParent);

    /// A bookmark name: numbers (width, height, x and y offset where the kind has them) and an
    /// object id, "-" turned into "_" and cut to 40 characters.
    static CString BookmarkName(BookmarkKind kind, const GUID& id, int nWidth = 0, int nHeight = 0,
                                int nX = 0, int nY = 0);
    /// The size a picture gets so that its area is at most `area` square points, its aspect
    /// kept; false when it already fits.
    static bool ScaleToArea(double area, double& width, double& height);
    /// Quotes the address of every HYPERLINK field of an RTF file, a pair of backslashes made
    /// "/"; false, leaving the file alone, when it cannot be read.
    static bool RewriteHyperlinkFields(const CString& path);
    /// The RTF text with its hyperlink fields rewritten as RewriteHyperlinkFields does.
    static std::string RewriteHyperlinkFieldText(const std::string& rtf);

    // Settings.
    bool m_bMapImageAllowed = true;
    bool m_bIncludeMap = true;
    bool m_bIncludeTOC = true;
    bool m_bUseNumbering = true;
    int m_nNumbersUntil = 3;
    bool m_bIncludeTextNotes = true;
    bool m_bIncludeBranchPictures = true;
    bool m_bIncludeFloatingPictures = true;
    bool m_bIncludeFloatingComments = true;
    bool m_bIncludeComments = true;
    bool m_bIncludeBranchRelations = true;
    bool m_bIncludeTextDocuments = true;
    bool m_bIncludeButtons = true;
    bool m_bIncludeHypertext = true;
    bool m_bIncludeFlashFiles = true;
    bool m_bIncludePictures = true;
    bool m_bIncludePicturesAsHyperlink = false;
    bool m_bIncludeVideos = true;
    bool m_bIncludeVideosAsHyperlink = true;
    bool m_bIncludeSounds = true;
    bool m_bIncludeSoundsAsHyperlink = true;
    bool m_bIncludeEmbeddedObjectNames = false;

    CString m_template;
    CString m_tempFolder;
    CString m_targetFile;
    CBaseNode* m_pRoot = nullptr;
    int m_nWordVersion = 0;
    bool m_bStartedWord = false;
    std::vector<CString> m_seeBookmarks;

private:
    class Run;
    friend class Run;
};
