#pragma once

#include <afx.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

/// Turns an RTF text into a stand-alone HTML 4.01 page: the group structure, font and colour
/// tables, code page, bold, italic, underline, paragraphs and their alignment, colour, size,
/// face and character escapes. Everything else in the RTF is dropped.
class CRTF_HTMLConverter : public CObject
{
public:
    /// One RTF group as read.
    struct CRTFNodeA
    {
        CString name;      // the group's first control word
        CString groupText; // the whole group, braces included
        CString ownText;   // inner text without the nested groups
        CString plainText; // inner text without control words
    };

    /// One piece of output.
    struct CHTMLElement
    {
        enum Kind { kOpening = 0, kClosing = 1, kText = 2, kUndecided = 3 };
        int kind = kUndecided;
        CString text; // the tag name, or the literal HTML of a text
        /// In the order they are written; each value carries its double quotes.
        std::vector<std::pair<CString, CString>> attributes;
    };

    /// Only mode 0, RTF to HTML, converts.
    explicit CRTF_HTMLConverter(int nMode);
    ~CRTF_HTMLConverter() override;
    CRTF_HTMLConverter(const CRTF_HTMLConverter&) = delete;
    CRTF_HTMLConverter& operator=(const CRTF_HTMLConverter&) = delete;

    void SetTitle(const CString& title) { m_title = title; }

    /// Converts `rtf` (mode 0 only); a text that is no RTF document leaves the result empty.
    friend CString ConvertRtfText(const CString& rtf, CRTF_HTMLConverter& converter);
    friend CString& GetConvertedHtml(CString& html, const CRTF_HTMLConverter& converter);

private:
    struct Group
    {
        CRTFNodeA node;
        Group* pParent = nullptr;
        std::vector<std::unique_ptr<Group>> children;
    };

    void Convert();
    void Reset();
    Group* ParseGroup(const CString& text, Group* pParent, int nDepth);
    void ReadTables(const Group& rtf);
    static CString GetControlWord(const CString& text, int nBackslash);
    static std::vector<CString> SplitControlWords(const CString& text);
    void BuildElements(const CString& text);
    /// Handles one word; returns how many fallback characters of a Unicode escape follow.
    int HandleControlWord(const CString& word);
    CString WriteElements() const;
    CString GetHeader() const;
    static CString GetFooter();
    static CString EscapeText(const CString& text);
    /// Text of the document as page text: escaped, its code-page bytes as references.
    CString DocumentText(const CString& text) const;

    void AppendText(CString text);
    void CloseParagraph();
    void AddFontElement(std::unique_ptr<CHTMLElement>& pElement);
    /// A character reference for byte `nByte` of the declared code page.
    CString ByteReference(int nByte, const CString& digits) const;
    CString CodePointReference(unsigned nCodePoint);

    int m_nMode;
    CString m_rtf;
    CString m_html;
    CString m_title = "RTF2HTML Generated Document";
    CString m_codePage;
    std::unique_ptr<Group> m_pRoot;
    CString m_fontSize;
    CString m_fontFace;
    CString m_color;
    std::map<CString, CString> m_fontTable;
    std::vector<DWORD> m_colorTable; // red in the low byte
    std::vector<std::unique_ptr<CHTMLElement>> m_elements;
    int m_nFallbackCount = 1;      // characters after a Unicode escape that older readers use
    unsigned m_nHighSurrogate = 0; // the first half of a pair, waiting for its second
};

CString ConvertRtfText(const CString& rtf, CRTF_HTMLConverter& converter);
CString& GetConvertedHtml(CString& html, const CRTF_HTMLConverter& converter);
