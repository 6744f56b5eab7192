#pragma once

#include <afxstr.h>

#include <vector>

struct IXMLDOMDocument2;
struct IXMLDOMElement;

/// The editable properties of a selection: the descriptors of every selected object merged
/// into one document that keeps only what all of them have, blanks the values that differ and
/// is ordered (and filtered) for the kind of view that shows the map.
class CSelectionProperties
{
public:
    /// Which ordering sheet applies.
    enum Sheet { kGeneral, kTimeLine, kOutline, kGantt };

    CSelectionProperties();
    ~CSelectionProperties();
    CSelectionProperties(const CSelectionProperties&) = delete;
    CSelectionProperties& operator=(const CSelectionProperties&) = delete;

    /// False when the XML documents could not be made; everything else then does nothing.
    bool IsReady() const { return m_pMerged && m_pScratch; }

    /// Merges the objects' descriptor texts (the elements alone, without the root), in
    /// selection order; an empty optional stands for an object that described nothing.
    void Merge(const std::vector<const CString*>& descriptors, Sheet sheet);
    /// The "Value" of the first descriptor of that "Name"; false when there is none.
    bool GetProperty(const CString& name, CString* pValue) const;
    /// The merged document as text, without the declaration.
    CString GetXml() const;
    /// The document itself, for the properties panel, which takes a reference of its own.
    IXMLDOMDocument2* GetDocument() const { return m_pMerged; }

    /// The text of an ordering sheet.
    static CString SheetText(Sheet sheet);

private:
    void MergeOne(const CString& text);
    void MergeElement(IXMLDOMElement* pNew);
    void DropUnshared(int nCount);
    void Sort(Sheet sheet);

    IXMLDOMDocument2* m_pMerged = nullptr;
    IXMLDOMDocument2* m_pScratch = nullptr;
};
