#pragma once

#include "app/ExportStarter.h"

#include <NdBase/ExportModule.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/ProgressHandler.h>

#include <afxstr.h>
#include <guiddef.h>

#include <cstring>
#include <map>

class CBaseNode;
class CNode;
class CObjectLink;

/// The RTF export of one tree of a map: its settings, stored with the map, and the run that
/// builds the document in a hidden rich-edit control and streams it out as RTF. No outside
/// program takes part.
class CRtfExport : public CExportModule,
                   public CProgressHandler,
                   public CExportStarter::IExportEngine
{
public:
    /// What WriteLink writes: an address in angle brackets, or a section a relation points to.
    enum LinkKind { kMailLink = 0, kRelationLink = 1, kFileLink = 2, kWebLink = 3 };

    CRtfExport();
    ~CRtfExport() override;
    CRtfExport(const CRtfExport&) = delete;
    CRtfExport& operator=(const CRtfExport&) = delete;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    /// 0 when the file was written, -1 otherwise.
    int Execute() override;
    /// Forgets the titles and destroys the hidden control.
    void CleanUp() override;

    // The include choices of the attached-objects page: each marks the module changed first,
    // also when the value stays the same.
    void SetIncludeTextDocuments(bool bInclude);
    void SetIncludeButtons(bool bInclude);
    void SetIncludeHypertext(bool bInclude);
    void SetIncludeFlashFiles(bool bInclude);
    void SetIncludePictures(bool bInclude);
    void SetIncludePicturesAsHyperlink(bool bAsHyperlink);

    // What the frame drives.
    void SetExportNode(CNode* pNode) override;
    /// The folder of the last target, with its trailing "/"; empty before the first.
    CString GetTargetFolder() override;
    void SetTarget(const CString& path) override { m_savePath = path; }
    /// The frame asks for the RTF file itself.
    CString AskTarget(CWnd*) override { return CString(); }
    CString GetTemplateFile() override { return CString(); }
    void SetTemplateFile(const CString&) override {}
    CProgressHandler& GetJob() override { return *this; }

    // The steps of a run, in the order the document is built.
    virtual void WritePicture(const CString& path);
    virtual void WriteBranchPicture(CBaseNode* pNode);
    virtual void WriteAttachedObjects(CBaseNode* pNode);
    virtual void WriteFloatingViews(CBaseNode* pNode);
    virtual void WriteComment(CBaseNode* pNode);
    virtual void WriteText(const CString& text);
    virtual void WriteRtf(const CString& rtf);
    virtual void WriteLink(const CString& label, const CString& target, int kind);
    virtual void WriteObjectLink(const CString& label, CObjectLink* pLink);
    virtual void WriteHeading(const CString& text, int level);
    virtual void BuildTitles(CBaseNode* pNode, const CString& prefix, int level);
    /// Builds the document and writes it to the save path; false when the file could not be
    /// written, the previous file then left as it was.
    virtual bool Run();
    virtual void WriteNode(CBaseNode* pNode);

    /// The heading title built for a node in this run; empty for one that has none.
    CString GetTitle(const GUID& id) const;
    /// The point size of a heading of a level.
    static int HeadingSize(int level);

    // Settings.
    CString m_savePath;
    bool m_bMapImageAllowed = true;
    bool m_bIncludeMap = true;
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
    bool m_bIncludeSounds = true;

    CBaseNode* m_pRoot = nullptr;
    CString m_fontFace = "Arial";
    int m_nFontSize = 10;
    /// Where the map picture, converted pictures and note RTF are written, with a trailing "/".
    CString m_tempFolder;

private:
    struct IdLess
    {
        bool operator()(const GUID& a, const GUID& b) const
        {
            return std::memcmp(&a, &b, sizeof(GUID)) < 0;
        }
    };

    /// Inserts text at the end with its own look, so that nothing spills from the text before.
    void Insert(const CString& text, bool bBold, int nPoints, COLORREF color, bool bCentred);
    static int CountIncluded(CBaseNode* pNode);

    std::map<GUID, CString, IdLess> m_titles;
    CAutoRichEditCtrl m_control;
};
