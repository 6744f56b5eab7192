#pragma once

#include "exchange/ImportBase.h"

#include <afx.h>
#include <atlcomcli.h>
#include <gdiplus.h>
#include <msxml2.h>

#include <map>
#include <memory>
#include <vector>

class CBaseNode;
class CInternalTextObjectRes;
class CNode;
class CTEditWnd;
class CCalendar;
class CProjectBase;
class CWeekDay;
class CRelationLink;
class CTaskTimeInfo;
class CTimeSpanTask;

/// Reads a document of the map exchange format into an open map, as new branches. An element
/// that cannot be read is left out with what it holds; its siblings and the rest of the map are
/// still read, and the import reports what it left out.
class CXMLImport : public CImportBase
{
public:
    explicit CXMLImport(CMindMapDoc* pDocument);
    ~CXMLImport() override;

    /// False when the file does not load, its sheet fails or it holds no "tvnd:Nodara".
    /// A failing call of the XML library throws _com_error.
    bool ImportDocument(CString path, CString xsl);

    /// Only the calendar of the file's "Project" into the given one; 1 also when there is none.
    virtual int ImportProject(CCalendar* pCalendar, CString path, CString xsl);
    /// Only the file's task resources into the document.
    virtual int ImportTaskResources(CString path, CString xsl);
    /// Only the project settings and calendar into the given project.
    virtual int ImportProjectSettings(CProjectBase* pProject, CString path, CString xsl);

    /// Empty when the file is well-formed XML whose document element is `root` (with any
    /// prefix); else what is wrong, in words, naming the file (`kind` names what it should be).
    /// A failing call of the XML library throws _com_error.
    static CString CheckXmlFile(const CString& path, const CString& root, const CString& kind);

    /// What was changed or left out, one line each; empty when everything was read as it was.
    const std::vector<CString>& GetSkipped() const { return m_skipped; }
    /// Why the file could not be imported, in words for the person, naming the file; empty when
    /// nothing failed or a call of the XML library threw. The caller shows it.
    const CString& GetFailure() const { return m_strFailure; }

    /// The reading forms of the format's values.
    static bool ReadColor(const CString& text, DWORD& argb);
    static double ReadDateTime(const CString& text);
    /// Whether the text is a date of the format ("2026-03-02T08:00:00"), a real day.
    static bool IsDateTime(const CString& text);
    static double ReadDate(const CString& text);
    static double ReadTimeOfDay(const CString& text);
    /// Seconds; plain numbers only when bPlainNumber (percentage lags).
    static double ReadDuration(const CString& text, bool bPlainNumber);
    /// The font description's text form: commas become tabs, missing parts are added.
    static CString ReadFont(const CString& text);
    static bool ReadBoolean(const CString& text);
    /// The alignment property's value for the format's 0 left, 1 centred, 2 right.
    static CString ReadAlignment(int alignment);

private:
    CComPtr<IXMLDOMNode> Child(IXMLDOMNode* pParent, const char* pszName) const;
    std::vector<CComPtr<IXMLDOMNode>> Children(IXMLDOMNode* pParent) const;
    bool Attribute(IXMLDOMNode* pElement, const char* pszName, CString& value) const;
    CString Text(IXMLDOMNode* pElement) const;
    CString Name(IXMLDOMNode* pNode) const;
    /// Says what is wrong when the document did not parse: `what` names the file and its fault.
    bool CheckParseError(IXMLDOMDocument2* pDocument, const CString& what);
    /// The parse error in words after `what`; empty when there is none.
    static CString ParseFault(IXMLDOMDocument2* pDocument, const CString& what);
    /// Keeps why the file cannot be imported, for GetFailure.
    void Fail(const CString& message);
    /// The file's name in quotes, for messages.
    static CString FileName(const CString& path);
    /// "*" lets the document element choose the sheet; empty is no sheet. A library failure
    /// fails the step without a message.
    bool ApplyXsl(CString xsl);
    /// Loads the file, applies the sheet and finds the root element.
    bool Open(CString path, CString xsl);
    void Skip(const CString& what);

    void ReadMapSettings();
    void ReadTimeType();
    void ReadTaskResources();
    bool ReadProjectSettings(CProjectBase* pProject);
    /// The "Calendar" below pOwner; a calendar's days are made anew from it.
    bool ReadCalendar(IXMLDOMNode* pOwner, CCalendar* pCalendar);
    bool ReadWorkingTimes(IXMLDOMNode* pDayElement, CWeekDay* pDay);
    void ReadBranches(IXMLDOMNode* pList, CBaseNode* pParent);
    void ReadBranch(IXMLDOMNode* pBranch, CBaseNode* pParent);
    /// The branches of the list and of all their sub branches.
    int CountBranches(IXMLDOMNode* pList) const;
    /// One branch read: the progress moves on every hundredth of them.
    void BranchRead();
    /// `who` names the task in the report.
    bool ReadTask(IXMLDOMNode* pTask, CTaskTimeInfo* pInfo, const CString& who);
    /// A date attribute; false, reported, when it is there but no date. A task's date outside
    /// the years planning keeps is moved into them, reported.
    bool ReadTimeAttribute(IXMLDOMNode* pElement, const char* pszName, const char* pszWhat,
                           const CString& who, bool bTaskRange, double& time);
    /// "Task 12 "Name"" (or "Branch …" without task data), for the report.
    CString Who(IXMLDOMNode* pBranch, const CString& name) const;
    void ReadFloatingObjects(IXMLDOMNode* pList, CBaseNode* pOwner);
    /// Floating objects sit at offsets from their branch, or from the first main branch.
    Gdiplus::Point FloatingOrigin(CNode* pOwner) const;
    void ReadFloatingComment(IXMLDOMNode* pComment, CNode* pOwner);
    void ReadAttachedObjects(IXMLDOMNode* pList, CBaseNode* pNode);
    void ResolveReferences();
    /// The folder for files carried in the document, asked for once it is first needed.
    CString ExtractionFolder();
    /// Writes the element's base64 content as a new file of that plain name in the extraction
    /// folder (a free numbered name when the name is taken); false, nothing written, otherwise.
    bool WriteCarriedFile(IXMLDOMNode* pElement, const CString& name, CString& path);
    /// HTML turned into a note's rich text through the hidden text converter.
    bool ConvertHtml(const CString& html, CInternalTextObjectRes* pObject);

    CComPtr<IXMLDOMDocument2> m_pDom;
    CComPtr<IXMLDOMNode> m_pRoot;
    std::map<CString, CBaseNode*> m_ids;
    std::vector<std::pair<CRelationLink*, CString>> m_pendingRelations;
    struct PendingLink
    {
        CTaskTimeInfo* pTask;
        CComPtr<IXMLDOMNode> pLink;
        CString who;
    };
    std::vector<PendingLink> m_pendingPredecessors;
    std::vector<CString> m_skipped;
    CString m_strFailure;
    CString m_path;
    CString m_sourcePath;
    CString m_extractionFolder;
    int m_nExtracted = 0;
    int m_nBranchesRead = 0;
    int m_nBranchesPerTic = 1;
    // Read once: a registry read for every branch took a third of a large import.
    int m_nTextLimit = 1024;
    std::unique_ptr<CTEditWnd> m_pTextConverter;
};
