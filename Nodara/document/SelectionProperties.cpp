/*
 * Reduces the property descriptors of several selected objects to one XML set of the properties
 * they share, with differing values blanked. Merge loads the first descriptor into `m_pMerged` and
 * parses each later one in `m_pScratch`; MergeElement counts matches in VisitedCount, DropUnshared
 * removes what was not matched every time, and Sort orders the rest with a generated stylesheet.
 * GetProperty and GetXml then read `m_pMerged`. The XML interfaces are raw COM pointers, so
 * references are released by hand.
 */
#include "document/SelectionProperties.h"

#include <NdBase/PropertyIds.h>

#include <comutil.h>
#include <msxml2.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace {

/// One line of a sheet: a tab and a property, or the hidden properties (tab 0).
struct SheetLine
{
    int nTab;
    // In the order shown; left empty for the hidden line, which is selected as a whole.
    std::vector<int> properties;
};

const std::vector<int> kTextLine = {180, 261, 259, 179};
const std::vector<int> kBranchesLine = {158, 256, 210, 212, 216, 221};
const std::vector<int> kPictureLine = {523, 268, 267, 266, 417, 521, 416};

// What a sheet does not list is lost in Sort, so these lines filter as well as order. The place of
// the 0 line decides where the hidden properties go: after the first group in the time line, last
// in the general sheet. The outline and Gantt sheets have no such line and drop them.
std::vector<SheetLine> SelectionPropertiesLines(CSelectionProperties::Sheet sheet)
{
    switch (sheet) {
    case CSelectionProperties::kTimeLine:
        return {{146, {260, 563, 539, 259, 149, 328, 327, 717, 329, 122, 158,
                       256, 712, 542, 686, 189, 273, 194, 195, 193, 191, 522}},
                {0, {}},
                {146, {690, 416, 370}},
                {262, kTextLine},
                {257, kBranchesLine},
                {269, kPictureLine}};
    case CSelectionProperties::kOutline:
        return {{146, {149, 273, 194, 195, 193, 191, 416, 370}}, {269, {523, 268, 416}}};
    case CSelectionProperties::kGantt:
        return {{146, {149, 273, 194, 195, 193, 191, 416, 688, 661, 663, 662, 370}},
                {269, {523, 268, 416}}};
    case CSelectionProperties::kGeneral:
    default:
        return {{146, {260, 259, 149, 328, 327, 329, 122, 158, 717, 256, 712, 542, 686, 189, 273,
                       194, 195, 193, 191, 522, 161, 160, 178, 681, 682, 683, 690, 416, 370}},
                {262, kTextLine},
                {257, kBranchesLine},
                {269, kPictureLine},
                {0, {}}};
    }
}

// A missing attribute also counts as success for getAttribute, with a null variant, so the type is
// tested too. The text is empty in that case; `pFound` tells a missing attribute from an empty
// one.
CString SelectionPropertiesAttribute(IXMLDOMElement* pElement, const char* pszName, bool* pFound)
{
    _variant_t value;
    CString text;
    const bool bFound =
        SUCCEEDED(pElement->getAttribute(_bstr_t(pszName), &value)) && value.vt == VT_BSTR;
    if (bFound)
        text = static_cast<const char*>(_bstr_t(value));
    if (pFound)
        *pFound = bFound;
    return text;
}

void SelectionPropertiesSet(IXMLDOMElement* pElement, const char* pszName, const CString& value)
{
    pElement->setAttribute(_bstr_t(pszName), _variant_t(_bstr_t(value.GetString())));
}

CString SelectionPropertiesName(IXMLDOMNode* pNode)
{
    BSTR name = nullptr;
    if (FAILED(pNode->get_nodeName(&name)) || !name)
        return CString();
    // With false the wrapper takes the string over without copying and frees it.
    return static_cast<const char*>(_bstr_t(name, false));
}

/// The element children of the document's root, each with a reference of its own.
std::vector<IXMLDOMElement*> SelectionPropertiesChildren(IXMLDOMDocument* pDocument)
{
    // A list made beforehand lets callers remove elements from the document while they walk it.
    // Callers hand it to SelectionPropertiesRelease when done.
    std::vector<IXMLDOMElement*> children;
    IXMLDOMElement* pRoot = nullptr;
    if (!pDocument || FAILED(pDocument->get_documentElement(&pRoot)) || !pRoot)
        return children;
    IXMLDOMNode* pChild = nullptr;
    pRoot->get_firstChild(&pChild);
    while (pChild) {
        IXMLDOMElement* pElement = nullptr;
        // Text and comment nodes fail this query and are passed over.
        if (SUCCEEDED(
                pChild->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&pElement)))
            && pElement)
            children.push_back(pElement);
        IXMLDOMNode* pNext = nullptr;
        pChild->get_nextSibling(&pNext);
        pChild->Release();
        pChild = pNext;
    }
    pRoot->Release();
    return children;
}

void SelectionPropertiesRelease(std::vector<IXMLDOMElement*>& elements)
{
    for (IXMLDOMElement* pElement : elements)
        pElement->Release();
    elements.clear();
}

// The parent's reference goes, but the caller's own reference keeps the element valid until it is
// released.
void SelectionPropertiesRemove(IXMLDOMElement* pElement)
{
    IXMLDOMNode* pParent = nullptr;
    if (SUCCEEDED(pElement->get_parentNode(&pParent)) && pParent) {
        IXMLDOMNode* pOld = nullptr;
        if (SUCCEEDED(pParent->removeChild(pElement, &pOld)) && pOld)
            pOld->Release();
        pParent->Release();
    }
}

bool SelectionPropertiesLoad(IXMLDOMDocument2* pDocument, const CString& text)
{
    VARIANT_BOOL bLoaded = VARIANT_FALSE;
    // Malformed text is reported through the flag and need not make the call itself fail, so both
    // are tested. Loading replaces the document's former content.
    return SUCCEEDED(pDocument->loadXML(_bstr_t(text.GetString()), &bLoaded))
           && bLoaded == VARIANT_TRUE;
}

/// The ordering sheets, made once for the process; one that failed to load is tried again by
/// the next merge.
IXMLDOMDocument2* SelectionPropertiesSheet(CSelectionProperties::Sheet sheet)
{
    // Indexed by the sheet's enum value, which therefore has to stay below 4.
    static std::array<IXMLDOMDocument2*, 4> s_sheets{};
    IXMLDOMDocument2*& pSheet = s_sheets[sheet];
    if (!pSheet) {
        pSheet = platform::CreateXmlDocument();
        if (pSheet && !SelectionPropertiesLoad(pSheet, CSelectionProperties::SheetText(sheet))) {
            pSheet->Release();
            pSheet = nullptr;
        }
    }
    return pSheet;
}

} // namespace

CSelectionProperties::CSelectionProperties()
    : m_pMerged(platform::CreateXmlDocument())
    , m_pScratch(platform::CreateXmlDocument())
{}

CSelectionProperties::~CSelectionProperties()
{
    if (m_pMerged)
        m_pMerged->Release();
    if (m_pScratch)
        m_pScratch->Release();
}

// The general templates copy nodes as they are, and the one for Properties overrides them for the
// root: it writes its children by one select per listed property, in list order. Tab 262 with
// property 180 gives the select *[@Tab='262' and @Name='180'].
CString CSelectionProperties::SheetText(Sheet sheet)
{
    CString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<xsl:stylesheet version=\"1.0\" "
                   "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                   "<xsl:output method=\"xml\" encoding=\"UTF-8\" indent=\"yes\"/>\n"
                   "<!-- everything else is copied as it stands -->\n"
                   "<xsl:template match=\"/ | node()\"><xsl:copy>"
                   "<xsl:apply-templates select=\"@*\"/><xsl:apply-templates select=\"node()\"/>"
                   "</xsl:copy></xsl:template>\n"
                   "<xsl:template match=\"@*\"><xsl:copy/></xsl:template>\n"
                   "<!-- the properties in the order they are shown; the rest is left out -->\n"
                   "<xsl:template match=\"Properties\"><xsl:copy>"
                   "<xsl:apply-templates select=\"@*\"/>\n";
    for (const SheetLine& line : SelectionPropertiesLines(sheet)) {
        if (line.nTab == 0) {
            text += "<xsl:apply-templates select=\"*[@Tab='Hidden']\"/>\n";
            continue;
        }
        for (int nProperty : line.properties) {
            CString select;
            select.Format("<xsl:apply-templates select=\"*[@Tab='%d' and @Name='%d']\"/>\n",
                          line.nTab, nProperty);
            text += select;
        }
    }
    text += "</xsl:copy></xsl:template>\n</xsl:stylesheet>\n";
    return text;
}

// A null descriptor is skipped but still counted, so with several objects it leaves nothing
// shared: of three with one null, an element is matched at most once where two matches are
// required.
void CSelectionProperties::Merge(const std::vector<const CString*>& descriptors, Sheet sheet)
{
    if (!IsReady())
        return;
    // Starts from an empty root, so that no descriptors give an empty result and not the last one.
    SelectionPropertiesLoad(m_pMerged, "<Properties></Properties>");
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        if (!descriptors[i])
            continue;
        const CString text = "<Properties>" + *descriptors[i] + "</Properties>";
        if (i == 0)
            SelectionPropertiesLoad(m_pMerged, text);
        else
            MergeOne(text);
    }
    // A single descriptor was never matched against another, so its elements have no count from
    // this merge and would be dropped.
    if (descriptors.size() > 1)
        DropUnshared(static_cast<int>(descriptors.size()));
    Sort(sheet);
}

// Elements found only in the new descriptor are not added, so merging can only shrink the set.
// Text that does not parse raises no counts, and DropUnshared then empties the result.
void CSelectionProperties::MergeOne(const CString& text)
{
    if (!SelectionPropertiesLoad(m_pScratch, text))
        return;
    std::vector<IXMLDOMElement*> added = SelectionPropertiesChildren(m_pScratch);
    for (IXMLDOMElement* pNew : added)
        MergeElement(pNew);
    SelectionPropertiesRelease(added);
}

void CSelectionProperties::MergeElement(IXMLDOMElement* pNew)
{
    const CString element = SelectionPropertiesName(pNew);
    const CString name = SelectionPropertiesAttribute(pNew, "Name", nullptr);
    const CString tab = SelectionPropertiesAttribute(pNew, "Tab", nullptr);
    const CString value = SelectionPropertiesAttribute(pNew, "Value", nullptr);
    // Matched by comparing the attributes themselves: values from map files may hold quotes
    // that no query text could carry.
    std::vector<IXMLDOMElement*> merged = SelectionPropertiesChildren(m_pMerged);
    for (IXMLDOMElement* pOld : merged) {
        bool bOldName = false;
        bool bOldTab = false;
        // A missing attribute reads as empty and would equal one missing in the new element too;
        // the found flags keep such elements from matching.
        if (SelectionPropertiesName(pOld) != element
            || SelectionPropertiesAttribute(pOld, "Name", &bOldName) != name || !bOldName
            || SelectionPropertiesAttribute(pOld, "Tab", &bOldTab) != tab || !bOldTab)
            continue;
        // Several pictures never share one file.
        if (name == PROP_PATH) {
            SelectionPropertiesRemove(pOld);
            continue;
        }
        // An absent count reads as 0, so the first match writes 1, and a property present in three
        // descriptors ends at 2.
        const int nVisited = atoi(SelectionPropertiesAttribute(pOld, "VisitedCount", nullptr));
        CString count;
        count.Format("%d", nVisited + 1);
        SelectionPropertiesSet(pOld, "VisitedCount", count);
        const CString oldValue = SelectionPropertiesAttribute(pOld, "Value", nullptr);
        if (oldValue != value) {
            // Stays empty unless font styles overlap: "3" against "1" gives "1", while "1" against
            // "2" gives an empty value. Once blanked, a value stays blank through later
            // descriptors.
            CString shared;
            // Font styles: 3 (bold and italic) holds the other's part, 0 holds nothing shared.
            if (name == PROP_FONT_STYLE && oldValue != "0" && value != "0") {
                if (value == "3")
                    shared = oldValue;
                else if (oldValue == "3")
                    shared = value;
            }
            SelectionPropertiesSet(pOld, "Value", shared);
        }
        bool bHasDefault = false;
        const CString defaultValue =
            SelectionPropertiesAttribute(pOld, "DefaultValue", &bHasDefault);
        if (bHasDefault && defaultValue != value)
            SelectionPropertiesSet(pOld, "DefaultValue", CString());
    }
    SelectionPropertiesRelease(merged);
}

// The first descriptor is the base and is not counted, hence one less than the number of objects:
// for three, "2" is kept, while "1" means one of the others lacked the property.
void CSelectionProperties::DropUnshared(int nCount)
{
    CString expected;
    expected.Format("%d", nCount - 1);
    std::vector<IXMLDOMElement*> merged = SelectionPropertiesChildren(m_pMerged);
    for (IXMLDOMElement* pElement : merged) {
        bool bVisited = false;
        if (SelectionPropertiesAttribute(pElement, "VisitedCount", &bVisited) != expected
            || !bVisited)
            SelectionPropertiesRemove(pElement);
    }
    SelectionPropertiesRelease(merged);
}

// When a sheet is unavailable or the transformation fails, the merged set stays as it is, neither
// ordered nor filtered.
void CSelectionProperties::Sort(Sheet sheet)
{
    IXMLDOMDocument2* pSheet = SelectionPropertiesSheet(sheet);
    // Ordering needs every sheet, as a document may be shown in any kind of view.
    for (Sheet other : {kGantt, kTimeLine, kOutline, kGeneral})
        if (!SelectionPropertiesSheet(other))
            return;
    BSTR result = nullptr;
    if (FAILED(m_pMerged->transformNode(pSheet, &result)) || !result)
        return;
    const CString text = static_cast<const char*>(_bstr_t(result, false));
    if (!SelectionPropertiesLoad(m_pMerged, text))
        return;
    // The transformation writes a declaration ahead of the root; only that goes.
    IXMLDOMNode* pFirst = nullptr;
    if (SUCCEEDED(m_pMerged->get_firstChild(&pFirst)) && pFirst) {
        DOMNodeType type = NODE_INVALID;
        pFirst->get_nodeType(&type);
        // MSXML presents the XML declaration as a processing instruction; a first node of another
        // type stays.
        if (type == NODE_PROCESSING_INSTRUCTION) {
            IXMLDOMNode* pOld = nullptr;
            if (SUCCEEDED(m_pMerged->removeChild(pFirst, &pOld)) && pOld)
                pOld->Release();
        }
        pFirst->Release();
    }
}

// True with an empty text is also the answer for a property whose values differ, since merging
// blanks the value but keeps the attribute. When the result is false, `pValue` is left untouched;
// it may be null for a mere test.
bool CSelectionProperties::GetProperty(const CString& name, CString* pValue) const
{
    if (!m_pMerged)
        return false;
    std::vector<IXMLDOMElement*> merged = SelectionPropertiesChildren(m_pMerged);
    bool bFound = false;
    for (IXMLDOMElement* pElement : merged) {
        bool bHasName = false;
        // The tab is not compared, so for a name found under several tabs the order of the merged
        // set decides.
        if (SelectionPropertiesAttribute(pElement, "Name", &bHasName) != name || !bHasName)
            continue;
        // The first descriptor of the name decides, with or without a value.
        bool bHasValue = false;
        const CString value = SelectionPropertiesAttribute(pElement, "Value", &bHasValue);
        if (bHasValue && pValue)
            *pValue = value;
        bFound = bHasValue;
        break;
    }
    SelectionPropertiesRelease(merged);
    return bFound;
}

CString CSelectionProperties::GetXml() const
{
    BSTR text = nullptr;
    if (!m_pMerged || FAILED(m_pMerged->get_xml(&text)) || !text)
        return CString();
    return static_cast<const char*>(_bstr_t(text, false));
}
