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
class INoteEditorState;
class CTableBorderDlg;
class CTextEditTablePicker;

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
    void SetEditorState(INoteEditorState* pState);
    INoteEditorState* GetEditorState() const { return m_pEditorState; }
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
    /// Saves the clipboard's bitmap as a PNG file the user names; the path, empty when nothing
    /// was saved.
    CString SavePastedPicture();
    /// The save dialog for a pasted picture; an empty path when cancelled.
    virtual CString AskPastedPictureFile(const CString& extension);
    /// A clipboard bitmap (header, masks, colour table, pixels) of 8, 16, 24 or 32 bits as a
    /// bottom-up 24-bit one (a 40-byte header and its pixels); false for another depth or a
    /// damaged bitmap.
    static bool PastedBitmapAs24(const BYTE* pDib, size_t nSize, std::vector<BYTE>& dib24);
    /// Writes a 24-bit bitmap made by PastedBitmapAs24 as PNG.
    static bool SaveBitmapAsPng(const std::vector<BYTE>& dib24, const CString& path);
    /// Inserts the files of the list that are pictures (by extension); the number inserted.
    int InsertPictureFiles(const std::vector<CString>& files);
    /// The word around the column of a line's text, for the context menu: false on white
    /// space, a picture or past the paragraph end.
    static bool FindWord(const std::u16string& line, int column, int& start, int& end);
    /// Turns the caret's paragraphs into a bullet list, a numbered list into bullets, or takes
    /// bullets off.
    void BulletedList();
    void NumberedList();

    /// Drops the table picker under the "Insert Table" button and inserts the size picked.
    void InsertTable();
    /// A table of that size at the caret, out of any list, with the caret in its first cell.
    bool InsertTableOfSize(int rows, int columns);
    /// Inserts a row above or below, or a column left or right of the caret's cell.
    void InsertTablePart(UINT nID);
    /// "Borders and Shading...": the border dialog, then its choices applied.
    void Borders();
    void ApplyBorders(const CTableBorderDlg& dialog);
    /// Edits the link at the selection's start or the caret, else makes the selection a link.
    void Hyperlink();
    /// The address proposed for a new link made of the text: its web address up to the first
    /// space, else just "http://".
    static CString ProposeLink(CString text);
    /// "Bullets and Numbering...": the dialog opens on the caret paragraph's list style.
    void BulletsAndNumbering();
    /// The dialog's tab and choice for a paragraph's list level (choice -1: none).
    static void ChoiceOfLevel(bool bInList, bool bBullet, int nFormat, const CString& levelText,
                              int& nTab, int& nChoice);
    /// The number format and level text a tab and choice give a level; false for no choice.
    static bool LevelOfChoice(int nTab, int nChoice, int nLevel, int& nFormat, CString& text);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void AdjustLayout() override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    /// Whether the command is the bar's; runs it, or fills in its update.
    bool HandleCommand(UINT nID, CCmdUI* pCmdUI);
    /// One group of the bar's commands: runs the command (pCmdUI null) or fills in its update;
    /// false when the bar leaves it to the others.
    using CommandHandler = bool (CTextEditControlBar::*)(UINT nID, CCmdUI* pCmdUI);
    /// The handler of the command, null for one not the bar's.
    static CommandHandler HandlerOf(UINT nID);
    bool ClipboardCommand(UINT nID, CCmdUI* pCmdUI);
    bool PictureCommand(UINT nID, CCmdUI* pCmdUI);
    bool SpellingCommand(UINT nID, CCmdUI* pCmdUI);
    bool RulerCommand(UINT nID, CCmdUI* pCmdUI);
    bool FontBoxCommand(UINT nID, CCmdUI* pCmdUI);
    bool UndoCommand(UINT nID, CCmdUI* pCmdUI);
    bool AlignCommand(UINT nID, CCmdUI* pCmdUI);
    bool StyleCommand(UINT nID, CCmdUI* pCmdUI);
    bool ColourCommand(UINT nID, CCmdUI* pCmdUI);
    bool ListCommand(UINT nID, CCmdUI* pCmdUI);
    bool TableCommand(UINT nID, CCmdUI* pCmdUI);
    bool HyperlinkCommand(UINT nID, CCmdUI* pCmdUI);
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
    /// The bar's dialogs run here, so that a test can answer them.
    virtual INT_PTR RunModal(CDialog& dialog);
    virtual INT_PTR RunTablePicker(CTextEditTablePicker& picker, int x, int y);
    void EditHyperlink(const CString& code);
    void CreateHyperlink();
    /// The selected text in UTF-8; empty without a selection.
    CString SelectedText();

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
    INoteEditorState* m_pEditorState = nullptr;
    HACCEL m_hKeys = nullptr; // the bar's accelerator table, loaded on first use

private:
    static inline CTextEditControlBar* s_pInstance = nullptr;
};
