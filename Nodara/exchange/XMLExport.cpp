/*
 * Builds an XML document of a map, a calendar, project settings or resources in an MSXML DOM and
 * writes it to a file, optionally through an XSLT sheet. The constructor sets up the declaration
 * and the root element; an Export method then has the Write methods append below it. Nodes are
 * numbered before any branch is written, so that relations can name branches that come later.
 * Values equal to a default are mostly left out, which works because SetAttribute ignores empty
 * text. COM failures are thrown as _com_error. Elements pile up in one DOM, so each export needs a
 * fresh object.
 */
#include "exchange/XMLExport.h"

#include "document/MindMapDoc.h"
#include "tasks/TimeTypeDate.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundaryView.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/BranchView.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/Calendar.h>
#include <NdBase/ColorList.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/ResourceBase.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Tools/FontInfo.h>
#include <Vault/POM.h>

#include <comdef.h>
#include <comutil.h>
#include <gdiplus.h>
#include <oleauto.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The root and the elements made by CreateElement are bound to this string. XSLT matches elements
// by namespace, so sheets written for it stop matching if it changes.
const char* const CXMLExport::kNamespace = "http://www.tarnvale.com/nodara/xml/map";

namespace {

const char kXmlExportSchemaNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// Turns a failed HRESULT into a _com_error exception. Success codes other than S_OK, such as
// S_FALSE, pass, so a call that reports trouble that way needs a check of its own.
void XmlExportCheck(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
}

// COM must be initialised on the calling thread, and this ProgID must be registered; otherwise the
// function throws and no exporter can be constructed.
CComPtr<IXMLDOMDocument2> XmlExportCreateDocument()
{
    CLSID clsid{};
    XmlExportCheck(CLSIDFromProgID(_bstr_t("Msxml2.DOMDocument.4.0"), &clsid));
    CComPtr<IXMLDOMDocument2> pDom;
    XmlExportCheck(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                    reinterpret_cast<void**>(&pDom)));
    return pDom;
}

CString XmlExportText(BSTR text)
{
    // The `false` makes _bstr_t take over the BSTR instead of copying it, so it is freed here and
    // the caller must not use it again. Null gives an empty text.
    CString result(text ? static_cast<const char*>(_bstr_t(text, false)) : "");
    return result;
}

bool XmlExportIsPercentFormat(int format)
{
    return format == 19 || format == 20 || format == 51 || format == 52;
}

// Some views answer colours as property texts holding a decimal ARGB value.
CString XmlExportColorFromProperty(const CString& property, DWORD omit)
{
    if (property.IsEmpty())
        return CString();
    // Read as unsigned because opaque colours lie above the range of a signed 32-bit number:
    // "4294901760" is 0xFFFF0000 and comes out as "#FF0000".
    const DWORD argb = static_cast<DWORD>(std::strtoul(property.GetString(), nullptr, 10));
    return CXMLExport::ColorText(argb, omit);
}

} // namespace

CXMLExport::CXMLExport(CMindMapDoc* pDocument)
    : m_pDocument(pDocument)
{
    m_pDom = XmlExportCreateDocument();
    CComPtr<IXMLDOMProcessingInstruction> pDeclaration;
    // Appended before the root, since an XML declaration must come first. The encoding named here
    // is the one the DOM uses when it is saved directly, as ExportProjectSettings does.
    XmlExportCheck(m_pDom->createProcessingInstruction(
        _bstr_t("xml"), _bstr_t("version=\"1.0\" encoding=\"UTF-8\""), &pDeclaration));
    XmlExportCheck(m_pDom->appendChild(pDeclaration, nullptr));

    CComPtr<IXMLDOMNode> pRoot;
    XmlExportCheck(m_pDom->createNode(_variant_t(static_cast<long>(NODE_ELEMENT)),
                                      _bstr_t("tvnd:Nodara"), _bstr_t(kNamespace), &pRoot));
    XmlExportCheck(m_pDom->appendChild(pRoot, nullptr));
    XmlExportCheck(pRoot->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&m_pRoot.p)));
    XmlExportCheck(m_pRoot->get_childNodes(&m_pRootChildren));
    XmlExportCheck(m_pDom->put_preserveWhiteSpace(VARIANT_TRUE));

    SetAttribute(m_pRoot, "xmlns:tvnd", kNamespace);
    // A schema location is a pair of namespace and location; the same string serves as both
    // halves. The attribute needs the schema-instance namespace, hence the fourth argument.
    SetAttribute(m_pRoot, "xsi:schemaLocation", CString(kNamespace) + " " + kNamespace,
                 kXmlExportSchemaNamespace);
}

CXMLExport::~CXMLExport()
{
    // The COM references are given up here, so the exporter must be destroyed before COM is
    // uninitialised on its thread.
    m_pRootChildren.Release();
    m_pRoot.Release();
    m_pDom.Release();
    m_numbers.clear();
}

// Gives an empty text when the colour equals `omit`, which makes SetAttribute leave the attribute
// out; a reader has to supply the same default. Opaque colours get six digits and others eight
// with alpha first: 0xFF3366CC becomes "#3366CC", 0x803366CC becomes "#803366CC".
CString CXMLExport::ColorText(DWORD argb, DWORD omit)
{
    CString text;
    if (argb == omit)
        return text;
    if ((argb >> 24) == 0xFF)
        text.Format("#%06X", argb & 0xFFFFFF);
    else
        text.Format("#%08X", argb);
    return text;
}

CString CXMLExport::ColorText(const void* pColor, DWORD omit)
{
    if (!pColor)
        return CString();
    // The untyped pointer must point to a Gdiplus::Color, as nothing here can check it. Null is
    // treated like a default and gives an empty text.
    return ColorText(static_cast<DWORD>(static_cast<const Gdiplus::Color*>(pColor)->GetValue()),
                     omit);
}

CString CXMLExport::DateTimeText(double time)
{
    CTimeStd t(time);
    CString text;
    // The XML Schema form without a time zone: five past nine on 3 March 2024 gives
    // "2024-03-03T09:05:00". The zero padding is required by that form.
    text.Format("%04i-%02i-%02iT%02i:%02i:%02i", t.GetYear(), t.GetMonth(), t.GetDayOfMonth(),
                t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}

CString CXMLExport::DateText(double time)
{
    CTimeStd t(time);
    CString text;
    text.Format("%04i-%02i-%02i", t.GetYear(), t.GetMonth(), t.GetDayOfMonth());
    return text;
}

CString CXMLExport::TimeOfDayText(double time)
{
    CTimeStd t(time);
    CString text;
    text.Format("%02i:%02i:%02i", t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}

CString CXMLExport::DurationText(double seconds)
{
    // Each step takes whole units off the remainder and fractions of a second are cut. 93784.6
    // seconds give 26 hours, then 184.6 left for 3 minutes and 4 seconds: "PT26H03M04S". Hours are
    // not carried over into days.
    const double hours = std::floor(seconds / 3600.0);
    const double minutes = std::floor((seconds - 3600.0 * hours) / 60.0);
    const double rest = std::floor(seconds - 3600.0 * hours - 60.0 * minutes);
    CString text;
    // Hours beyond an int are still hours: a cast would turn them negative.
    text.Format("PT%lldH%02iM%02iS", static_cast<long long>(hours), static_cast<int>(minutes),
                static_cast<int>(rest));
    return text;
}

CString CXMLExport::FontText(const CString& description)
{
    CString text = description;
    // A raw tab in an attribute is read back by XML parsers as a blank, which would blur the
    // boundaries between the font's fields; commas survive.
    text.Replace('\t', ',');
    return text;
}

// Setting a data type in SetBase64 makes MSXML add these two attributes to the element. They are
// removed from the serialised text by exact match, including the leading blank and the double
// quotes, so other spellings would stay.
CString CXMLExport::RemoveDataTypeAnnotations(const CString& xml)
{
    CString text = xml;
    text.Replace(" dt:dt=\"bin.base64\"", "");
    text.Replace(" xmlns:dt=\"urn:schemas-microsoft-com:datatypes\"", "");
    return text;
}

// Adds the prefix itself, so callers pass the bare name. The element is appended to its parent at
// once, which means that the order of calls is the order of elements in the file.
CComPtr<IXMLDOMElement> CXMLExport::CreateElement(IXMLDOMNode* pParent, const char* pszName)
{
    CComPtr<IXMLDOMNode> pNode;
    XmlExportCheck(m_pDom->createNode(_variant_t(static_cast<long>(NODE_ELEMENT)),
                                      _bstr_t((CString("tvnd:") + pszName).GetString()),
                                      _bstr_t(kNamespace), &pNode));
    XmlExportCheck(pParent->appendChild(pNode, nullptr));
    CComPtr<IXMLDOMElement> pElement;
    XmlExportCheck(
        pNode->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&pElement.p)));
    return pElement;
}

void CXMLExport::SetAttribute(IXMLDOMNode* pElement, const char* pszName, const CString& value,
                              const char* pszNamespace)
{
    // The rule the exporter builds on: an empty value writes no attribute. Defaults, unknown
    // numbers and missing names all vanish this way, so a zero that matters must arrive as the
    // text "0".
    if (value.IsEmpty())
        return;
    CComPtr<IXMLDOMNode> pAttribute;
    // createNode is used because it accepts a namespace for the attribute. With none given the
    // attribute belongs to no namespace, as is usual for unprefixed names.
    XmlExportCheck(m_pDom->createNode(_variant_t(static_cast<long>(NODE_ATTRIBUTE)),
                                      _bstr_t(pszName), _bstr_t(pszNamespace ? pszNamespace : ""),
                                      &pAttribute));
    XmlExportCheck(pAttribute->put_nodeValue(_variant_t(value.GetString())));
    CComPtr<IXMLDOMNamedNodeMap> pAttributes;
    XmlExportCheck(pElement->get_attributes(&pAttributes));
    // An attribute of the same name is replaced, so a second call for one name overwrites the
    // first.
    XmlExportCheck(pAttributes->setNamedItem(pAttribute, nullptr));
}

void CXMLExport::SetAttribute(IXMLDOMNode* pElement, const char* pszName, int value)
{
    CString text;
    // Goes through text, so 0 is written as "0" and not dropped as empty.
    text.Format("%i", value);
    SetAttribute(pElement, pszName, text);
}

void CXMLExport::SetText(IXMLDOMNode* pElement, const CString& text)
{
    if (!text.IsEmpty())
        XmlExportCheck(pElement->put_text(_bstr_t(text.GetString())));
}

void CXMLExport::SetBase64(IXMLDOMNode* pElement, const CString& bytes)
{
    // The type has to be set before the value: it tells MSXML to encode the byte array below as
    // base64.
    XmlExportCheck(pElement->put_dataType(_bstr_t("bin.base64")));
    SAFEARRAY* pArray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.GetLength()));
    if (!pArray)
        _com_issue_error(E_OUTOFMEMORY);
    void* pData = nullptr;
    SafeArrayAccessData(pArray, &pData);
    // An empty note leaves a vector of length 0 and nothing to copy.
    if (bytes.GetLength() > 0)
        std::memcpy(pData, bytes.GetString(), static_cast<size_t>(bytes.GetLength()));
    SafeArrayUnaccessData(pArray);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = pArray;
    // The result is kept and checked only after VariantClear, which frees the array; an exception
    // thrown straight away would leak it.
    const HRESULT hr = pElement->put_nodeTypedValue(value);
    VariantClear(&value);
    XmlExportCheck(hr);
}

CString CXMLExport::NumberOf(CBaseNode* pNode) const
{
    const auto it = m_numbers.find(pNode);
    // A null pointer or an unnumbered node gives an empty text, so the attribute that refers to it
    // is left out.
    return it == m_numbers.end() ? CString() : it->second;
}

// Gives the nodes running numbers from 1 in the order of the document's object list. It must run
// before the first WriteBranch, as a relation or predecessor may point to a branch that is written
// later.
void CXMLExport::NumberNodes()
{
    CPersistentObjectList objects;
    m_pDocument->GetAllObjects(objects);
    int next = 1;
    for (CPersistentObject* pObject : objects) {
        auto* pNode = dynamic_cast<CBaseNode*>(pObject);
        // Objects that are no nodes, and repeated ones, use up no number: node, picture, node,
        // first node again gives 1 and 2.
        if (!pNode || m_numbers.count(pNode))
            continue;
        CString number;
        number.Format("%i", next++);
        m_numbers[pNode] = number;
    }
}

void CXMLExport::WriteMapSettings()
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    if (pRoot) {
        // Opaque white is the page default and is left out; each colour below has its own default
        // as second argument.
        SetAttribute(m_pRoot, "PageColor", ColorText(pRoot->GetBGColor(), 0xFFFFFFFF));
        CColorList* pColors = pRoot->GetColorList();
        // The list's entries are named by their property; their own ids are the list's.
        SetAttribute(m_pRoot, "TextColor",
                     ColorText(pColors ? pColors->GetColor(PROP_TEXT_COLOR) : nullptr, 0xFF000000));
        SetAttribute(m_pRoot, "WordWrapText", pRoot->WordWrapText() ? 1 : 0);
        SetAttribute(
            m_pRoot, "BranchColor",
            ColorText(pColors ? pColors->GetColor(PROP_BRANCH_COLOR) : nullptr, 0xFF000000));
        SetAttribute(
            m_pRoot, "BranchBackgroundColor",
            ColorText(pColors ? pColors->GetColor(PROP_BRANCH_BG_COLOR) : nullptr, 0x00000000));
        const std::pair<const char*, int> numbers[] = {
            {"HorizontalGap", static_cast<int>(pRoot->GetHorizontalGap())},
            {"VerticalGap", static_cast<int>(pRoot->GetVerticalGap())},
            {"MinimumBranchLength", pRoot->GetMinNodeWidth()}};
        // Defaults in the order of `numbers`, so the two arrays must be changed together. A
        // horizontal gap of 25 writes nothing, one of 30 writes "30".
        const char* const omit[] = {"25", "8", "8"};
        for (int i = 0; i < 3; ++i) {
            CString text;
            text.Format("%i", numbers[i].second);
            if (text != omit[i])
                SetAttribute(m_pRoot, numbers[i].first, text);
        }
        if (!pRoot->ShowRelationLinks())
            SetAttribute(m_pRoot, "ShowBranchConnections", 0);
    }
    // Stays for a map without a time type and for a type not named below. The comparison goes by
    // the class name text, so renaming one of those classes would silently turn its maps into
    // "Standard".
    CString time = "Standard";
    if (CTimeType* pType = m_pDocument->GetTimeType()) {
        const CString type = pType->GetType();
        if (type == "CTimeTypeHistoric")
            time = "Historic";
        else if (type == "CTimeTypeTaskManagement")
            time = "TaskManagement";
        else if (type == "CTimeTypeProjectManagement")
            time = "ProjectManagement";
    }
    SetAttribute(m_pRoot, "Time", time);
}

// Writes one branch and, through recursion, everything below it. Child elements stand in the order
// in which they are created here, while attributes can be set at any point; moving a CreateElement
// call therefore changes the layout of the file.
void CXMLExport::WriteBranch(CBaseNode* pBaseNode, IXMLDOMNode* pParent)
{
    CComPtr<IXMLDOMElement> pBranch = CreateElement(pParent, "Branch");
    SetAttribute(pBranch, "Id", NumberOf(pBaseNode));
    auto* pNode = dynamic_cast<CNode*>(pBaseNode);

    // Created for a node of any kind; it stays empty when the node is not a CNode and so has no
    // name or views to read.
    CComPtr<IXMLDOMElement> pText = CreateElement(pBranch, "BranchText");
    if (pNode) {
        SetText(pText, pNode->GetName());
        // Looked up by class name and then cast, so a missing view gives null and its attributes
        // are simply absent.
        if (auto* pView = dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView"))) {
            SetAttribute(pText, "Color", ColorText(pView->GetTextColor(), 0xFF000000));
            SetAttribute(pText, "BackgroundColor", ColorText(pView->GetBGColor(), 0x00000000));
            if (pView->GetStringAlignment() != 1)
                SetAttribute(pText, "Alignment", pView->GetStringAlignment());
            if (CFontInfo* pFont = pView->GetFontInfo())
                SetAttribute(pText, "Font", FontText(pFont->ConvertDataToString()));
        }
        if (auto* pImage = dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView"))) {
            CComPtr<IXMLDOMElement> pPicture = CreateElement(pBranch, "BranchPicture");
            SetAttribute(pPicture, "Path", pImage->GetPath());
            SetAttribute(pPicture, "Width", pImage->GetWidth());
            SetAttribute(pPicture, "Height", pImage->GetHeight());
            SetAttribute(pPicture, "Name", pImage->GetName());
            // Full opacity and inclusion in the export are the defaults, so only departures from
            // them are written.
            if (pImage->GetOpacity() != 100)
                SetAttribute(pPicture, "Opacity", pImage->GetOpacity());
            if (!pImage->IncludeInExport())
                SetAttribute(pPicture, "IncludeInExport", 0);
        }
        if (CTextNote* pNote = pNode->GetTextNote()) {
            CComPtr<IXMLDOMElement> pComment = CreateElement(pBranch, "Comment");
            SetText(pComment, pNote->GetText());
            SetAttribute(pComment, "Left", pNote->GetOffsetPoint().X);
            SetAttribute(pComment, "Top", pNote->GetOffsetPoint().Y);
            const Gdiplus::Size size = pNote->GetSize();
            // Both measures are written or neither: a note of 250 by 150 gets its width and its
            // height, one of 200 by 150 gets none.
            if (size.Width != 200 || size.Height != 150) {
                SetAttribute(pComment, "Width", size.Width);
                SetAttribute(pComment, "Height", size.Height);
            }
        }
    }
    CTimeInfo* pTime = pBaseNode->GetTimeInfo();
    // Times are written only when the document's time type is date-based; with another type the
    // node's time info is passed over.
    if (pTime && dynamic_cast<CTimeTypeDate*>(m_pDocument->GetTimeType())) {
        CComPtr<IXMLDOMElement> pInfo = CreateElement(pBranch, "TimeInfo");
        SetAttribute(pInfo, "Start", DateTimeText(pTime->GetStartTime()));
        SetAttribute(pInfo, "End", DateTimeText(pTime->GetEndTime()));
        if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pTime))
            WriteTask(pTask, pInfo);
    }

    if (pNode) {
        if (CBranchView* pLine = pNode->GetBranchView())
            SetAttribute(pBranch, "Color", ColorText(pLine->GetBranchColor(), 0xFF000000));
    }
    if (!pBaseNode->IncludeInExport())
        SetAttribute(pBranch, "IncludeInExport", 0);
    if (pNode) {
        if (CNodeView* pShape = pNode->GetBaseView()) {
            // This view answers colours as texts, hence the detour through the property helper; an
            // empty answer leaves the attribute out.
            SetAttribute(
                pBranch, "BackgroundColor",
                XmlExportColorFromProperty(pShape->GetProperty(PROP_BG_COLOR), 0x00000000));
            SetAttribute(
                pBranch, "LineColor",
                XmlExportColorFromProperty(pShape->GetProperty(PROP_LINE_COLOR), 0xFF000000));
        }
    }
    // 500 is the default priority and is left out, whereas the percentage below is written even
    // when it is 0.
    if (pBaseNode->GetPriority() != 500)
        SetAttribute(pBranch, "Priority", pBaseNode->GetPriority());
    SetAttribute(pBranch, "PercentComplete", pBaseNode->GetPercentComplete());

    if (pNode) {
        if (CBoundaryView* pBoundary = pNode->GetBoundaryView()) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pBranch, "Boundary");
            SetAttribute(pElement, "Color", ColorText(pBoundary->GetBoundaryColor(), 0xFF000000));
            SetAttribute(pElement, "BackgroundColor",
                         ColorText(pBoundary->GetBoundaryFillColor(), 0xFF808080));
        }
    }
    // Lists the assigned resources by name only; their type and address are in the document-wide
    // list of WriteResources.
    if (!pBaseNode->GetResources().empty()) {
        CComPtr<IXMLDOMElement> pResources = CreateElement(pBranch, "Resources");
        for (CResourceBase* pResource : pBaseNode->GetResources()) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pResources, "Resource");
            SetText(pElement, pResource->GetName());
        }
    }
    // The wrapper element appears when either list has entries. Floating objects come first,
    // attached ones after them, as items of the same element.
    if (!pBaseNode->GetExternalObjectList().empty() || !pBaseNode->GetResourceList().empty()) {
        CComPtr<IXMLDOMElement> pObjects = CreateElement(pBranch, "BranchResources");
        WriteFloatingObjects(pBaseNode, pObjects);
        WriteAttachedObjects(pBaseNode, pObjects);
    }
    if (!pBaseNode->GetSubNodes().empty()) {
        CComPtr<IXMLDOMElement> pChildren = CreateElement(pBranch, "SubBranches");
        // The recursion goes as deep as the tree, and siblings keep their order in the map.
        for (CBaseNode* pChild : pBaseNode->GetSubNodes())
            WriteBranch(pChild, pChildren);
    }
}

void CXMLExport::WriteFloatingObjects(CBaseNode* pOwner, IXMLDOMNode* pParent)
{
    Gdiplus::Point origin;
    // Positions are written relative to an owner: a branch is its own origin, the document node
    // borrows the position of its first branch. A document node without branches offers no origin,
    // and nothing is written for it.
    if (dynamic_cast<CNode*>(pOwner))
        origin = pOwner->GetFixedPosition(Gdiplus::Point(0, 0));
    else if (!pOwner->GetSubNodes().empty())
        origin = pOwner->GetSubNodes().front()->GetFixedPosition(Gdiplus::Point(0, 0));
    else
        return;
    for (CDisplayableObject* pObject : pOwner->GetExternalObjectList()) {
        CComPtr<IXMLDOMElement> pItem = CreateElement(pParent, "ResourceItem");
        const Gdiplus::Point centre = pObject->GetFixedPosition(Gdiplus::Point(0, 0));
        // Offset from the origin to the object's own position: a branch at (400, 300) and a
        // picture at (460, 250) give Left 60 and Top -50. Negative values are normal.
        const int left = centre.X - origin.X;
        const int top = centre.Y - origin.Y;
        // An object of neither kind tested here leaves its ResourceItem empty, since the item is
        // created before the kind is known.
        if (auto* pPicture = dynamic_cast<CFloatingImageView*>(pObject)) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pItem, "FloatingPicture");
            SetAttribute(pElement, "Path", pPicture->GetPath());
            SetAttribute(pElement, "Name", pPicture->GetName());
            SetAttribute(pElement, "Width", pPicture->GetWidth());
            SetAttribute(pElement, "Height", pPicture->GetHeight());
            SetAttribute(pElement, "Left", left);
            SetAttribute(pElement, "Top", top);
            if (pPicture->GetOpacity() != 100)
                SetAttribute(pElement, "Opacity", pPicture->GetOpacity());
            SetAttribute(pElement, "LineColor", ColorText(pPicture->GetLineColor(), 0xFF808080));
            if (pPicture->GetLineWidth() != 1)
                SetAttribute(pElement, "LineWidth", pPicture->GetLineWidth());
            if (!pPicture->IncludeInExport())
                SetAttribute(pElement, "IncludeInExport", 0);
        } else if (auto* pComment = dynamic_cast<CNoteTextView*>(pObject)) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pItem, "FloatingComment");
            SetAttribute(pElement, "Name", pComment->GetEvaluatedName());
            // The width is the one at which the text wraps, not the width it is drawn with.
            SetAttribute(pElement, "Width", pComment->GetMaxWidthBeforeWrap());
            SetAttribute(pElement, "Left", left);
            SetAttribute(pElement, "Top", top);
            SetText(pElement, pComment->GetText());
            SetAttribute(pElement, "TextColor", ColorText(pComment->GetTextColor(), 0xFF000000));
            SetAttribute(pElement, "BackgroundColor",
                         ColorText(pComment->GetBGColor(), 0x00000000));
            SetAttribute(pElement, "BorderColor",
                         ColorText(pComment->GetBorderColor(), 0xFF000000));
            if (pComment->GetBorderWidth() != 1)
                SetAttribute(pElement, "BorderWidth", pComment->GetBorderWidth());
            if (CFontInfo* pFont = pComment->GetFontInfo())
                SetAttribute(pElement, "Font", FontText(pFont->ConvertDataToString()));
            if (pComment->GetStringAlignment() != 1)
                SetAttribute(pElement, "Alignment", pComment->GetStringAlignment());
            SetAttribute(pElement, "LineColor", ColorText(pComment->GetLineColor(), 0xFF808080));
            if (pComment->GetLineWidth() != 1)
                SetAttribute(pElement, "LineWidth", pComment->GetLineWidth());
            if (!pComment->IncludeInExport())
                SetAttribute(pElement, "IncludeInExport", 0);
        }
    }
}

void CXMLExport::WriteAttachedObjects(CBaseNode* pNode, IXMLDOMNode* pParent)
{
    for (CObjectRes* pObject : pNode->GetResourceList()) {
        CComPtr<IXMLDOMElement> pItem = CreateElement(pParent, "ResourceItem");
        // Kinds that differ only in their element name share one branch below. The first cast that
        // succeeds decides, so a class derived from another tested one must be tested before it.
        const char* pszPathElement = nullptr;
        if (dynamic_cast<CImageObjectRes*>(pObject))
            pszPathElement = "Picture";
        else if (dynamic_cast<CSoundObjectRes*>(pObject))
            pszPathElement = "Sound";
        else if (dynamic_cast<CTextDocObjectRes*>(pObject))
            pszPathElement = "TextLink";
        else if (dynamic_cast<CVideoObjectRes*>(pObject))
            pszPathElement = "Video";
        else if (dynamic_cast<CFlashObjectRes*>(pObject))
            pszPathElement = "Flash";
        const bool bText = dynamic_cast<CTextObjectRes*>(pObject) != nullptr;
        const bool bButton = dynamic_cast<CButtonObjectRes*>(pObject) != nullptr;

        // A note is tested ahead of the path kinds, but an object that is also a picture is left
        // to them and written as "Picture".
        if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject);
            pNote && !dynamic_cast<CImageObjectRes*>(pObject)) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pItem, "RtfText");
            SetAttribute(pElement, "Name", pNote->GetText());
            // RTF goes in as base64, so its bytes survive regardless of characters that XML does
            // not allow.
            SetBase64(pElement, pNote->GetInternalTextRTF());
            if (!pObject->IncludeInExport())
                SetAttribute(pElement, "IncludeInExport", 0);
        } else if (pszPathElement) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pItem, pszPathElement);
            SetAttribute(pElement, "Path", pObject->GetPath());
            SetAttribute(pElement, "Name", pObject->GetText());
            if (!pObject->IncludeInExport())
                SetAttribute(pElement, "IncludeInExport", 0);
        } else if (bText || bButton) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pItem, bText ? "Hyperlink" : "Button");
            SetAttribute(pElement, "Name", pObject->GetText());
            if (!pObject->IncludeInExport())
                SetAttribute(pElement, "IncludeInExport", 0);
            // The kind of link selects the attribute: Path, Url or Email. With a null link all
            // three casts give null and the element carries only its name and, where needed, its
            // export flag.
            CObjectLink* pLink = pObject->GetObjectLink();
            if (auto* pFile = dynamic_cast<CFileLink*>(pLink)) {
                SetAttribute(pElement, "Path", pFile->GetLinkTarget());
            } else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink)) {
                SetAttribute(pElement, "Url", pUrl->GetLinkTarget());
                if (pUrl->OpenInNewWindow())
                    SetAttribute(pElement, "OpenInNewWindow", 1);
            } else if (auto* pMail = dynamic_cast<CMailLink*>(pLink)) {
                SetAttribute(pElement, "Email", pMail->GetLinkTarget());
            }
        } else if (dynamic_cast<CBranchRelationObjectRes*>(pObject)) {
            CComPtr<IXMLDOMElement> pElement = CreateElement(pItem, "Relation");
            SetAttribute(pElement, "Name", pObject->GetText());
            if (auto* pLink = dynamic_cast<CRelationLink*>(pObject->GetObjectLink())) {
                // Holds the number that the target branch carries as its Id. A target without a
                // number leaves the attribute out.
                SetAttribute(pElement, "Target", NumberOf(pLink->GetLinkTarget()));
                if (pLink->GetLineWidth() != 1)
                    SetAttribute(pElement, "LineWidth", pLink->GetLineWidth());
                SetAttribute(pElement, "LineColor", ColorText(pLink->GetLineColor(), 0xFF8F8F8F));
                SetAttribute(pElement, "HoverColor", ColorText(pLink->GetHoverColor(), 0xFF0000FF));
            }
        }
    }
}

void CXMLExport::WriteTask(CTaskTimeInfo* pTask, IXMLDOMNode* pParent)
{
    CComPtr<IXMLDOMElement> pElement = CreateElement(pParent, "Task");
    SetAttribute(pElement, "DurationFormat", static_cast<int>(pTask->GetDurationFormat()));
    // A task lasts no less than nothing and no longer than the years planning keeps.
    SetAttribute(pElement, "Duration",
                 DurationText(std::clamp(pTask->GetDuration().GetTotalSeconds(), 0.0,
                                         CTimeTask::kMaximum - CTimeTask::kMinimum)));
    SetAttribute(pElement, "Contact", pTask->GetContact());
    SetAttribute(pElement, "CreateDate", DateText(pTask->GetCreateDate().GetTime()));
    // A task of no duration is a milestone wherever the program shows it, flagged or not.
    SetAttribute(pElement, "Milestone", pTask->GetMileStone() || pTask->IsMilestone() ? "-1" : "0");
    // A time of 0 stands for no deadline.
    if (pTask->GetDeadline().GetTime() != 0)
        SetAttribute(pElement, "Deadline", DateTimeText(pTask->GetDeadline().GetTime()));
    const int constraint = static_cast<int>(pTask->GetConstraintType());
    SetAttribute(pElement, "ConstraintType", constraint);
    // Constraint types 0 and 1 are written without a date; from 2 on the date belongs to the
    // constraint.
    if (constraint >= 2)
        SetAttribute(pElement, "ConstraintDate", DateTimeText(pTask->GetConstraintTime()));
    SetAttribute(pElement, "TotalSlack", DurationText(pTask->GetTotalSlack().GetTotalSeconds()));
    // These two defaults have an alpha of 0. The same shade fully opaque, 0xFF8E9AB4, is not equal
    // to the default and is written as "#8E9AB4".
    SetAttribute(pElement, "FillColor", ColorText(pTask->GetTaskColor1(), 0x008E9AB4));
    SetAttribute(pElement, "BorderColor", ColorText(pTask->GetTaskColor2(), 0x00224899));
    // Flags of a task are written as "-1" and "0", unlike the 1 and 0 used for branches; whoever
    // reads the file has to take both forms.
    SetAttribute(pElement, "ShowResources", pTask->GetShowResources() ? "-1" : "0");
    SetAttribute(pElement, "ShowTaskName", pTask->GetShowTaskName() ? "-1" : "0");
    if (pTask->GetPredecessors().empty())
        return;
    CComPtr<IXMLDOMElement> pPredecessors = CreateElement(pElement, "Predecessors");
    for (CTaskRelation* pRelation : pTask->GetPredecessors()) {
        CTaskTimeInfo* pPredecessor = pRelation->GetPredecessorTask();
        // A relation whose predecessor task is gone is skipped, so the Predecessors element can
        // end up empty.
        if (!pPredecessor)
            continue;
        CComPtr<IXMLDOMElement> pLink = CreateElement(pPredecessors, "TaskRelation");
        // The task is identified by the node that owns it, using the same numbers as the branches'
        // Id. If the owner is not a node, the cast gives null and the attribute is left out.
        SetAttribute(pLink, "Predecessor",
                     NumberOf(dynamic_cast<CBaseNode*>(pPredecessor->GetOwner())));
        SetAttribute(pLink, "Type", static_cast<int>(pRelation->GetLinkType()));
        const int format = static_cast<int>(pRelation->GetDurationFormat());
        SetAttribute(pLink, "LagFormat", format);
        // The lag's span is a plain number for the percent formats and a length of time for the
        // rest, so a reader must look at LagFormat before it interprets LinkLag.
        if (XmlExportIsPercentFormat(format))
            SetAttribute(pLink, "LinkLag", static_cast<int>(pRelation->GetDuration().GetSpan()));
        else
            SetAttribute(pLink, "LinkLag", DurationText(pRelation->GetDuration().GetSpan()));
    }
}

void CXMLExport::WriteCalendar(CCalendar* pCalendar, IXMLDOMNode* pParent)
{
    CComPtr<IXMLDOMElement> pElement = CreateElement(pParent, "Calendar");
    CComPtr<IXMLDOMElement> pDays = CreateElement(pElement, "WeekDays");
    // Shared by the ordinary weekdays and the exceptions, so both list their periods in the same
    // form.
    auto writeTimes = [this](CWeekDay* pDay, IXMLDOMNode* pDayElement) {
        CComPtr<IXMLDOMElement> pTimes = CreateElement(pDayElement, "WorkingTimes");
        for (CWorkingTime* pTime : pDay->GetWorkingTimes()) {
            CComPtr<IXMLDOMElement> pPeriod = CreateElement(pTimes, "WorkingTime");
            SetAttribute(pPeriod, "FromTime", TimeOfDayText(pTime->GetStartTime().GetTime()));
            SetAttribute(pPeriod, "ToTime", TimeOfDayText(pTime->GetEndTime().GetTime()));
        }
    };
    // All seven weekdays are written, whether or not the calendar has them; a day it lacks counts
    // as not working. Working times follow only for working days.
    for (int type = 0; type < 7; ++type) {
        CWeekDay* pDay = pCalendar->GetDefaultDay(static_cast<DayType>(type));
        CComPtr<IXMLDOMElement> pDayElement = CreateElement(pDays, "WeekDay");
        SetAttribute(pDayElement, "DayType", type);
        const bool bWorking = pDay && pDay->IsWorkingDay();
        SetAttribute(pDayElement, "DayWorking", bWorking ? 1 : 0);
        if (bWorking)
            writeTimes(pDay, pDayElement);
    }
    // Two days match when both work or both rest and their periods agree one by one, in order. The
    // sizes are compared first, which lets the loop step through both lists while testing the end
    // of only one.
    auto sameHours = [](CWeekDay* pA, CWeekDay* pB) {
        if (pA->IsWorkingDay() != pB->IsWorkingDay())
            return false;
        auto& a = pA->GetWorkingTimes();
        auto& b = pB->GetWorkingTimes();
        if (a.size() != b.size())
            return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            if ((*ia)->GetStartTime().GetTime() != (*ib)->GetStartTime().GetTime()
                || (*ia)->GetEndTime().GetTime() != (*ib)->GetEndTime().GetTime())
                return false;
        }
        return true;
    };
    // The map is keyed by day number; the days' own times are their dates.
    auto& exceptions = pCalendar->GetExceptionsDays();
    // Joins neighbouring exceptions with equal hours into one period. Days off on 24, 25 and 26
    // December become one entry from 24 to 26; a further one on 28 December starts a new entry.
    // This relies on the days coming in ascending order. The inner loop moves the iterator, so the
    // outer one has no step.
    for (auto it = exceptions.begin(); it != exceptions.end();) {
        auto first = it;
        auto last = it;
        for (++it; it != exceptions.end(); ++it) {
            // 86400 seconds are one day: a later start than that means a gap. It is measured from
            // the last day taken in, so a run can be of any length.
            if (it->second->GetTime() > last->second->GetTime() + 86400.0
                || !sameHours(first->second, it->second))
                break;
            last = it;
        }
        CComPtr<IXMLDOMElement> pDayElement = CreateElement(pDays, "WeekDay");
        // -1 marks an exception, as 0 to 6 are taken by the weekdays.
        SetAttribute(pDayElement, "DayType", -1);
        CComPtr<IXMLDOMElement> pPeriod = CreateElement(pDayElement, "TimePeriod");
        SetAttribute(pPeriod, "FromDate", DateTimeText(first->second->GetTime()));
        SetAttribute(pPeriod, "ToDate", DateTimeText(last->second->GetTime()));
        SetAttribute(pDayElement, "DayWorking", first->second->IsWorkingDay() ? "1" : "0");
        if (first->second->IsWorkingDay())
            writeTimes(first->second, pDayElement);
    }
}

void CXMLExport::WriteProject(CProjectBase* pProject, IXMLDOMNode* pParent)
{
    CComPtr<IXMLDOMElement> pElement = CreateElement(pParent, "Project");
    // A project is itself a calendar, so its week and exceptions are written by the same method
    // that serves ExportProject.
    WriteCalendar(pProject, pElement);
    SetAttribute(pElement, "WorkingTimePerDay", pProject->GetWorkingTimePerDay());
    SetAttribute(pElement, "WorkingTimePerWeek", pProject->GetWorkingTimePerWeek());
    SetAttribute(pElement, "WorkingDaysPerMonth", pProject->GetWorkingDaysPerMonth());
    SetAttribute(pElement, "WeekStartDay", static_cast<int>(pProject->GetWeekStartDay()));
    SetAttribute(pElement, "DefaultStartTime",
                 TimeOfDayText(pProject->GetDefaultStartTime().GetTime()));
    SetAttribute(pElement, "DefaultFinishTime",
                 TimeOfDayText(pProject->GetDefaultFinishTime().GetTime()));
    // Only one of the two dates is written, and its name tells from which end the project is
    // scheduled.
    if (pProject->ScheduleFromStart())
        SetAttribute(pElement, "StartDate",
                     DateTimeText(pProject->GetProjectStartDate().GetTime()));
    else
        SetAttribute(pElement, "FinishDate",
                     DateTimeText(pProject->GetProjectFinishDate().GetTime()));
    SetAttribute(pElement, "DefaultDurationFormat",
                 static_cast<int>(pProject->GetDefaultDurationFormat()));
}

void CXMLExport::WriteResources(IXMLDOMNode* pParent)
{
    auto& resources = m_pDocument->GetResources();
    // Without resources the list element itself is absent rather than empty.
    if (resources.empty())
        return;
    CComPtr<IXMLDOMElement> pList = CreateElement(pParent, "TaskResources");
    for (CResourceBase* pResource : resources) {
        CComPtr<IXMLDOMElement> pElement = CreateElement(pList, "Resource");
        SetAttribute(pElement, "Name", pResource->GetName());
        SetAttribute(pElement, "Type", static_cast<int>(pResource->GetResourceType()));
        // Only human resources have an address; for others the attribute is missing.
        if (auto* pHuman = dynamic_cast<CHumanResource*>(pResource))
            SetAttribute(pElement, "Email", pHuman->GetEmail());
    }
}

void CXMLExport::WriteSummary(const CString& path)
{
    CComPtr<IXMLDOMElement> pElement = CreateElement(m_pRoot, "SummeryInfo");
    SetAttribute(pElement, "CurrentDate", CurrentDateText());
    // The qualified call fixes which GetTitle is meant: the one of the summary information, not a
    // title function the document may have from elsewhere.
    SetAttribute(pElement, "Title", m_pDocument->CSummaryInfo::GetTitle());
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // Only the file name is kept: "C:\Out\map.xml" gives "map.xml". Without a separator slash is
    // -1 and the whole path is used.
    SetAttribute(pElement, "FileName", path.Mid(slash + 1));
}

CString CXMLExport::CurrentDateText() const
{
    // The computer's local date, without a time.
    const CTime now = CTime::GetCurrentTime();
    CString text;
    text.Format("%04i-%02i-%02i", now.GetYear(), now.GetMonth(), now.GetDay());
    return text;
}

bool CXMLExport::ExportDocument(CString path, CString sheet)
{
    if (!m_pDocument)
        return false;
    // Has to come first, as the branches, relations and predecessors below look their numbers up.
    NumberNodes();
    WriteMapSettings();
    auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
    // Objects that float on the page belong to the document node and get an element of their own,
    // because WriteBranch is called only for the branches beneath that node.
    if (pRoot && !pRoot->GetExternalObjectList().empty()) {
        CComPtr<IXMLDOMElement> pObjects = CreateElement(m_pRoot, "DocumentResources");
        WriteFloatingObjects(pRoot, pObjects);
    }
    // Written even for a map without branches, so a reader finds the element in each exported map.
    CComPtr<IXMLDOMElement> pRoots = CreateElement(m_pRoot, "Roots");
    if (pRoot) {
        for (CBaseNode* pChild : pRoot->GetSubNodes())
            WriteBranch(pChild, pRoots);
    }
    WriteResources(m_pRoot);
    if (CProjectBase* pProject = m_pDocument->GetProject())
        WriteProject(pProject, m_pRoot);
    // The path is used here just for its file name; the file is not touched until Save.
    WriteSummary(path);
    return Save(path, sheet);
}

bool CXMLExport::ExportProject(CCalendar* pCalendar, CString path, CString sheet)
{
    if (!pCalendar)
        return false;
    // Wraps the calendar in a Project element, as WriteProject does, but without the project's own
    // attributes.
    CComPtr<IXMLDOMElement> pProject = CreateElement(m_pRoot, "Project");
    WriteCalendar(pCalendar, pProject);
    return Save(path, sheet);
}

bool CXMLExport::ExportProjectSettings(CProjectBase* pProject, CString path)
{
    if (!pProject)
        return false;
    WriteProject(pProject, m_pRoot);
    // Saves the DOM directly, without a sheet and without the clean-up of Save: WriteProject
    // produces no base64 content, so there are no type annotations to remove.
    XmlExportCheck(m_pDom->save(_variant_t(path.GetString())));
    return true;
}

bool CXMLExport::ExportResources(CString path, CString sheet)
{
    if (!m_pDocument)
        return false;
    WriteResources(m_pRoot);
    return Save(path, sheet);
}

// Turns the DOM into text, with or without a sheet, cleans it and parses it again, so that XML
// output is written by MSXML and other output as it stands. False means the sheet could not be
// parsed or produced nothing; other failures are thrown.
bool CXMLExport::Save(const CString& path, const CString& sheet)
{
    CString text;
    if (!sheet.IsEmpty()) {
        CComPtr<IXMLDOMDocument2> pSheet = XmlExportCreateDocument();
        XmlExportCheck(pSheet->put_validateOnParse(VARIANT_FALSE));
        XmlExportCheck(pSheet->put_resolveExternals(VARIANT_FALSE));
        VARIANT_BOOL loaded = VARIANT_FALSE;
        XmlExportCheck(pSheet->load(_variant_t(sheet.GetString()), &loaded));
        CComPtr<IXMLDOMParseError> pError;
        XmlExportCheck(pSheet->get_parseError(&pError));
        long code = 0;
        XmlExportCheck(pError->get_errorCode(&code));
        // A parse failure makes load return S_FALSE, which XmlExportCheck lets pass, so the error
        // code is what reveals it. The person sees the reason and position, and the target file is
        // left untouched.
        if (code != 0) {
            BSTR reason = nullptr;
            BSTR source = nullptr;
            long line = 0;
            long position = 0;
            pError->get_reason(&reason);
            pError->get_srcText(&source);
            pError->get_line(&line);
            pError->get_linepos(&position);
            CString message;
            message.Format("%s\nLine %i\nPosition %i\n%s", XmlExportText(reason).GetString(),
                           static_cast<int>(line), static_cast<int>(position),
                           XmlExportText(source).GetString());
            AfxMessageBox(message, MB_ICONERROR);
            return false;
        }
        BSTR output = nullptr;
        XmlExportCheck(m_pDom->transformNode(pSheet, &output));
        // XmlExportText frees the BSTR, here and in the other branch.
        text = XmlExportText(output);
    } else {
        BSTR xml = nullptr;
        XmlExportCheck(m_pDom->get_xml(&xml));
        text = XmlExportText(xml);
    }
    // Done on the text, as the annotations sit on elements whose typed value depends on them while
    // they are in the DOM.
    text = RemoveDataTypeAnnotations(text);

    CComPtr<IXMLDOMDocument2> pOut = XmlExportCreateDocument();
    XmlExportCheck(pOut->put_validateOnParse(VARIANT_FALSE));
    XmlExportCheck(pOut->put_resolveExternals(VARIANT_FALSE));
    // Keeps the blanks and line breaks that a sheet has put between elements; by default the
    // parser would drop them.
    XmlExportCheck(pOut->put_preserveWhiteSpace(VARIANT_TRUE));
    VARIANT_BOOL parsed = VARIANT_FALSE;
    // The result is deliberately left unchecked: text that is not well-formed XML is an expected
    // outcome, and `parsed` tells the two cases apart.
    pOut->loadXML(_bstr_t(text.GetString()), &parsed);
    if (parsed) {
        XmlExportCheck(pOut->save(_variant_t(path.GetString())));
        return true;
    }
    // A sheet may produce text or HTML: that output is the export. An empty one is no export.
    if (text.IsEmpty())
        return false;
    CFile file;
    // An existing file is emptied on opening. A failed open is thrown as _com_error, while a
    // failed Write throws MFC's CFileException, so a caller has to expect both.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        _com_issue_error(E_FAIL);
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    file.Close();
    return true;
}
