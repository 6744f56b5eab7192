#pragma once

#include <afxstr.h>

#include <map>

/// The outline numbering schemes a map's branches can show (built-in ones and the user's own
/// from the profile), the current one, and the text a dotted index path such as "1.2.3" gets.
///
/// A scheme is written "name#pattern"; the pattern holds per level an optional literal prefix,
/// one format letter of "1iIAa", an optional literal suffix and the level separator "@".
class CNumberingScheme
{
public:
    struct Scheme
    {
        CString m_strName;
        CString m_strPattern;
    };

    CNumberingScheme();
    virtual ~CNumberingScheme();

    /// 1 when the index became current; 0 for the current one or one out of range.
    virtual int SetCurrentScheme(int nIndex);
    /// Formats the path level by level into `out`; always 0: an empty text says the pattern
    /// does not number that deep.
    virtual int FormatNumber(CString path, CString pattern, CString& out);

    /// False for an empty text or one without the name separator.
    bool AddScheme(const CString& text);
    bool AddSchemeFromResource(unsigned int nID);
    void LoadBuiltInSchemes();
    /// Reads "CustomNumbering_0" to "CustomNumbering_9" of the section, up to the first empty
    /// or malformed one; the number read.
    int LoadCustomSchemes(const char* pszSection);

    CString GetSchemeName(int nIndex) const;
    CString GetSchemePattern(int nIndex) const;
    int GetSchemeCount() const { return static_cast<int>(m_schemes.size()); }
    int GetCurrentScheme() const { return m_nCurrentScheme; }
    /// Empty for a null path; the current scheme's pattern when none is given.
    CString GetNumberText(const char* pszPath, const char* pszPattern = nullptr);

    /// 1 to 26 give A to Z, then 27 AA, 28 BB: the letter repeated (n - 1) / 26 + 1 times.
    static CString ToLetters(int nValue, bool bUpper);
    /// Roman numerals of the last four digits, one "!" in front for every further digit.
    static CString ToRoman(int nValue, bool bUpper);

private:
    std::map<int, Scheme> m_schemes;
    int m_nCurrentScheme = 0;
    CString m_strNameSeparator = "#";
    CString m_strLevelSeparator = "@";
};
