/*
 * Keeps a list of numbering schemes and turns a dotted path into the text a scheme gives it. The
 * constructor adds the built-in schemes and then the profile's, all through AddScheme, which
 * splits name from pattern and assigns the next index. GetNumberText picks the pattern and hands
 * it to FormatNumber, which uses up path and pattern one level at a time and converts the numbers
 * with ToLetters and ToRoman.
 */
#include "layouts/NumberingScheme.h"

#include "document/IDocumentApp.h"
#include "res/LayoutsRes.h"

#include <climits>
#include <string>

namespace {

// FormatNumber takes the first of these characters as the format letter, so a literal prefix
// cannot contain any of them: the "a" in "Part 1" would be read as the format.
constexpr const char* kNumberingSchemeLetters = "1iIAa";
constexpr int kNumberingSchemeCustomMax = 10;

/// The component's decimal value, held within an int however many digits it has.
int NumberingSchemeValue(const CString& component)
{
    const char* p = component.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Clamping after every digit keeps the product far inside long long. Reading stops at the
        // first other character, so "12b" gives 12 and a text without digits gives 0.
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(bNegative ? -value : value);
}

} // namespace

CNumberingScheme::CNumberingScheme()
{
    // The built-in schemes come first and take the low indices; the user's own follow them.
    LoadBuiltInSchemes();
    LoadCustomSchemes("CustomNumberingSchemes");
}

CNumberingScheme::~CNumberingScheme() = default;

bool CNumberingScheme::AddScheme(const CString& text)
{
    const int nSeparator = text.Find(m_strNameSeparator);
    if (text.IsEmpty() || nSeparator < 0)
        return false;
    // Nothing is ever removed, so the count is the next free index and the indices stay without
    // gaps, which the range check in SetCurrentScheme relies on.
    const int nIndex = GetSchemeCount();
    // "Roman#I@" becomes the name "Roman" and the pattern "I@"; a further "#" would stay in the
    // pattern.
    m_schemes[nIndex] =
        Scheme{text.Left(nSeparator), text.Mid(nSeparator + m_strNameSeparator.GetLength())};
    return true;
}

bool CNumberingScheme::AddSchemeFromResource(unsigned int nID)
{
    // An ID without a text uses no index, so the schemes after it move up by one.
    const CString text = LoadDocumentString(nID);
    return !text.IsEmpty() && AddScheme(text);
}

void CNumberingScheme::LoadBuiltInSchemes()
{
    for (unsigned int nID = IDS_NUMBERING_NONE; nID <= IDS_NUMBERING_ROMAN_MIXED; ++nID)
        AddSchemeFromResource(nID);
}

int CNumberingScheme::LoadCustomSchemes(const char* pszSection)
{
    int nRead = 0;
    for (int i = 0; i < kNumberingSchemeCustomMax; ++i) {
        CString entry;
        entry.Format("CustomNumbering_%d", i);
        const CString text = GetDocumentApp().GetProfileString(pszSection, entry, "");
        if (text.IsEmpty() || !AddScheme(text))
            break;
        ++nRead;
    }
    return nRead;
}

CString CNumberingScheme::GetSchemeName(int nIndex) const
{
    auto it = m_schemes.find(nIndex);
    return it == m_schemes.end() ? CString() : it->second.m_strName;
}

CString CNumberingScheme::GetSchemePattern(int nIndex) const
{
    auto it = m_schemes.find(nIndex);
    return it == m_schemes.end() ? CString() : it->second.m_strPattern;
}

int CNumberingScheme::SetCurrentScheme(int nIndex)
{
    if (nIndex == m_nCurrentScheme || nIndex < 0 || nIndex >= GetSchemeCount())
        return 0;
    m_nCurrentScheme = nIndex;
    return 1;
}

CString CNumberingScheme::GetNumberText(const char* pszPath, const char* pszPattern)
{
    CString text;
    if (!pszPath)
        return text;
    FormatNumber(pszPath, pszPattern ? CString(pszPattern) : GetSchemePattern(m_nCurrentScheme),
                 text);
    return text;
}

// Appends to `out`, which therefore has to come in empty. Path "1.2" with pattern "1.@a)@i@" adds
// "1." in the first pass and "b)" in the second; the third finds the path used up and returns
// "1.b)".
int CNumberingScheme::FormatNumber(CString path, CString pattern, CString& out)
{
    for (;;) {
        const int nLetter = pattern.FindOneOf(kNumberingSchemeLetters);
        // With no format letter left, the text of the earlier levels is thrown away too.
        if (nLetter < 0) {
            out.Empty();
            return 0;
        }
        if (path.IsEmpty())
            return 0;
        const int nDot = path.Find('.');
        const CString component = nDot < 0 ? path : path.Left(nDot);
        path = nDot < 0 ? CString() : path.Mid(nDot + 1);

        out += pattern.Left(nLetter);
        const char letter = pattern[nLetter];
        const int nValue = NumberingSchemeValue(component);
        // This format copies the component's text as it stands, while the others convert its
        // value.
        if (letter == '1')
            out += component;
        else if (letter == 'A' || letter == 'a')
            out += ToLetters(nValue, letter == 'A');
        else
            out += ToRoman(nValue, letter == 'I');
        pattern = pattern.Mid(nLetter + 1);

        // What stands between the letter and the separator is the level's suffix; a level without
        // a separator empties the result.
        const int nSeparator = pattern.Find(m_strLevelSeparator);
        if (nSeparator < 0) {
            out.Empty();
            return 0;
        }
        out += pattern.Left(nSeparator);
        pattern = pattern.Mid(nSeparator + m_strLevelSeparator.GetLength());
    }
}

CString CNumberingScheme::ToLetters(int nValue, bool bUpper)
{
    if (nValue <= 0)
        return CString();
    // Counting from 0 keeps 26 on the last letter: 25 % 26 picks Z and 25 / 26 + 1 writes it once.
    // Zero and negative values have returned already, as the remainder would fall outside the
    // alphabet.
    const char letter = static_cast<char>((bUpper ? 'A' : 'a') + (nValue - 1) % 26);
    return CString(letter, (nValue - 1) / 26 + 1);
}

CString CNumberingScheme::ToRoman(int nValue, bool bUpper)
{
    static const char* const kUnits[] = {"",  "I",  "II",  "III",  "IV",
                                         "V", "VI", "VII", "VIII", "IX"};
    static const char* const kTens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const kHundreds[] = {"",  "C",  "CC",  "CCC",  "CD",
                                            "D", "DC", "DCC", "DCCC", "CM"};
    if (nValue <= 0)
        return CString();
    // Works on the decimal digits: 12345 gives one "!" for the leading 1, then MM, CCC, XL and V,
    // so "!MMCCCXLV".
    const std::string digits = std::to_string(nValue);
    const int nLength = static_cast<int>(digits.size());
    CString text;
    for (int i = 4; i < nLength; ++i)
        text += '!';
    // Places the number does not have count as 0, which adds nothing to the text.
    const auto digit = [&](int nFromRight) {
        return nFromRight < nLength ? digits[nLength - 1 - nFromRight] - '0' : 0;
    };
    // Thousands are plain repetition, up to nine M for 9000.
    text += CString('M', digit(3));
    text += kHundreds[digit(2)];
    text += kTens[digit(1)];
    text += kUnits[digit(0)];
    if (!bUpper)
        text.MakeLower();
    return text;
}
