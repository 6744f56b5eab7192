#pragma once

#include <afxwin.h>

#include <string>

class CTvSe;

/// The window of the rich-text control as the program uses it: command states, line and range
/// texts, search and replace, and check-as-you-type spelling with auto-correction.
///
/// Positions are the control's: a line of its layout and a column, or an absolute position given
/// as (position, -1). Line texts are read into buffers of 1000 characters, so a longer line is
/// never spell-checked.
class CTEditWnd : public CWnd
{
public:
    static constexpr int kLineBuffer = 1000;
    /// Files whose pictures the control does not insert.
    static constexpr const char* kExcludedExtensions =
        ".ndshapes, .avi, .mpg, .mpeg, .wmv, .mov, .wav, .mid, .wma, .mp3, .swf, .exe, .zip";

    /// mode nonzero: the HTML add-on is enabled on creation.
    explicit CTEditWnd(int mode = 0);

    virtual DWORD GetStyleBits();
    using CWnd::OnNotify;
    /// A notice of the control; true when handled.
    virtual bool OnNotify(int code, LPARAM param, LPVOID data);

    /// The function the control calls with its notices.
    static int CALLBACK ControlCallback(HWND hWnd, int code, LPARAM param, LPVOID data);

    void SetSpellEngine(CTvSe* pSpellEngine) { m_pSpellEngine = pSpellEngine; }
    CTvSe* GetSpellEngine() const { return m_pSpellEngine; }

    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id);
    void ExecuteCommand(int id);
    LRESULT SendToControl(UINT message, WPARAM wParam, LPARAM lParam);

    bool IsEmpty();
    /// The line's text as the control gives it (21 ends a paragraph, 19 a cell, 24 a picture);
    /// empty for a line outside the text.
    std::u16string GetLine(LONG line);
    LONG GetLineCount();
    /// Up to count characters from the position on, lines joined by separator (UTF-8).
    CString GetTextAt(LONG position, int count, const CString& separator);
    std::u16string GetTextAtW(LONG position, int count, const std::u16string& separator);
    bool FindText(const CString& text, LONG& line, int& column, bool wholeWord, bool matchCase,
                  bool select, bool repaint);
    int ReplaceAll(const CString& text, const CString& replacement, LONG& line, int& column,
                   bool wholeWord, bool matchCase, bool repaint);
    bool ReplaceWord(LONG line, int firstColumn, int endColumn, const CString& text, bool mark);
    bool ReplaceRange(LONG firstLine, int firstColumn, LONG lastLine, int lastColumn,
                      const CString& text, bool mark);
    /// Opens a web, mail or file address with the program registered for ".htm" pages, the
    /// address as one argument; other addresses are not opened. True when a program started.
    bool OpenUrl(const CString& url);

    int CheckWord(LONG line, int column, bool mark, bool autoCorrect, bool repaint,
                  bool countSentenceStarts);
    bool CheckLine(LONG line, int firstColumn, int lastColumn, bool mark, bool autoCorrect,
                   bool repaint, bool countSentenceStarts);
    bool CheckSpelling(bool mark, bool autoCorrect, bool repaint, bool countSentenceStarts);
    BOOL UnmarkWordAt(LONG line, int column, bool repaint);
    void ClearMarks();
    bool IsSentenceStart(LONG line, int column);

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    WNDPROC* GetSuperWndProcAddr() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    bool ReadCaret(LONG& line, int& column);
    LONG ToAbsolute(LONG line, int column);
    bool ReplaceSelection(const CString& text, int font);

    int m_nMode;
    CTvSe* m_pSpellEngine = nullptr;
};
