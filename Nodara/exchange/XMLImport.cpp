/*
 * Reads a map, or just its calendar, resources or project settings, from an XML file into the
 * document. Open is the common first step: it loads the file, applies a style sheet where one is
 * wanted and leaves the document element in m_pRoot for the Read methods. ImportDocument then goes
 * from the general to the particular, as branches use the time type and the resources read before
 * them. Links between branches wait in pending lists until ResolveReferences, when the ids are
 * known. Content left out or changed is noted through Skip while the import goes on; Fail keeps
 * the message of a file that cannot be read.
 */
#include "exchange/XMLImport.h"

#include "document/MindMapDoc.h"
#include "editing/TEditWnd.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLFilterEntry.h"
#include "res/DocumentRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundaryView.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/BranchView.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/Calendar.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/ResourceBase.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeSpanTask.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>
#include <NdBase/VideoObjectRes.h>
#include <NdBase/WeekDay.h>
#include <Tools/FontInfo.h>
#include <Tools/ProgressHandler.h>
#include <Vault/POM.h>

#include <BCGPShellManager.h>
#include <comdef.h>
#include <comutil.h>
#include <hts32.h>
#include <oleauto.h>
#include <ter32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Turns a failed COM call into a _com_error exception. Success codes such as S_FALSE pass, and the
// parser uses that one for "nothing there", so callers still test the pointer they got. ApplyXsl
// catches the exception; from the other methods it goes on to their caller.
void XmlImportCheck(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
}

// Takes over the string: the _bstr_t attaches to it without a copy and frees it at the end of the
// statement. The caller must neither free nor use it afterwards. Null gives an empty text.
CString XmlImportText(BSTR text)
{
    return CString(text ? static_cast<const char*>(_bstr_t(text, false)) : "");
}

// Reads the leading number and ignores what follows: "12px" gives 12, and a text without a number
// gives 0.
int XmlImportInt(const CString& text)
{
    return static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
}

/// Whether the document element is the one a filter names; a name without a prefix matches
/// any prefix, as files may bind the namespace to one.
bool XmlImportIsRootElement(const CString& root, const CString& expected)
{
    // "Project" accepts "Project" and "p:Project", while "a:Project" does not accept "b:Project":
    // a prefix in the expected name has to match as well.
    if (root == expected)
        return true;
    const int colon = root.Find(':');
    return expected.Find(':') < 0 && colon >= 0 && root.Mid(colon + 1) == expected;
}

// In these formats ResolveReferences lets ReadDuration take a link's lag as a plain number instead
// of a "PT" duration.
bool XmlImportIsPercentFormat(int format)
{
    return format == 19 || format == 20 || format == 51 || format == 52;
}

/// The steps of the progress an import reports, all of them over its branches.
constexpr int kXmlImportTics = 100;

/// The longest task duration: the span of the years planning keeps.
constexpr double kLongestDuration = CTimeTask::kMaximum - CTimeTask::kMinimum;

int XmlImportTextLimit()
{
    CWinApp* pApp = AfxGetApp();
    const int limit =
        pApp ? static_cast<int>(pApp->GetProfileInt("Options", "BranchTextLimit", 1024)) : 1024;
    // A setting of zero or less would cut every name to nothing, so it counts as not set.
    return limit > 0 ? limit : 1024;
}

/// Plain text as the body of an HTML page, its line breaks kept.
CString XmlImportPlainTextHtml(CString text)
{
    // The ampersand goes first. Were it replaced later, the "&lt;" made from "<" would turn into
    // "&amp;lt;" and show as text.
    text.Replace("&", "&amp;");
    text.Replace("<", "&lt;");
    text.Replace(">", "&gt;");
    // The pair is joined before the lone "\r" is replaced, or each Windows line end would become
    // two breaks.
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    text.Replace("\n", "<br>");
    return "<html><body>" + text + "</body></html>";
}

// Properties take a colour as an unsigned decimal number: opaque white, 0xFFFFFFFF, becomes
// "4294967295". A signed format would give "-1".
CString XmlImportDecimal(DWORD argb)
{
    CString text;
    text.Format("%u", argb);
    return text;
}

} // namespace

// Needs COM to be initialised on this thread and the parser to be registered; otherwise it throws
// and there is no object. The text limit is read once here, so a change of the setting does not
// affect a running import.
CXMLImport::CXMLImport(CMindMapDoc* pDocument)
    : CImportBase(pDocument)
    , m_nTextLimit(XmlImportTextLimit())
{
    CLSID clsid{};
    XmlImportCheck(CLSIDFromProgID(_bstr_t("Msxml2.DOMDocument.4.0"), &clsid));
    XmlImportCheck(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                                    reinterpret_cast<void**>(&m_pDom)));
}

CXMLImport::~CXMLImport()
{
    // The helper window that ConvertHtml makes is kept for the whole life of the import. It is
    // destroyed here, before the member deletes its object.
    if (m_pTextConverter && m_pTextConverter->GetSafeHwnd())
        m_pTextConverter->DestroyWindow();
}

CString CXMLImport::ExtractionFolder()
{
    // One choice serves all the files this object extracts. A cancelled dialog stores nothing, so
    // the next carried file asks again.
    if (!m_extractionFolder.IsEmpty())
        return m_extractionFolder;
    // The folder of the file the user picked, not of a converter's temporary output.
    CString start = m_sourcePath;
    const int slash = start.ReverseFind('/');
    start = slash < 0 ? CString() : start.Left(slash);
    CBCGPShellManager shell;
    CString folder;
    CWnd* pMain = AfxGetMainWnd();
    if (!shell.BrowseForFolder(folder, pMain, start,
                               m_pDocument->LoadResourceString(IDS_DOC_SELECT_FOLDER),
                               BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE)
        || folder.IsEmpty())
        return CString();
    // WriteCarriedFile joins folder and name without adding anything, so the separator has to be
    // there.
    if (folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    m_extractionFolder = folder;
    return folder;
}

bool CXMLImport::WriteCarriedFile(IXMLDOMNode* pElement, const CString& name, CString& path)
{
    // The name comes from the document: only a plain name may land in the chosen folder.
    if (name.IsEmpty() || name == "." || name == ".." || name.FindOneOf("/\\:") >= 0)
        return false;
    // The content is decoded before the folder is asked for, so nobody is asked to choose one for
    // data that turns out to be unreadable. `path` is set only when a complete file was written.
    VARIANT typed;
    VariantInit(&typed);
    // With this data type the parser decodes the element's text itself and hands it over as an
    // array of bytes. Any other variant type means that the text was not base64.
    if (FAILED(pElement->put_dataType(_bstr_t("bin.base64")))
        || FAILED(pElement->get_nodeTypedValue(&typed)) || typed.vt != (VT_ARRAY | VT_UI1)) {
        VariantClear(&typed);
        return false;
    }
    const CString folder = ExtractionFolder();
    if (folder.IsEmpty()) {
        VariantClear(&typed);
        return false;
    }
    // The upper bound is the last index, so the size is one more. The starting value of -1 makes
    // that 0, and an empty file is written.
    LONG upper = -1;
    SafeArrayGetUBound(typed.parray, 1, &upper);
    void* pData = nullptr;
    SafeArrayAccessData(typed.parray, &pData);
    const int dot = name.ReverseFind('.');
    // "plan.txt" is followed by "plan (2).txt" and "plan (3).txt". A dot at the very start does
    // not count as the start of an extension, so ".plan" becomes ".plan (2)".
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    bool bWritten = false;
    // An existing file is never replaced: the next free numbered name is taken.
    for (int number = 1; number < 10000 && !bWritten; ++number) {
        CString candidate = folder + name;
        if (number > 1)
            candidate.Format("%s%s (%i)%s", folder.GetString(), stem.GetString(), number,
                             extension.GetString());
        // CREATE_NEW checks for the name and takes it in one step, so a file that appears at the
        // last moment is not overwritten either.
        HANDLE hFile = CreateFile(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            // Any other error, such as a folder without write access, would come back for each
            // number, so the search ends.
            break;
        }
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(upper + 1);
        const BOOL bOK = size == 0 || WriteFile(hFile, pData, size, &written, nullptr);
        CloseHandle(hFile);
        // After a short write the disk is probably full. The partial file is removed and no
        // further name is tried.
        if (!bOK || written != size) {
            DeleteFile(candidate);
            break;
        }
        path = candidate;
        bWritten = true;
    }
    SafeArrayUnaccessData(typed.parray);
    VariantClear(&typed);
    return bWritten;
}

bool CXMLImport::ConvertHtml(const CString& html, CInternalTextObjectRes* pObject)
{
    // The editor works only through a window, so an unseen child of the desktop is made at the
    // first note and used again for later ones.
    if (!m_pTextConverter) {
        m_pTextConverter = std::make_unique<CTEditWnd>(1);
        m_pTextConverter->Create(nullptr, "somename2", WS_CHILD, CRect(0, 0, 3000, 100),
                                 CWnd::FromHandle(::GetDesktopWindow()), 9877);
    }
    const HWND hWnd = m_pTextConverter->GetSafeHwnd();
    // On failure the object is left without text; the caller has attached it already and notes the
    // loss.
    if (!hWnd || !Ordinal4(hWnd, html.GetString(), html.GetLength()))
        return false;
    Ordinal48(hWnd, TER_FORMAT_NATIVE);
    LONG nSize = 0;
    HGLOBAL hBlock = Ordinal30(hWnd, &nSize);
    if (!hBlock)
        return false;
    // The block belongs to this method: it is locked only for the hand-over and freed right after,
    // so the object must take what it needs during the call.
    const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hBlock));
    if (pBytes)
        pObject->SetInternalTextTER(pBytes, static_cast<int>(nSize));
    GlobalUnlock(hBlock);
    GlobalFree(hBlock);
    return pBytes != nullptr;
}

bool CXMLImport::ReadColor(const CString& text, DWORD& argb)
{
    if (text.IsEmpty())
        return false;
    // "#FF8000" has no alpha digits and becomes the opaque 0xFFFF8000; "#80FF8000" keeps its alpha
    // of 0x80. A decimal number carries all four bytes, so nothing is added to it: "4294934528" is
    // that same opaque orange. Only an empty text is refused, and `argb` then keeps its value.
    if (text[0] == '#') {
        const CString digits = text.Mid(1);
        argb = static_cast<DWORD>(std::strtoul(digits.GetString(), nullptr, 16));
        if (digits.GetLength() < 8)
            argb |= 0xFF000000;
    } else {
        argb = static_cast<DWORD>(std::strtoul(text.GetString(), nullptr, 10));
    }
    return true;
}

// Reads as much as is there and checks nothing; ReadTimeAttribute calls IsDateTime first where a
// bad date has to be reported. "2024-05-07T08:30" gives the parts 2024, 5, 7, 8, 30 and 0.
double CXMLImport::ReadDateTime(const CString& text)
{
    if (text.IsEmpty())
        return CTimeStd(2006, 1, 1, 0, 0, 0).GetTime();
    // Parts that are absent keep these values, so "2024" alone is 1 January 2024 at midnight: no
    // separator follows the year and the loop ends.
    int parts[6] = {0, 1, 1, 0, 0, 0};
    const char separators[] = {'-', '-', 'T', ':', ':'};
    const char* p = text.GetString();
    for (int i = 0; i < 6 && p; ++i) {
        parts[i] = static_cast<int>(std::strtol(p, nullptr, 10));
        // The search begins behind a leading minus. In "-0044-03-15" the sign would otherwise be
        // taken for the end of the year, and the month would be read from the year's digits.
        const char* next =
            i < 5 ? std::strchr(p + (i == 0 && *p == '-' ? 1 : 0), separators[i]) : nullptr;
        p = next ? next + 1 : nullptr;
    }
    return CTimeStd(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]).GetTime();
}

// Gives midnight of the day, as ReadCalendar steps through periods in whole days. A time behind
// the date is ignored: in "2024-05-07T08:00" the number 7 ends at the "T".
double CXMLImport::ReadDate(const CString& text)
{
    int parts[3] = {0, 0, 0};
    const char* p = text.GetString();
    for (int i = 0; i < 3 && p && *p; ++i) {
        parts[i] = static_cast<int>(std::strtol(p, nullptr, 10));
        const char* next = std::strchr(p + (i == 0 && *p == '-' ? 1 : 0), '-');
        p = next ? next + 1 : nullptr;
    }
    return CTimeStd(parts[0], parts[1], parts[2], 0, 0, 0).GetTime();
}

// The times share one fixed date, so that only the time of day counts when they are compared.
// "08:30" gives 8, 30 and 0; an empty text is midnight.
double CXMLImport::ReadTimeOfDay(const CString& text)
{
    int parts[3] = {0, 0, 0};
    const char* p = text.GetString();
    for (int i = 0; i < 3 && p && *p; ++i) {
        parts[i] = static_cast<int>(std::strtol(p, nullptr, 10));
        const char* next = std::strchr(p, ':');
        p = next ? next + 1 : nullptr;
    }
    return CTimeStd(1, 1, 1, parts[0], parts[1], parts[2]).GetTime();
}

// The result is in seconds: "PT8H30M0S" is 8 * 3600 + 30 * 60 + 0 = 30600. A text that does not
// start with "PT" gives 0. `bPlainNumber` is for percentages, which are returned as the number
// they are.
double CXMLImport::ReadDuration(const CString& text, bool bPlainNumber)
{
    if (text.GetLength() < 2)
        return 0;
    if (bPlainNumber && text[0] != 'P')
        return std::strtod(text.GetString(), nullptr);
    if (text.Left(2) != "PT")
        return 0;
    const char* p = text.GetString() + 2;
    const char units[] = {'H', 'M', 'S'};
    const double scale[] = {3600.0, 60.0, 1.0};
    double seconds = 0;
    for (int i = 0; i < 3 && *p; ++i) {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        // The parts are read in the fixed order hours, minutes, seconds. The first that lacks its
        // number or its letter ends the reading, and what was added up before it counts.
        if (end == p || *end != units[i])
            return i == 0 ? 0 : seconds;
        // The sign of a part is kept, so "PT-2H0M0S" gives -7200; ReadTask looks for such values
        // and leaves them out.
        seconds += static_cast<double>(value) * scale[i];
        p = end + 1;
    }
    return seconds;
}

CString CXMLImport::ReadFont(const CString& text)
{
    CString font = text;
    // The number of replaced commas tells which parts were given. "Arial" becomes name, 12 and 0,
    // "Arial,9" gets only the last 0, and "Arial,9,1" is complete.
    const int commas = font.Replace(',', '\t');
    if (commas == 1)
        font += "\t0";
    else if (commas == 0)
        font += "\t12\t0";
    return font;
}

// Accepts the words in any case and otherwise a number, of which all but 0 are true. Any other
// text, the empty one included, has no number and is false.
bool CXMLImport::ReadBoolean(const CString& text)
{
    if (text.CompareNoCase("True") == 0)
        return true;
    if (text.CompareNoCase("False") == 0)
        return false;
    return std::strtol(text.GetString(), nullptr, 10) != 0;
}

CString CXMLImport::ReadAlignment(int alignment)
{
    // The format writes 1 for centred text; reading it as left would shift every centred text.
    if (alignment == 1)
        return PROP_ALIGN_CENTER;
    return alignment == 2 ? PROP_ALIGN_RIGHT : PROP_ALIGN_LEFT;
}

// The prefix is compared as text, so the elements must really be written with "tvnd:". Gives the
// first match, or null. A null parent has no children and gives null too, which lets callers nest
// these calls without testing each level.
CComPtr<IXMLDOMNode> CXMLImport::Child(IXMLDOMNode* pParent, const char* pszName) const
{
    const CString name = CString("tvnd:") + pszName;
    for (CComPtr<IXMLDOMNode>& pChild : Children(pParent)) {
        if (Name(pChild) == name)
            return pChild;
    }
    return nullptr;
}

// Collects the child elements in document order; text, comments and processing instructions are
// left out. The vector holds its own references, so the loop of a caller does not depend on the
// parser's sibling links.
std::vector<CComPtr<IXMLDOMNode>> CXMLImport::Children(IXMLDOMNode* pParent) const
{
    std::vector<CComPtr<IXMLDOMNode>> children;
    if (!pParent)
        return children;
    CComPtr<IXMLDOMNode> pChild;
    XmlImportCheck(pParent->get_firstChild(&pChild));
    while (pChild) {
        DOMNodeType type = NODE_INVALID;
        pChild->get_nodeType(&type);
        if (type == NODE_ELEMENT)
            children.push_back(pChild);
        CComPtr<IXMLDOMNode> pNext;
        XmlImportCheck(pChild->get_nextSibling(&pNext));
        pChild = pNext;
    }
    return children;
}

// When the attribute is absent, `value` keeps what it held. Callers rely on this and put their
// default there first, such as "80" for a width. An attribute that is present but empty gives true
// and an empty text.
bool CXMLImport::Attribute(IXMLDOMNode* pElement, const char* pszName, CString& value) const
{
    if (!pElement)
        return false;
    CComPtr<IXMLDOMNamedNodeMap> pAttributes;
    XmlImportCheck(pElement->get_attributes(&pAttributes));
    // Only elements have attributes; for other nodes the parser gives no map.
    if (!pAttributes)
        return false;
    CComPtr<IXMLDOMNode> pAttribute;
    // An absent attribute is no error here, so the pointer is tested and not the result code.
    pAttributes->getNamedItem(_bstr_t(pszName), &pAttribute);
    if (!pAttribute)
        return false;
    BSTR text = nullptr;
    XmlImportCheck(pAttribute->get_text(&text));
    value = XmlImportText(text);
    return true;
}

CString CXMLImport::Text(IXMLDOMNode* pElement) const
{
    if (!pElement)
        return CString();
    BSTR text = nullptr;
    // The parser joins the text of all descendants, so markup inside the element is lost; notes in
    // HTML therefore use get_xml instead.
    XmlImportCheck(pElement->get_text(&text));
    return XmlImportText(text);
}

// The name includes its prefix as written in the file, and the comparisons with "tvnd:" names
// count on that.
CString CXMLImport::Name(IXMLDOMNode* pNode) const
{
    BSTR name = nullptr;
    XmlImportCheck(pNode->get_nodeName(&name));
    return XmlImportText(name);
}

CString CXMLImport::ParseFault(IXMLDOMDocument2* pDocument, const CString& what)
{
    CComPtr<IXMLDOMParseError> pError;
    XmlImportCheck(pDocument->get_parseError(&pError));
    long code = 0;
    pError->get_errorCode(&code);
    // The parser holds an error object after a successful load as well; only its code tells
    // whether there was a fault.
    if (code == 0)
        return CString();
    BSTR reason = nullptr;
    long line = 0;
    long position = 0;
    pError->get_reason(&reason);
    pError->get_line(&line);
    pError->get_linepos(&position);
    // The person needs the file and the fault in words; the file's own text is no help.
    CString text = XmlImportText(reason);
    // The parser's reason ends with a full stop and a line break. The break goes first, as the
    // stop behind it could not be trimmed otherwise; the message then gets its own stop after the
    // position.
    text.Trim();
    text.TrimRight('.');
    CString message;
    message.Format("%s: %s (line %i, position %i).", what.GetString(), text.GetString(),
                   static_cast<int>(line), static_cast<int>(position));
    return message;
}

bool CXMLImport::CheckParseError(IXMLDOMDocument2* pDocument, const CString& what)
{
    const CString fault = ParseFault(pDocument, what);
    if (fault.IsEmpty())
        return true;
    Fail(fault);
    return false;
}

// Checks a file with a parser of its own, so the document and the failure text of an import stay
// as they are. An empty result means that the file is of the wanted kind.
CString CXMLImport::CheckXmlFile(const CString& path, const CString& root, const CString& kind)
{
    CComPtr<IXMLDOMDocument2> pDom;
    CLSID clsid{};
    XmlImportCheck(CLSIDFromProgID(_bstr_t("Msxml2.DOMDocument.4.0"), &clsid));
    XmlImportCheck(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                                    reinterpret_cast<void**>(&pDom)));
    // Both are on by default. The check is about form and root element only, so a DTD named in the
    // file is neither fetched nor applied.
    XmlImportCheck(pDom->put_validateOnParse(VARIANT_FALSE));
    XmlImportCheck(pDom->put_resolveExternals(VARIANT_FALSE));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    XmlImportCheck(pDom->load(_variant_t(path.GetString()), &loaded));
    CString fault = ParseFault(pDom, FileName(path) + " is not well-formed XML");
    if (!fault.IsEmpty())
        return fault;
    if (!loaded)
        return FileName(path) + " cannot be read.";
    CComPtr<IXMLDOMElement> pElement;
    // A document without an element leaves `name` null; it becomes an empty text and is reported
    // as a root element "".
    XmlImportCheck(pDom->get_documentElement(&pElement));
    BSTR name = nullptr;
    if (pElement)
        XmlImportCheck(pElement->get_nodeName(&name));
    const CString found = XmlImportText(name);
    if (XmlImportIsRootElement(found, root))
        return CString();
    fault.Format("%s: not a %s file: the root element is \"%s\".", FileName(path).GetString(),
                 kind.GetString(), found.GetString());
    return fault;
}

void CXMLImport::Fail(const CString& message)
{
    m_strFailure = message;
}

CString CXMLImport::FileName(const CString& path)
{
    // Either separator may come last, so the larger position counts. Without one both are -1 and
    // the name starts at 0.
    return "\"" + path.Mid(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1) + "\"";
}

void CXMLImport::Skip(const CString& what)
{
    m_skipped.push_back(what);
}

// Replaces the content of m_pDom by the sheet's output. True means that the document can be read
// on, also when there was nothing to apply. A false result stops Open.
bool CXMLImport::ApplyXsl(CString xsl)
{
    try {
        CComPtr<IXMLDOMElement> pElement;
        XmlImportCheck(m_pDom->get_documentElement(&pElement));
        const CString root = pElement ? Name(pElement) : CString();
        // When no import filter names this root element, `xsl` becomes empty and the file is read
        // as it is. A map in the program's own format takes that way if no filter claims its root
        // element.
        if (xsl == "*")
            xsl = GetXslForRootElement(root);
        if (xsl.IsEmpty())
            return true;
        // A sheet made for one kind of file turns any other into text that reads as nothing.
        if (const CXMLFilterEntry* pFilter = FindXmlFilterForXsl(xsl);
            pFilter && !pFilter->rootElement.IsEmpty()
            && !XmlImportIsRootElement(root, pFilter->rootElement)) {
            // The label loses the pattern it shows in the dialog: "Plan (*.xml)" becomes "Plan" in
            // the message.
            CString kind = pFilter->text;
            if (const int open = kind.Find(" ("); open > 0)
                kind = kind.Left(open);
            CString message;
            message.Format("%s: not a %s file: the root element is \"%s\".",
                           FileName(m_sourcePath).GetString(), kind.GetString(), root.GetString());
            Fail(message);
            return false;
        }
        // The sheet needs a document of its own, because m_pDom holds the source that is being
        // transformed.
        CComPtr<IXMLDOMDocument2> pSheet;
        CLSID clsid{};
        XmlImportCheck(CLSIDFromProgID(_bstr_t("Msxml2.DOMDocument.4.0"), &clsid));
        XmlImportCheck(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                                        reinterpret_cast<void**>(&pSheet)));
        VARIANT_BOOL sheetLoaded = VARIANT_FALSE;
        XmlImportCheck(pSheet->load(_variant_t(xsl.GetString()), &sheetLoaded));
        // The parser's error comes first, so that a damaged sheet leaves a message with the place
        // of the fault.
        if (!CheckParseError(pSheet, "The import filter " + FileName(xsl) + " is damaged")
            || !sheetLoaded)
            return false;
        // The output is text and is parsed again into m_pDom. From here on the user's original
        // content is gone from memory, and only m_sourcePath still leads to it.
        BSTR output = nullptr;
        XmlImportCheck(m_pDom->transformNode(pSheet, &output));
        const CString text = XmlImportText(output);
        // These act at the next load, so they must be set before loadXML. The user's file was
        // loaded without them in Open; the converted text is validated.
        XmlImportCheck(m_pDom->put_validateOnParse(VARIANT_TRUE));
        XmlImportCheck(m_pDom->put_resolveExternals(VARIANT_TRUE));
        VARIANT_BOOL parsed = VARIANT_FALSE;
        XmlImportCheck(m_pDom->loadXML(_bstr_t(text.GetString()), &parsed));
        const CString what = FileName(m_sourcePath)
                             + " could not be converted by the import filter " + FileName(xsl);
        return CheckParseError(m_pDom, what);
    } catch (const _com_error&) {
        // A COM failure here counts as a file that could not be converted and does not reach the
        // caller as an exception.
        return false;
    }
}

// Loads, converts and finds the map element, in this order. After false, m_pRoot must not be used:
// the methods that call Open return at once.
bool CXMLImport::Open(CString path, CString xsl)
{
    // Set at each call, because an earlier ApplyXsl may have switched both on in the same parser
    // object.
    XmlImportCheck(m_pDom->put_validateOnParse(VARIANT_FALSE));
    XmlImportCheck(m_pDom->put_resolveExternals(VARIANT_FALSE));
    VARIANT_BOOL loaded = VARIANT_FALSE;
    XmlImportCheck(m_pDom->load(_variant_t(path.GetString()), &loaded));
    // ImportDocument has put the user's file here already, while `path` may be a converter's
    // temporary output. The other entry points leave it empty, and then the path itself is the
    // source.
    if (m_sourcePath.IsEmpty())
        m_sourcePath = path;
    if (!CheckParseError(m_pDom, FileName(m_sourcePath) + " is not well-formed XML") || !loaded
        || !ApplyXsl(xsl))
        return false;
    // A root from an earlier call would otherwise survive when the new file has none. `root` keeps
    // the name found for the message below.
    m_pRoot = nullptr;
    CString root;
    for (CComPtr<IXMLDOMNode>& pChild : Children(m_pDom)) {
        root = Name(pChild);
        if (root == "tvnd:Nodara") {
            m_pRoot = pChild;
            break;
        }
    }
    if (!m_pRoot && !root.IsEmpty()) {
        CString message;
        message.Format("%s: not a map nor a file an import filter reads: the root element is "
                       "\"%s\".",
                       FileName(m_sourcePath).GetString(), root.GetString());
        Fail(message);
    }
    return m_pRoot != nullptr;
}

// Only a failure to convert or to open the file gives false. Later faults leave out a part, are
// noted in m_skipped, and the import still succeeds.
bool CXMLImport::ImportDocument(CString path, CString xsl)
{
    m_path = path;
    m_sourcePath = path;
    // Only with "*" is a converter chosen by the extension. A sheet given by name is applied to
    // the file as it comes.
    if (xsl == "*") {
        const CString converter = GetConverterForFile(path);
        if (!converter.IsEmpty()) {
            path = RunXmlConverter(converter, path);
            if (path.IsEmpty())
                return false;
            // m_path follows the file that is really read; m_sourcePath stays with the user's
            // file, for messages and for the folder of extracted files.
            m_path = path;
        }
    }
    if (CProgressHandler* pProgress = GetProgress()) {
        pProgress->SetMaxProgressTic(kXmlImportTics);
        pProgress->SetCurrentProgressTic(0);
        pProgress->Tic(0); // the display shows before the file is read and converted
    }
    if (!Open(path, xsl))
        return false;
    if (CProgressHandler* pProgress = GetProgress()) {
        // 1000 branches make 10 for each step. With fewer than 100 the division gives 0, and the
        // minimum of 1 keeps BranchRead from dividing by zero.
        m_nBranchesPerTic = std::max(1, CountBranches(Child(m_pRoot, "Roots")) / kXmlImportTics);
        pProgress->Tic(0);
    }
    // What a filter's sheet changed on the way comes first, as it happened first.
    for (CComPtr<IXMLDOMNode>& pChange : Children(Child(m_pRoot, "ImportReport")))
        Skip(Text(pChange));
    ReadMapSettings();
    // The branches get their time information from this type, so it must be set before the first
    // of them is read.
    ReadTimeType();
    // Read ahead of the branches, which look resources up by name and create a person for a name
    // they do not find. A material resource read later would already exist as a person.
    ReadTaskResources();
    if (CProjectBase* pProject = m_pDocument->GetProject();
        pProject && !ReadProjectSettings(pProject))
        Skip("The project settings");
    ReadBranches(Child(m_pRoot, "Roots"), nullptr);
    // Comes after the branches, because objects without an owner are placed relative to the first
    // main topic. Without any topic they would be placed relative to 0, 0.
    ReadFloatingObjects(Child(m_pRoot, "DocumentResources"), nullptr);
    // Must come last: a link may point to a branch further down in the file, which has no entry in
    // m_ids until it has been read.
    ResolveReferences();
    return true;
}

void CXMLImport::ReadMapSettings()
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    if (!pRoot)
        return;
    CString value;
    DWORD argb = 0;
    const std::pair<const char*, const CString&> colours[] = {
        {"PageColor", PROP_PAGE_COLOR},
        {"TextColor", PROP_TEXT_COLOR},
        {"BranchColor", PROP_BRANCH_COLOR},
        {"BranchBackgroundColor", PROP_BRANCH_BG_COLOR}};
    for (const auto& [name, property] : colours) {
        // An absent or empty colour changes nothing, so the map keeps the one it has; the settings
        // below follow the same rule.
        if (Attribute(m_pRoot, name, value) && ReadColor(value, argb))
            pRoot->UpdateProperty(property, XmlImportDecimal(argb));
    }
    if (Attribute(m_pRoot, "WordWrapText", value))
        pRoot->WordWrapText(ReadBoolean(value));
    if (Attribute(m_pRoot, "HorizontalGap", value))
        pRoot->SetHorizontalGap(XmlImportInt(value));
    if (Attribute(m_pRoot, "VerticalGap", value))
        pRoot->SetVertivalGap(XmlImportInt(value));
    if (Attribute(m_pRoot, "MinimumBranchLength", value))
        pRoot->SetMinNodeWidth(XmlImportInt(value));
    if (Attribute(m_pRoot, "ShowBranchConnections", value))
        pRoot->ShowRelationLinks(ReadBoolean(value));
}

void CXMLImport::ReadTimeType()
{
    CString value;
    Attribute(m_pRoot, "Time", value);
    // An absent or unknown value of "Time" stays with this type.
    const char* pszType = "CTimeTypeDate";
    if (value == "Historic")
        pszType = "CTimeTypeHistoric";
    else if (value == "TaskManagement")
        pszType = "CTimeTypeTaskManagement";
    else if (value == "ProjectManagement")
        pszType = "CTimeTypeProjectManagement";
    if (auto* pType = m_pDocument->CreateTypedObject<CTimeType>(pszType, ID_NULL_OBJECT))
        m_pDocument->SetTimeType(pType);
}

void CXMLImport::ReadTaskResources()
{
    for (CComPtr<IXMLDOMNode>& pChild : Children(Child(m_pRoot, "TaskResources"))) {
        CString type;
        // An entry without a type is passed over silently. A type other than 0 and 1 is noted, as
        // its name would otherwise be missing without a word.
        if (!Attribute(pChild, "Type", type))
            continue;
        const int nType = XmlImportInt(type);
        CString name;
        Attribute(pChild, "Name", name);
        if (nType != 0 && nType != 1) {
            Skip("Resource \"" + name + "\" of an unknown type");
            continue;
        }
        CResourceBase* pResource =
            m_pDocument->CreateResource(name, nType == 1 ? RT_HUMAN : RT_MATERIAL);
        CString email;
        // Only a person has an address; for a material resource the cast gives null and the
        // attribute is ignored.
        if (auto* pHuman = dynamic_cast<CHumanResource*>(pResource);
            pHuman && Attribute(pChild, "Email", email))
            pHuman->SetEmail(email);
    }
}

int CXMLImport::ImportProject(CCalendar* pCalendar, CString path, CString xsl)
{
    if (!pCalendar || !Open(path, xsl))
        return 0;
    CComPtr<IXMLDOMNode> pProject = Child(m_pRoot, "Project");
    // A file without project data counts as success and leaves the calendar unchanged. Only the
    // calendar part is read here; ImportProjectSettings takes the remaining values too.
    return !pProject || ReadCalendar(pProject, pCalendar) ? 1 : 0;
}

int CXMLImport::ImportTaskResources(CString path, CString xsl)
{
    if (!Open(path, xsl))
        return 0;
    ReadTaskResources();
    return 1;
}

int CXMLImport::ImportProjectSettings(CProjectBase* pProject, CString path, CString xsl)
{
    if (!pProject || !Open(path, xsl))
        return 0;
    return ReadProjectSettings(pProject) ? 1 : 0;
}

// An absent element is no fault, as a map need not have a project. The calendar is read first, and
// when it is malformed none of the settings below are applied.
bool CXMLImport::ReadProjectSettings(CProjectBase* pProject)
{
    CComPtr<IXMLDOMNode> pElement = Child(m_pRoot, "Project");
    if (!pElement)
        return true;
    if (!pProject || !ReadCalendar(pElement, pProject))
        return false;
    CString value;
    if (Attribute(pElement, "WorkingTimePerDay", value))
        pProject->SetWorkingTimePerDay(XmlImportInt(value));
    if (Attribute(pElement, "WorkingTimePerWeek", value))
        pProject->SetWorkingTimePerWeek(XmlImportInt(value));
    if (Attribute(pElement, "WorkingDaysPerMonth", value))
        pProject->SetWorkingDaysPerMonth(XmlImportInt(value));
    if (Attribute(pElement, "WeekStartDay", value))
        pProject->SetWeekStartDay(static_cast<DayType>(XmlImportInt(value)));
    if (Attribute(pElement, "DefaultDurationFormat", value))
        pProject->SetDefaultDurationFormat(static_cast<DurationFormat>(XmlImportInt(value)));
    CString start;
    CString finish;
    const bool bStart = Attribute(pElement, "DefaultStartTime", start);
    const bool bFinish = Attribute(pElement, "DefaultFinishTime", finish);
    // The project refuses a start after its finish; a day that moves past the old finish takes
    // its start once the finish has moved.
    if (bStart)
        pProject->SetDefaultStartTime(CTimeTask(ReadTimeOfDay(start)));
    // With a day of 8 to 17 that becomes 18 to 22, the start of 18 is refused at first, the finish
    // moves to 22, and the second try succeeds. For a day that moves to 4 to 7, the first start
    // already makes room for the new finish.
    if (bFinish)
        pProject->SetDefaultFinishTime(CTimeTask(ReadTimeOfDay(finish)));
    if (bStart)
        pProject->SetDefaultStartTime(CTimeTask(ReadTimeOfDay(start)));
    if (Attribute(pElement, "StartDate", value)) {
        pProject->SetScheduleFromStart(true);
        pProject->SetProjectStartDate(CTimeTask(ReadDateTime(value)));
    }
    // When both dates are given, both are set, but the project ends up scheduled from its finish,
    // because this comes second.
    if (Attribute(pElement, "FinishDate", value)) {
        pProject->SetScheduleFromStart(false);
        pProject->SetProjectFinishDate(CTimeTask(ReadDateTime(value)));
    }
    return true;
}

// Adds to the times the day already has; a caller that wants to replace them clears the day first.
// An absent time is read as midnight.
bool CXMLImport::ReadWorkingTimes(IXMLDOMNode* pDayElement, CWeekDay* pDay)
{
    for (CComPtr<IXMLDOMNode>& pTime : Children(Child(pDayElement, "WorkingTimes"))) {
        CString from;
        CString to;
        Attribute(pTime, "FromTime", from);
        Attribute(pTime, "ToTime", to);
        pDay->AddWorkingTime(CTimeTask(ReadTimeOfDay(from)), CTimeTask(ReadTimeOfDay(to)));
    }
    return true;
}

// Without week days in the file the calendar stays untouched and the result is true. An entry that
// lacks a needed attribute ends the reading with false, and the days read before it keep their
// changes.
bool CXMLImport::ReadCalendar(IXMLDOMNode* pOwner, CCalendar* pCalendar)
{
    if (!pCalendar)
        return false;
    CComPtr<IXMLDOMNode> pElement = pOwner ? Child(pOwner, "Calendar") : nullptr;
    CComPtr<IXMLDOMNode> pDays = pElement ? Child(pElement, "WeekDays") : nullptr;
    if (!pDays)
        return true;
    pCalendar->CreateCalendar(pCalendar->GetName(), nullptr);
    CPOM* pTable = pCalendar->GetPOM();
    for (CComPtr<IXMLDOMNode>& pChild : Children(pDays)) {
        CString type;
        CString working;
        if (!Attribute(pChild, "DayType", type) || !Attribute(pChild, "DayWorking", working))
            return false;
        const int nType = XmlImportInt(type);
        const bool bWorking = XmlImportInt(working) != 0;
        // Types 0 to 6 change one of the default week days. Any other number is taken as a period
        // of exceptional days and needs its dates.
        if (nType >= 0 && nType <= 6) {
            CWeekDay* pDay = pCalendar->GetDefaultDay(static_cast<DayType>(nType));
            if (!pDay)
                return false;
            // The file's times replace the old ones instead of joining them. A day that is not
            // worked stays empty, and that is what marks it as free.
            pDay->DeleteAllChildren();
            if (bWorking)
                ReadWorkingTimes(pChild, pDay);
            pDay->SetPmDirty();
            continue;
        }
        CComPtr<IXMLDOMNode> pPeriod = Child(pChild, "TimePeriod");
        CString from;
        CString to;
        if (!pPeriod || !Attribute(pPeriod, "FromDate", from) || !Attribute(pPeriod, "ToDate", to))
            return false;
        const double last = ReadDate(to);
        // One day object is made for each date, with the last included: 6 May to 8 May gives
        // three. Both ends are midnights, so steps of 86400 seconds meet the last one exactly. A
        // period that ends before it starts makes none.
        for (double date = ReadDate(from); date <= last; date += 86400.0) {
            auto* pDay = pTable ? pTable->CreateTypedObject<CWeekDay>() : nullptr;
            if (!pDay)
                return false;
            pDay->SetDayType(DT_EXCEPTION);
            pDay->SetTime(date);
            if (bWorking)
                ReadWorkingTimes(pChild, pDay);
            // The day was created before the calendar could refuse it, so a refused one has to be
            // removed again.
            if (!pCalendar->AddDay(pDay))
                pDay->Delete();
        }
    }
    return true;
}

void CXMLImport::ReadBranches(IXMLDOMNode* pList, CBaseNode* pParent)
{
    for (CComPtr<IXMLDOMNode>& pChild : Children(pList)) {
        if (Name(pChild) == "tvnd:Branch")
            ReadBranch(pChild, pParent);
    }
}

// Creates the branch, dresses it from its child elements and attributes, and then reads its
// sub-branches, so that a parent is complete before its children. The recursion goes as deep as
// the map does. Absent attributes leave the values the new branch has.
void CXMLImport::ReadBranch(IXMLDOMNode* pBranch, CBaseNode* pParent)
{
    CComPtr<IXMLDOMNode> pText = Child(pBranch, "BranchText");
    CString text = Text(pText);
    // Taken before the name is cut, so that messages quote the name as the file has it.
    const CString who = Who(pBranch, text);
    // The editors keep no more than this; a longer name would be cut at its first edit.
    if (const int limit = m_nTextLimit; text.GetLength() > limit) {
        text = text.Left(limit);
        CString change;
        change.Format("%s: the name was cut to %i characters.", who.GetString(), limit);
        Skip(change);
    }
    CNode* pNode = AddNode(text, pParent);
    // Counted before the test, as CountBranches has counted this branch too. When no node could be
    // made, its whole subtree is left out under the single note below.
    BranchRead();
    if (!pNode) {
        Skip("Branch \"" + text + "\"");
        return;
    }
    CString value;
    DWORD argb = 0;
    if (auto* pView = dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView")); pView && pText) {
        if (Attribute(pText, "Color", value) && ReadColor(value, argb))
            pView->UpdateProperty(PROP_TEXT_COLOR, XmlImportDecimal(argb));
        if (Attribute(pText, "BackgroundColor", value) && ReadColor(value, argb))
            pView->UpdateProperty(PROP_TEXT_BG_COLOR, XmlImportDecimal(argb));
        if (Attribute(pText, "Alignment", value))
            pView->UpdateProperty(PROP_ALIGNMENT, ReadAlignment(XmlImportInt(value)));
        if (Attribute(pText, "Font", value)) {
            // The view copies the font.
            CFontInfo font(ReadFont(value));
            pView->SetFontInfo(&font);
        }
    }
    if (CComPtr<IXMLDOMNode> pPicture = Child(pBranch, "BranchPicture")) {
        CString picture;
        CString type;
        bool bPicture = Attribute(pPicture, "Path", picture);
        // A picture either names its file or carries the data with its type. The counter keeps the
        // names apart: the first picture of type "png" is "file1.png", the next "file2.png".
        if (!bPicture && Attribute(pPicture, "Type", type)) {
            CString name;
            name.Format("file%i.%s", ++m_nExtracted, type.GetString());
            bPicture = WriteCarriedFile(pPicture, name, picture);
        }
        if (bPicture) {
            // The size in case the file gives none; Attribute changes these texts only when it
            // finds something.
            CString width = "80";
            CString height = "80";
            Attribute(pPicture, "Width", width);
            Attribute(pPicture, "Height", height);
            PlaceObject(pNode, picture, XmlImportInt(width), XmlImportInt(height));
            // Asked for only after PlaceObject, as the branch has no view of this picture before.
            // What was placed need not have an image view, and then the three attributes do not
            // apply.
            if (auto* pImage = dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView"))) {
                if (Attribute(pPicture, "Opacity", value))
                    pImage->SetOpacity(XmlImportInt(value));
                if (Attribute(pPicture, "Name", value))
                    pImage->SetName(value);
                if (Attribute(pPicture, "IncludeInExport", value))
                    pImage->UpdateProperty(PROP_INCLUDE_IN_EXPORT, value);
            }
        } else {
            Skip("Picture carried in branch \"" + text + "\"");
        }
    }
    if (CComPtr<IXMLDOMNode> pBoundary = Child(pBranch, "Boundary")) {
        pNode->UpdateProperty(PROP_BOUNDARY, "1");
        // The property above switches the boundary on, so the view is asked for afterwards.
        // Without a view only the colours are lost.
        if (CBoundaryView* pView = pNode->GetBoundaryView()) {
            if (Attribute(pBoundary, "Color", value) && ReadColor(value, argb))
                pView->UpdateProperty(PROP_BOUNDARY_COLOR, XmlImportDecimal(argb));
            if (Attribute(pBoundary, "BackgroundColor", value) && ReadColor(value, argb))
                pView->UpdateProperty(PROP_BOUNDARY_FILL_COLOR, XmlImportDecimal(argb));
        }
    }
    if (CComPtr<IXMLDOMNode> pTime = Child(pBranch, "TimeInfo")) {
        CString value;
        const bool bStart = Attribute(pTime, "Start", value);
        const bool bEnd = Attribute(pTime, "End", value);
        CTimeType* pType = m_pDocument->GetTimeType();
        // A branch without start and finish gets no time information, and task data under it is
        // not read.
        if ((bStart || bEnd) && pType) {
            if (CTimeInfo* pInfo = pType->CreateTimeInfo(pNode)) {
                // Only tasks are bound to the years of planning. A plain date in 1850 stays as it
                // is, while the same date on a task is moved.
                const bool bTask = dynamic_cast<CTaskTimeInfo*>(pInfo) != nullptr;
                double time = 0;
                if (ReadTimeAttribute(pTime, "Start", "start", who, bTask, time)) {
                    pInfo->SetStartFormatResolution(5);
                    pInfo->SetStartTime(time, false);
                }
                if (ReadTimeAttribute(pTime, "End", "finish", who, bTask, time)) {
                    pInfo->SetEndFormatResolution(5);
                    pInfo->SetEndTime(time, false);
                }
                if (CComPtr<IXMLDOMNode> pTask = Child(pTime, "Task")) {
                    // With a time type that has no tasks the cast gives null, and ReadTask refuses
                    // the data; the dates set above remain.
                    if (!ReadTask(pTask, dynamic_cast<CTaskTimeInfo*>(pInfo), who))
                        Skip("Task data of branch \"" + text + "\"");
                }
            }
        }
    }
    if (CComPtr<IXMLDOMNode> pComment = Child(pBranch, "Comment")) {
        // Place and size of a comment that gives none.
        CString left = "100";
        CString top = "-100";
        CString width = "200";
        CString height = "150";
        Attribute(pComment, "Left", left);
        Attribute(pComment, "Top", top);
        Attribute(pComment, "Width", width);
        Attribute(pComment, "Height", height);
        AddTextNote(pNode, Text(pComment), XmlImportInt(left), XmlImportInt(top),
                    XmlImportInt(width), XmlImportInt(height));
    }
    // emplace keeps the first entry, so when an id occurs twice, links go to the branch that came
    // first in the file.
    if (Attribute(pBranch, "Id", value))
        m_ids.emplace(value, pNode);
    if (Attribute(pBranch, "Color", value) && ReadColor(value, argb))
        pNode->UpdateProperty(PROP_BRANCH_COLOR, XmlImportDecimal(argb));
    // Both colours are the shape's, as the writer reads them: a shape whose style gives it a
    // fill of its own would not take the branch's background, and a main topic has no branch.
    if (Attribute(pBranch, "BackgroundColor", value) && ReadColor(value, argb)) {
        if (pNode->GetBranchView())
            pNode->UpdateProperty(PROP_BRANCH_BG_COLOR, XmlImportDecimal(argb));
        if (CNodeView* pShape = pNode->GetBaseView())
            pShape->UpdateProperty(PROP_BRANCH_BG_COLOR, XmlImportDecimal(argb));
    }
    if (Attribute(pBranch, "LineColor", value) && ReadColor(value, argb))
        if (CNodeView* pShape = pNode->GetBaseView())
            pShape->UpdateProperty(PROP_LINE_COLOR, XmlImportDecimal(argb));
    if (Attribute(pBranch, "IncludeInExport", value))
        pNode->SetIncludeInExport(ReadBoolean(value));
    if (Attribute(pBranch, "Priority", value))
        pNode->SetPriority(XmlImportInt(value));
    if (Attribute(pBranch, "PercentComplete", value))
        pNode->SetPercentComplete(XmlImportInt(value));
    CComPtr<IXMLDOMNode> pObjects = Child(pBranch, "BranchResources");
    // Both methods go through the same list. The first takes the items with a floating comment or
    // picture, the second the kinds attached to the branch, and each passes over those of the
    // other.
    ReadFloatingObjects(pObjects, pNode);
    ReadAttachedObjects(pObjects, pNode);
    for (CComPtr<IXMLDOMNode>& pResource : Children(Child(pBranch, "Resources"))) {
        const CString name = Text(pResource);
        CResourceBase* pFound = m_pDocument->GetResource(name);
        // Names listed under "TaskResources" exist by now; one that is not listed there becomes a
        // person.
        if (!pFound)
            pFound = m_pDocument->CreateResource(name, RT_HUMAN);
        if (pFound)
            pNode->AddResource(pFound);
    }
    ReadBranches(Child(pBranch, "SubBranches"), pNode);
}

// Counts whole subtrees: a main topic with two sub-branches gives 3. It goes the same way through
// the file as ReadBranches, so that the steps of the progress fit the branches read.
int CXMLImport::CountBranches(IXMLDOMNode* pList) const
{
    int nCount = 0;
    for (const CComPtr<IXMLDOMNode>& pChild : Children(pList))
        if (Name(pChild) == "tvnd:Branch")
            nCount += 1 + CountBranches(Child(pChild, "SubBranches"));
    return nCount;
}

void CXMLImport::BranchRead()
{
    CProgressHandler* pProgress = GetProgress();
    // With 10 branches for each step, the 10th, the 20th and so on move the display. Nothing is
    // counted without a display, because the test of `pProgress` comes first.
    if (pProgress && ++m_nBranchesRead % m_nBranchesPerTic == 0)
        pProgress->Tic(1);
}

// False makes the caller note that task data was lost. It comes back for time information that is
// no task, and for links to predecessors in a document without a project; in the second case all
// the values before them have been set.
bool CXMLImport::ReadTask(IXMLDOMNode* pTask, CTaskTimeInfo* pInfo, const CString& who)
{
    if (!pInfo)
        return false;
    CString value;
    // Flagging a milestone drops the duration; a milestone given a duration afterwards keeps it,
    // so the flag is read first.
    if (Attribute(pTask, "Milestone", value))
        pInfo->SetMileStone(ReadBoolean(value));
    if (Attribute(pTask, "DurationFormat", value))
        pInfo->SetDurationFormat(static_cast<DurationFormat>(XmlImportInt(value)), false);
    if (Attribute(pTask, "Duration", value)) {
        // "PT-2H0M0S" is -7200 seconds and leaves the duration as it was. A duration over the
        // whole span of planning is not dropped but cut to that span.
        const double seconds = ReadDuration(value, false);
        if (seconds < 0) {
            Skip(who + ": the duration " + value + " is negative: left out.");
        } else if (seconds > kLongestDuration) {
            Skip(who + ": the duration " + value + " is longer than a plan can be: cut to "
                 + CXMLExport::DurationText(kLongestDuration) + ".");
            pInfo->SetDuration(CTimeSpanTask(kLongestDuration), false);
        } else {
            pInfo->SetDuration(CTimeSpanTask(seconds), false);
        }
    }
    if (Attribute(pTask, "Contact", value))
        pInfo->SetContact(value);
    if (Attribute(pTask, "CreateDate", value))
        pInfo->SetCreateDate(CTimeStd(ReadDateTime(value)));
    double time = 0;
    if (ReadTimeAttribute(pTask, "Deadline", "deadline", who, true, time))
        pInfo->SetDeadline(CTimeTask(time));
    if (Attribute(pTask, "ConstraintType", value)) {
        const int type = XmlImportInt(value);
        pInfo->SetConstraintType(static_cast<ConstraintType>(type));
        // For types 0 and 1 a date in the file is ignored; for the others an unreadable date
        // leaves the type set without one.
        if (type > 1
            && ReadTimeAttribute(pTask, "ConstraintDate", "constraint date", who, true, time))
            pInfo->SetConstraintDate(CTimeTask(time), false);
    }
    DWORD argb = 0;
    if (Attribute(pTask, "FillColor", value) && ReadColor(value, argb))
        pInfo->SetTaskColor1(argb);
    if (Attribute(pTask, "BorderColor", value) && ReadColor(value, argb))
        pInfo->SetTaskColor2(argb);
    if (Attribute(pTask, "ShowResources", value))
        pInfo->SetShowResources(ReadBoolean(value));
    if (Attribute(pTask, "ShowTaskName", value))
        pInfo->SetShowTaskName(ReadBoolean(value));
    CComPtr<IXMLDOMNode> pPredecessors = Child(pTask, "Predecessors");
    if (!pPredecessors)
        return true;
    // Without a project the task data is kept but its links have nothing to schedule in.
    if (!m_pDocument->GetProject())
        return false;
    // A predecessor may stand further down in the file, so the link only waits here, together with
    // the task and its name for messages.
    for (CComPtr<IXMLDOMNode>& pLink : Children(pPredecessors))
        m_pendingPredecessors.push_back({pInfo, pLink, who});
    return true;
}

// There are three outcomes. An absent attribute gives false without a note, a text that is no date
// gives false with one, and a date outside planning gives true with the moved time and a note.
// After false `time` is unchanged.
bool CXMLImport::ReadTimeAttribute(IXMLDOMNode* pElement, const char* pszName, const char* pszWhat,
                                   const CString& who, bool bTaskRange, double& time)
{
    CString value;
    if (!Attribute(pElement, pszName, value))
        return false;
    if (!IsDateTime(value)) {
        Skip(who + ": the " + pszWhat + " \"" + value + "\" is not a date: left out.");
        return false;
    }
    time = ReadDateTime(value);
    // Planning keeps its dates within these years and would move the date without a word.
    if (bTaskRange && (time < CTimeTask::kMinimum || time > CTimeTask::kMaximum)) {
        // A task that starts in 1970 gets the earliest date of planning, and the note shows both
        // dates.
        time = std::clamp(time, CTimeTask::kMinimum, CTimeTask::kMaximum);
        Skip(who + ": the " + pszWhat + " " + value
             + " lies outside the years 1984 to 2049: moved to " + CXMLExport::DateTimeText(time)
             + ".");
    }
    return true;
}

// Names a branch in messages, such as: Task 12 "Buy paint". The word is "Task" when the time
// information holds task data, and the id is left out when there is none. Line breaks become
// blanks and a name of 70 characters keeps 60 and three dots, so each note stays on one short
// line.
CString CXMLImport::Who(IXMLDOMNode* pBranch, const CString& name) const
{
    CString shown = name;
    shown.Replace('\n', ' ');
    if (shown.GetLength() > 60)
        shown = shown.Left(60) + "...";
    CComPtr<IXMLDOMNode> pTime = Child(pBranch, "TimeInfo");
    CString who = pTime && Child(pTime, "Task") ? "Task" : "Branch";
    CString id;
    if (Attribute(pBranch, "Id", id) && !id.IsEmpty())
        who += " " + id;
    return who + " \"" + shown + "\"";
}

// The whole text must fit: a date, then perhaps a time, then perhaps seconds. "2024-05-07" and
// "2024-05-07T08:30" pass; "2024-5-7" fails for want of two digits, and "2024-05-07Z" for the
// letter left over at the end. ReadDateTime would take a value from each of them.
bool CXMLImport::IsDateTime(const CString& text)
{
    const char* p = text.GetString();
    // Exactly `digits` digits, or at least one for 0.
    const auto number = [&p](int digits, long& value) {
        const char* start = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        // The year may have any number of digits up to twelve; the other parts need exactly two.
        if (p == start || (digits && p - start != digits) || p - start > 12)
            return false;
        value = std::strtol(start, nullptr, 10);
        return true;
    };
    // Moves on only when the character is there. The same test thus serves for required separators
    // and for optional ones, such as the sign or the "T".
    const auto separator = [&p](char c) { return *p == c ? (++p, true) : false; };
    long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    separator('-'); // years before the common era
    if (!number(0, year) || !separator('-') || !number(2, month) || !separator('-')
        || !number(2, day))
        return false;
    if (separator('T')) {
        if (!number(2, hour) || !separator(':') || !number(2, minute))
            return false;
        if (separator(':') && !number(2, second))
            return false;
    }
    if (*p)
        return false;
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2024 are leap years, 1900 and 2023 are not. The table holds 29 for February, and
    // the test below lowers it to 28 in other years, so "2023-02-29" is refused.
    const bool bLeap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is tested first because it is the index into `days`; a month of 0 or 13 would read
    // outside the table.
    return month >= 1 && month <= 12 && day >= 1
           && day <= (month == 2 && !bLeap ? 28 : days[month - 1]) && hour <= 24 && minute <= 59
           && second <= 59;
}

// Used with a branch as owner and, for the map's own objects, with null. Left and top are
// distances from FloatingOrigin: an origin of 100, 50 with a left of 20 and a top of -10 places
// the object at 120, 40.
void CXMLImport::ReadFloatingObjects(IXMLDOMNode* pList, CBaseNode* pOwner)
{
    auto* pOwnerNode = dynamic_cast<CNode*>(pOwner);
    for (CComPtr<IXMLDOMNode>& pItem : Children(pList)) {
        if (Name(pItem) != "tvnd:ResourceItem")
            continue;
        if (CComPtr<IXMLDOMNode> pComment = Child(pItem, "FloatingComment")) {
            ReadFloatingComment(pComment, pOwnerNode);
            continue;
        }
        CComPtr<IXMLDOMNode> pPicture = Child(pItem, "FloatingPicture");
        if (!pPicture)
            continue;
        CString path;
        // A floating picture can only refer to a file; data carried in the element is not read
        // here, as it is for a branch's picture.
        if (!Attribute(pPicture, "Path", path)) {
            Skip("Floating picture without a file");
            continue;
        }
        CString width = "80", height = "80", left = "0", top = "0", value;
        Attribute(pPicture, "Width", width);
        Attribute(pPicture, "Height", height);
        Attribute(pPicture, "Left", left);
        Attribute(pPicture, "Top", top);
        const Gdiplus::Point origin = FloatingOrigin(pOwnerNode);
        CImageView* pView = AddFloatingImage(pOwnerNode, path, origin.X + XmlImportInt(left),
                                             origin.Y + XmlImportInt(top), XmlImportInt(width),
                                             XmlImportInt(height));
        if (!pView) {
            Skip("Floating picture \"" + path + "\"");
            continue;
        }
        // A value outside 0 to 100 is ignored, and the picture keeps the opacity it has.
        if (Attribute(pPicture, "Opacity", value) && XmlImportInt(value) >= 0
            && XmlImportInt(value) <= 100)
            pView->SetOpacity(XmlImportInt(value));
        DWORD argb = 0;
        if (Attribute(pPicture, "LineColor", value) && ReadColor(value, argb))
            pView->UpdateProperty(PROP_LINE_COLOR, XmlImportDecimal(argb));
        if (Attribute(pPicture, "LineWidth", value))
            pView->UpdateProperty(PROP_LINE_WIDTH, value);
        // Written for every floating picture, so read back as well.
        if (Attribute(pPicture, "Name", value))
            pView->SetName(value);
        if (Attribute(pPicture, "IncludeInExport", value))
            pView->UpdateProperty(PROP_INCLUDE_IN_EXPORT, value);
    }
}

// The point from which places in the file are measured: the owner or, for objects of the map, its
// first main topic. As they are relative, the objects keep their distance to the topic wherever it
// lies.
Gdiplus::Point CXMLImport::FloatingOrigin(CNode* pOwner) const
{
    if (pOwner)
        return pOwner->GetFixedPosition(Gdiplus::Point(0, 0));
    auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
    if (pRoot && !pRoot->GetSubNodes().empty())
        return pRoot->GetSubNodes().front()->GetFixedPosition(Gdiplus::Point(0, 0));
    return Gdiplus::Point(0, 0);
}

void CXMLImport::ReadFloatingComment(IXMLDOMNode* pComment, CNode* pOwner)
{
    // A comment of the map itself hangs on the document node.
    CBaseNode* pHolder = pOwner;
    if (!pHolder)
        pHolder = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
    auto* pView = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView", ID_NULL_OBJECT);
    if (!pHolder || !pView) {
        Skip("Floating comment \"" + Text(pComment) + "\"");
        return;
    }
    CString value;
    CString width = "0", left = "0", top = "0";
    Attribute(pComment, "Width", width);
    Attribute(pComment, "Left", left);
    Attribute(pComment, "Top", top);
    const Gdiplus::Point origin = FloatingOrigin(pOwner);
    const Gdiplus::Point position(origin.X + XmlImportInt(left), origin.Y + XmlImportInt(top));
    // The font of a comment that names none, in the form that ReadFont produces: the parts are
    // separated by tabs.
    CString description = "Arial\t10\t0";
    if (Attribute(pComment, "Font", value))
        description = ReadFont(value);
    CFontInfo font(description);
    pView->SetGraphicEngine(pHolder->GetGraphicEngine());
    // Colour 3 of the map is black; a background of 0 is none.
    pView->Create(Text(pComment), position, &font, 3, 0);
    pHolder->AddExternalObject(pView);
    // An absent width is read as 0 and leaves the view its own limit for wrapping.
    if (XmlImportInt(width) != 0)
        pView->SetMaxWidthBeforeWrap(XmlImportInt(width));
    DWORD argb = 0;
    const std::pair<const char*, const CString*> colours[] = {
        {"TextColor", &PROP_TEXT_COLOR},
        {"BackgroundColor", &PROP_TEXT_BG_COLOR},
        {"BorderColor", &PROP_FRAME_COLOR},
        {"LineColor", &PROP_LINE_COLOR}};
    for (const auto& [name, property] : colours) {
        if (Attribute(pComment, name, value) && ReadColor(value, argb))
            pView->UpdateProperty(*property, XmlImportDecimal(argb));
    }
    if (Attribute(pComment, "BorderWidth", value))
        pView->UpdateProperty(PROP_FRAME_WIDTH, value);
    if (Attribute(pComment, "LineWidth", value))
        pView->UpdateProperty(PROP_LINE_WIDTH, value);
    if (Attribute(pComment, "Alignment", value))
        pView->UpdateProperty(PROP_ALIGNMENT, ReadAlignment(XmlImportInt(value)));
    if (Attribute(pComment, "IncludeInExport", value))
        pView->UpdateProperty(PROP_INCLUDE_IN_EXPORT, value);
    // The place is set once more after the font, the width and the frame, so the file's position
    // is the last word; the view is then told to draw itself anew.
    pView->SetFixedPosition(position);
    pView->Update(DIRTY_APPEARANCE);
}

// Turns each item into one object of the branch, by the name of its first child element. Kinds
// that are not known here, the floating ones among them, are passed over without a note. What
// lacks its file, its target or readable content is noted, and the next item follows.
void CXMLImport::ReadAttachedObjects(IXMLDOMNode* pList, CBaseNode* pNode)
{
    for (CComPtr<IXMLDOMNode>& pItem : Children(pList)) {
        if (Name(pItem) != "tvnd:ResourceItem")
            continue;
        std::vector<CComPtr<IXMLDOMNode>> content = Children(pItem);
        if (content.empty())
            continue;
        IXMLDOMNode* pElement = content.front();
        CString kind = Name(pElement);
        // "tvnd:Picture" becomes "Picture", so the comparisons below do without the prefix.
        if (kind.GetLength() >= 6 && kind.Left(5) == "tvnd:")
            kind = kind.Mid(5);
        CString value;
        CString name;
        const bool bName = Attribute(pElement, "Name", name);
        CString include;
        const bool bInclude = Attribute(pElement, "IncludeInExport", include);
        // Applies what the kinds have in common once the content is set. An absent attribute
        // leaves the object's own value.
        auto finish = [&](CObjectRes* pObject) {
            if (bName)
                pObject->UpdateProperty(PROP_NAME, name);
            if (bInclude)
                pObject->UpdateProperty(PROP_INCLUDE_IN_EXPORT, include);
        };

        const char* pszFileType = nullptr;
        if (kind == "Picture")
            pszFileType = "CImageObjectRes";
        else if (kind == "Sound")
            pszFileType = "CSoundObjectRes";
        else if (kind == "TextLink")
            pszFileType = "CTextDocObjectRes";
        else if (kind == "Video")
            pszFileType = "CVideoObjectRes";
        else if (kind == "Flash")
            pszFileType = "CFlashObjectRes";

        // These kinds differ only in the class of their object: each refers to a file by its path,
        // and the file is not copied.
        if (pszFileType) {
            if (!Attribute(pElement, "Path", value)) {
                Skip(kind + " without a file");
                continue;
            }
            auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>(pszFileType, ID_NULL_OBJECT);
            if (!pObject)
                continue;
            pNode->AddResourceObject(pObject);
            pObject->UpdateProperty(PROP_PATH, value);
            finish(pObject);
        } else if (kind == "RtfText") {
            XmlImportCheck(pElement->put_dataType(_bstr_t("bin.base64")));
            VARIANT typed;
            VariantInit(&typed);
            if (FAILED(pElement->get_nodeTypedValue(&typed)) || typed.vt != (VT_ARRAY | VT_UI1)) {
                VariantClear(&typed);
                Skip("A note that is not base64");
                continue;
            }
            LONG upper = -1;
            SafeArrayGetUBound(typed.parray, 1, &upper);
            void* pData = nullptr;
            SafeArrayAccessData(typed.parray, &pData);
            // The bytes have no terminator, so the length goes along. The copy must be made while
            // the array is locked, as the array is cleared right after.
            const CString rtf(static_cast<const char*>(pData), static_cast<int>(upper + 1));
            SafeArrayUnaccessData(typed.parray);
            VariantClear(&typed);
            auto* pObject = m_pDocument->CreateTypedObject<CInternalTextObjectRes>(
                "CInternalTextObjectRes", ID_NULL_OBJECT);
            if (!pObject)
                continue;
            pNode->AddResourceObject(pObject);
            pObject->SetInternalText(rtf);
            finish(pObject);
        } else if (kind == "ASCIIText" || kind == "HTMLText") {
            CString html;
            // A body of bare text is a plain note, whatever element carries it: read as markup
            // it would be no note at all.
            if (kind == "ASCIIText" || Children(pElement).empty()) {
                html = XmlImportPlainTextHtml(Text(pElement));
            } else {
                BSTR markup = nullptr;
                XmlImportCheck(pElement->get_xml(&markup));
                const CString xml = XmlImportText(markup);
                // Cuts off the tags of the element itself and keeps what is between: from
                // "<tvnd:HTMLText><b>x</b></tvnd:HTMLText>" remains "<b>x</b>". The first ">" ends
                // the opening tag and the last "<" begins the closing one.
                const int open = xml.Find('>');
                const int close = xml.ReverseFind('<');
                if (open < 0 || close <= open) {
                    Skip("A note whose markup is incomplete");
                    continue;
                }
                html = xml.Mid(open + 1, close - open - 1);
            }
            auto* pObject = m_pDocument->CreateTypedObject<CInternalTextObjectRes>(
                "CInternalTextObjectRes", ID_NULL_OBJECT);
            if (!pObject)
                continue;
            pNode->AddResourceObject(pObject);
            // The object is on the branch already and stays there without its text, so the loss is
            // noted.
            if (!ConvertHtml(html, pObject))
                Skip("A note that could not be converted");
            finish(pObject);
        } else if (kind == "Hyperlink" || kind == "Button") {
            auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>(
                kind == "Button" ? "CButtonObjectRes" : "CTextObjectRes", ID_NULL_OBJECT);
            if (!pObject)
                continue;
            pNode->AddResourceObject(pObject);
            pObject->UpdateProperty(PROP_NAME, name);
            if (bInclude)
                pObject->UpdateProperty(PROP_INCLUDE_IN_EXPORT, include);
            // Only one target is taken, in the order address, file, mail and carried file. When an
            // element has both "Url" and "Path", the path is ignored.
            if (Attribute(pElement, "Url", value)) {
                pObject->UpdateProperty(PROP_LINK_TYPE, "CUrlLink");
                pObject->UpdateProperty(PROP_URL, value);
            } else if (Attribute(pElement, "Path", value)) {
                pObject->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
                pObject->UpdateProperty(PROP_LINK_PATH, value);
            } else if (Attribute(pElement, "Email", value)) {
                pObject->UpdateProperty(PROP_LINK_TYPE, "CMailLink");
                pObject->UpdateProperty(PROP_EMAIL_ADDRESS, value);
            } else if (Attribute(pElement, "Embedded", value)) {
                CString path;
                // The carried file is written to the folder the user chooses, and the link then
                // leads to it like to any other file. `path` is the name really used, which may
                // have a number added.
                if (WriteCarriedFile(pElement, value, path)) {
                    pObject->UpdateProperty(PROP_LINK_TYPE, "CFileLink");
                    pObject->UpdateProperty(PROP_LINK_PATH, path);
                } else {
                    Skip("File \"" + value + "\" carried in a link");
                }
            }
        } else if (kind == "Relation") {
            CString target;
            if (!Attribute(pElement, "Target", target)) {
                Skip("Relation without a target");
                continue;
            }
            auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>("CBranchRelationObjectRes",
                                                                       ID_NULL_OBJECT);
            auto* pLink =
                m_pDocument->CreateTypedObject<CRelationLink>("CRelationLink", ID_NULL_OBJECT);
            if (!pObject || !pLink)
                continue;
            pNode->AddResourceObject(pObject);
            if (bName)
                pObject->UpdateProperty(PROP_NAME, name);
            pObject->SetObjectLink(pLink);
            if (Attribute(pElement, "LineWidth", value))
                pLink->UpdateProperty(PROP_LINE_WIDTH, value);
            DWORD argb = 0;
            if (Attribute(pElement, "LineColor", value) && ReadColor(value, argb))
                pLink->UpdateProperty(PROP_LINE_COLOR, XmlImportDecimal(argb));
            if (Attribute(pElement, "HoverColor", value) && ReadColor(value, argb))
                pLink->UpdateProperty(PROP_HOVER_COLOR, XmlImportDecimal(argb));
            // The target is an id, perhaps of a branch not read yet. The link exists already,
            // complete but for its target.
            m_pendingRelations.emplace_back(pLink, target);
        }
    }
}

// Completes the links between branches once the tree stands. A relation to an unknown id keeps its
// link without a target. Links to predecessors are checked one by one, and each that is dropped or
// changed is noted under the name of its task.
void CXMLImport::ResolveReferences()
{
    for (auto& [pLink, target] : m_pendingRelations) {
        const auto it = m_ids.find(target);
        if (it != m_ids.end())
            pLink->SetLinkTarget(it->second);
    }
    for (auto& [pTask, pLink, who] : m_pendingPredecessors) {
        CString id;
        Attribute(pLink, "Predecessor", id);
        const auto it = m_ids.find(id);
        auto* pNode = it == m_ids.end() ? nullptr : dynamic_cast<CNode*>(it->second);
        // A branch that exists but is no task counts as missing too, as there is nothing to
        // schedule after it.
        auto* pPredecessor = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
        if (!pPredecessor) {
            Skip(who + ": the link to task " + id + " was left out: there is no such task.");
            continue;
        }
        CString value = "1";
        Attribute(pLink, "Type", value);
        int type = XmlImportInt(value);
        if (type < LT_FINISH_TO_FINISH || type > LT_START_TO_START) {
            // Planning knows no other kind and would carry it along unplanned.
            Skip(who + ": the link to task " + id + " has the unknown type " + value
                 + ": read as finish-to-start.");
            type = LT_FINISH_TO_START;
        }
        // Two tasks can be tied only once, so the link that came first in the file stays. This is
        // tested before the new link is added, while the two cases can still be told apart in the
        // note.
        if (pTask->GetTaskRelation(pPredecessor->GetObjectId())) {
            Skip(who + ": the second link to task " + id + " was left out.");
            continue;
        }
        CTaskRelation* pRelation =
            pTask->AddPredecessorTask(pPredecessor, static_cast<LinkType>(type));
        if (!pRelation) {
            Skip(who + ": the link to task " + id
                 + " was left out: it would close a loop, or tie a task to its own summary.");
            continue;
        }
        int format = 3;
        // The format is read before the lag because it decides how the lag is written: as a plain
        // number such as "50" in the percent formats, otherwise as a duration, where "PT8H0M0S" is
        // 28800 seconds.
        if (Attribute(pLink, "LagFormat", value)) {
            format = XmlImportInt(value);
            pRelation->SetDurationFormat(static_cast<DurationFormat>(format));
        }
        if (Attribute(pLink, "LinkLag", value))
            pRelation->SetDuration(
                CTimeSpanTask(ReadDuration(value, XmlImportIsPercentFormat(format))));
    }
}
