#pragma once

#include <afx.h>
#include <atlcomcli.h>
#include <msxml2.h>

#include <map>

class CBaseNode;
class CCalendar;
class CDisplayableObject;
class CMindMapDoc;
class CProjectBase;
class CTaskTimeInfo;
class CTimeStd;

/// Writes a map, a working-time calendar or a resource list as a document of the map exchange
/// format, optionally through an XSL sheet. One writer serves one export. A failing call of the
/// XML library throws _com_error, which the writer leaves to its caller.
class CXMLExport
{
public:
    /// The namespace of every element of the format, bound to the prefix "tvnd".
    static const char* const kNamespace;

    /// The document may be null for a writer that only exports a calendar.
    explicit CXMLExport(CMindMapDoc* pDocument);
    virtual ~CXMLExport();
    CXMLExport(const CXMLExport&) = delete;
    CXMLExport& operator=(const CXMLExport&) = delete;

    /// False, with nothing written, when the sheet does not parse (the parser's message shown).
    virtual bool ExportDocument(CString path, CString sheet);
    /// The calendar alone, as a Project without settings; false for a null calendar.
    virtual bool ExportProject(CCalendar* pCalendar, CString path, CString sheet);
    /// The project's settings and calendar, saved as built; false for a null project.
    virtual bool ExportProjectSettings(CProjectBase* pProject, CString path);
    /// The document's project resources only.
    virtual bool ExportResources(CString path, CString sheet);

    /// "#RRGGBB" for an opaque colour, "#AARRGGBB" otherwise; empty when it equals omit.
    static CString ColorText(DWORD argb, DWORD omit);
    static CString ColorText(const void* pColor, DWORD omit); // a Gdiplus::Color*, may be null
    static CString DateTimeText(double time);
    static CString DateText(double time);
    static CString TimeOfDayText(double time);
    /// "PT%iH%02iM%02iS" of a span in seconds, which may be negative or fractional.
    static CString DurationText(double seconds);
    /// The font description's text form with its tabs turned into commas.
    static CString FontText(const CString& description);
    /// Removes the data-type annotations that typing a node as base64 leaves in the text.
    static CString RemoveDataTypeAnnotations(const CString& xml);

protected:
    /// Today's date in the date form; tests fix it.
    virtual CString CurrentDateText() const;

private:
    CComPtr<IXMLDOMElement> CreateElement(IXMLDOMNode* pParent, const char* pszName);
    void SetAttribute(IXMLDOMNode* pElement, const char* pszName, const CString& value,
                      const char* pszNamespace = nullptr);
    void SetAttribute(IXMLDOMNode* pElement, const char* pszName, int value);
    void SetText(IXMLDOMNode* pElement, const CString& text);
    void SetBase64(IXMLDOMNode* pElement, const CString& bytes);
    CString NumberOf(CBaseNode* pNode) const;

    void NumberNodes();
    void WriteMapSettings();
    void WriteBranch(CBaseNode* pNode, IXMLDOMNode* pParent);
    void WriteFloatingObjects(CBaseNode* pOwner, IXMLDOMNode* pParent);
    void WriteAttachedObjects(CBaseNode* pNode, IXMLDOMNode* pParent);
    void WriteTask(CTaskTimeInfo* pTask, IXMLDOMNode* pParent);
    void WriteCalendar(CCalendar* pCalendar, IXMLDOMNode* pParent);
    void WriteProject(CProjectBase* pProject, IXMLDOMNode* pParent);
    void WriteResources(IXMLDOMNode* pParent);
    void WriteSummary(const CString& path);
    bool Save(const CString& path, const CString& sheet);

    CMindMapDoc* m_pDocument;
    CComPtr<IXMLDOMDocument2> m_pDom;
    CComPtr<IXMLDOMElement> m_pRoot;
    CComPtr<IXMLDOMNodeList> m_pRootChildren;
    std::map<CBaseNode*, CString> m_numbers;
};
