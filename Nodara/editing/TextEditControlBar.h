#pragma once

#include "editing/TEditWnd.h"

#include <BCGPDockingControlBar.h>
#include <BCGPToolBar.h>

#include <optional>
#include <string>
#include <vector>

class CBaseNode;
class CInternalTextObjectRes;
class CMindMapBaseDoc;
class CStateTextEditor;

/// The docking pane in which a node's text note is written: the rich-text editor under a
/// formatting toolbar. It holds the node and the note by id, so an object deleted meanwhile (by
/// undo, say) is simply gone; the text goes back into the note when another note opens, when
/// the focus leaves the pane and when the map closes.
class CTextEditControlBar : public CBCGPDockingControlBar
{
public:
    CTextEditControlBar();
    ~CTextEditControlBar() override;

    /// The one bar of the program once its window exists, else null.
    static CTextEditControlBar* GetInstance() { return s_pInstance; }

    /// Stores the shown note and shows the note of the node instead (a new one when pText is
    /// null). A null document only forgets the document.
    virtual void SetTextObject(CMindMapBaseDoc* pDocument, CBaseNode* pNode,
                               CInternalTextObjectRes* pText);
    /// Stores the editor's text into the note; true when the map changed. An emptied note
    /// leaves its node; a new one is made for text typed for a node without one.
    virtual bool SaveText();
    CBaseNode* GetNode();
    CInternalTextObjectRes* GetTextObject();
    CMindMapBaseDoc* GetDocument() const { return m_pDocument; }
    void SetEditorState(CStateTextEditor* pState);
    CStateTextEditor* GetEditorState() const { return m_pEditorState; }
    void EnableEditing(bool bEnable);
    void ClearEditor();

    /// The line's text up to its paragraph end, followed by "\r\n" when it has one.
    CString GetLineText(LONG line);
    void SelectRange(LONG firstLine, int firstColumn, LONG lastLine, int lastColumn, bool bRepaint);
    bool FindMarker(const CString& text, LONG& line, int& column);
    bool InsertMarker(LONG line, int column, const CString& text);
    /// Removes every marker of that name; true when there was one.
    bool MarkOccurrences(const CString& text);
    int ReplaceText(const CString& text, const CString& replacement, LONG& line, int& column,
                    bool bWholeWord, bool bMatchCase, bool bRepaint);
    void UnmarkWord(const CString& word, bool bRepaint);
    bool ReplaceMisspelledWord(const CString& text);
    int CheckWord(LONG line, int column, bool bMark, bool bAutoCorrect, bool bRepaint);
    bool CheckLine(LONG line, int firstColumn, int lastColumn, bool bMark, bool bAutoCorrect,
                   bool bRepaint);
    bool CheckRange(LONG firstLine, int firstColumn, LONG lastLine, int lastColumn, bool bMark,
                    bool bAutoCorrect, bool bRepaint);
    bool ReplaceWord(LONG line, int firstColumn, int lastColumn, const CString& text,
                     bool bMarkAfter);
    bool ReplaceRange(LONG firstLine, int firstColumn, LONG lastLine, int lastColumn,
                      const CString& text, bool bMarkAfter);
    CString GetTextAt(LONG position, int count);
    /// Gives the editor the focus with a click that leaves no undo step.
    void ActivateEditor();
    void ActivateAndRefreshEditor();
    void RefreshEditor();
    LONG GetLineCount();
    void SetCaret(LONG line, int column, bool bRepaint);

    CTEditWnd& GetEditor() { return m_wndEditor; }
    CBCGPToolBar& GetToolBar() { return m_wndToolBar; }

    /// A note's title from its first non-empty line: a long line is cut at a space (or at 22
    /// characters) and gets "...".
    static CString MakeTitle(CString line);
    /// The text before its first carriage return, which becomes a paragraph end.
    static CString CutAtReturn(const CString& text);

    /// Shortcuts, check-as-you-type while typing and moving, the context menu, the font
    /// combos' choices, and the first click that makes the note the one being edited.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ShowContextMenu(int x, int y);
    void SetFontFace(const CString& face);
    void SetFontSize(const CString& text);
    /// Pastes the clipboard: the pictures of a file list, else the control's own paste; true
    /// when something was pasted.
    bool Paste();
    /// Inserts the files of the list that are pictures (by extension); the number inserted.
    int InsertPictureFiles(const std::vector<CString>& files);
    /// The word around the column of a line's text, for the context menu: false on white
    /// space, a picture or past the paragraph end.
    static bool FindWord(const std::u16string& line, int column, int& start, int& end);
    /// Turns the caret's paragraphs into a bullet list, a numbered list into bullets, or takes
    /// bullets off.
    void BulletedList();
    void NumberedList();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void AdjustLayout() override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    /// Whether the command is the bar's; runs it, or fills in its update.
    bool HandleCommand(UINT nID, CCmdUI* pCmdUI);
    void ToggleStyle(UINT bit);
    void ChooseColour(bool bText);
    void MarkModified();
    /// The word at the caret is checked again after a deletion.
    void RecheckCaretWord();
    void SaveUndoStep(UINT nDescription);
    /// The control's paste, or the pictures of a file list, then the pasted range is checked.
    bool PasteAndCheck(LONG startLine, int startColumn);
    /// Check-as-you-type of a typed character, a backspace, a caret move or a key release;
    /// true when the message is consumed.
    bool OnTyping(MSG* pMsg);
    bool CheckAsYouType() const;

    CTEditWnd m_wndEditor{0};
    CBCGPToolBar m_wndToolBar;
    CString m_cachedFace;
    std::optional<short> m_cachedSize;
    int m_nContextWordStart = -1;
    int m_nContextWordEnd = -1;
    int m_nContextWordLine = -1;
    int m_nPendingWordLine = -1;
    int m_nPendingWordColumn = -1;
    GUID m_nodeId;
    GUID m_textId;
    CMindMapBaseDoc* m_pDocument = nullptr;
    CStateTextEditor* m_pEditorState = nullptr;

private:
    static inline CTextEditControlBar* s_pInstance = nullptr;
};
