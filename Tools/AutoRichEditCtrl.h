#pragma once

#include <afxcmn.h>
#include <afxrichedit.h>
#include <tools_export.h>

/// A rich-edit control with helpers for the selection's character and paragraph formats,
/// RTF and text streamed through strings, and pictures embedded as static objects.
class TOOLS_EXPORT CAutoRichEditCtrl : public CRichEditCtrl
{
public:
    CAutoRichEditCtrl() = default;
    ~CAutoRichEditCtrl() override = default;

    /// Replaces everything (bWhole) or the selection by the RTF or text; the text limit grows
    /// to take the whole string.
    void SetRTF(CString sRTF, bool bWhole = true);
    void SetTXT(CString sText, bool bWhole = true);
    /// The whole content as RTF; with a callback the chunks go to it, the string as cookie.
    void GetRTF(CString& sRTF, EDITSTREAMCALLBACK pCallback = nullptr);

    CHARFORMAT GetCharFormat(DWORD dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC
                                            | CFM_UNDERLINE);
    CString GetSelectionFontName();
    long GetSelectionFontSize();

    virtual void GetSystemFonts(CStringArray& saFontList);
    virtual void SetFontSize(int nPointSize);
    virtual void SetFontName(CString sFontName);
    virtual void SelectColor();
    /// The colour the selection had.
    virtual DWORD SetColor(DWORD color);
    virtual bool ParagraphIsBulleted();
    virtual void SetParagraphBulleted();
    virtual PARAFORMAT2 GetParagraphFormat();
    virtual bool ParagraphIsRight();
    virtual bool ParagraphIsLeft();
    virtual bool ParagraphIsCentered();
    virtual void SetParagraphRight();
    virtual void SetParagraphLeft();
    virtual void SetParagraphCenter();
    virtual bool SelectionIsBold();
    virtual bool SelectionIsItalic();
    virtual bool SelectionIsUnderlined();
    virtual void SetSelectionBold();
    virtual void SetSelectionItalic();
    virtual void SetSelectionUnderlined();
    /// The bitmap belongs to the inserted picture from then on.
    virtual bool InsertBitmap(HBITMAP hBitmap);
    /// False, and nothing changes, for a file that is missing or no picture.
    virtual bool InsertPicture(CString sFileName);

private:
    void SetCharStyle(DWORD dwMask, DWORD dwEffect);
    void SetParagraphAlignment(WORD wAlignment);
    /// Raises the text limit so that nAdded more bytes fit.
    void MakeRoom(long nAdded);

    CStringArray m_saFontList; // kept for callers; nothing here fills it
};
