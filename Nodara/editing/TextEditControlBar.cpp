/*
 * Edits the note of one map node at a time in a docked bar made of a toolbar and a rich-text
 * control. SetTextObject saves the note shown so far, then loads the next one; SaveText compares
 * the control's content with the stored text and writes back what differs. Toolbar, menu and
 * accelerator commands arrive in OnCmdMsg and reach a handler through one table, while raw input
 * passes PreTranslateMessage and then OnTyping, which spell-checks around the caret. Node and text
 * are held by id and looked up on each use. The control's undo history doubles as the "was edited"
 * flag, so code that changes the text on the program's behalf has to reset it afterwards.
 */
#include "editing/TextEditControlBar.h"

#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "editing/BulletsDialog.h"
#include "editing/DialogLink.h"
#include "editing/INoteEditorState.h"
#include "editing/PictureBrowser.h"
#include "editing/TableBorderDlg.h"
#include "editing/TextEditTablePicker.h"
#include "res/EditingRes.h"
#include "res/StatesRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <Speller/SCManager.h>
#include <Vault/POM.h>

#include <BCGPToolbarFontCombo.h>
#include <BCGPToolbarFontSizeCombo.h>
#include <afxdlgs.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlobj.h>
#include <ter32.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace textEditControlBar {

constexpr COLORREF kInertBackground = 0xC8C8C8;
constexpr COLORREF kEditBackground = 0xFFFFFF;
constexpr int kFontSizes[] = {6, 8, 10, 12, 14, 16, 24, 36, 48};

// Converts in two passes, the first only measuring. The length is passed explicitly, so no
// terminator is counted and the byte count is exact: one "é" gives 2 bytes. Empty text returns
// early because the API treats a length of 0 as an error.
CString ToUtf8(const std::u16string& text)
{
    if (text.empty())
        return CString();
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()),
                                      static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(n, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(text.data()),
                        static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return CString(bytes.c_str());
}

// Reads from the "Options" section of the program's settings; without an application object the
// default is returned, so callers need no check of their own.
CString ReadProfileString(const char* pszKey, const char* pszDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString("Options", pszKey, pszDefault) : CString(pszDefault);
}

int ReadProfileInt(const char* pszKey, int nDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? static_cast<int>(pApp->GetProfileInt("Options", pszKey, nDefault)) : nDefault;
}

/// Loads a text block into the control through a movable global block of its own.
bool LoadBlock(HWND hWnd, const void* pData, LONG nSize)
{
    if (!pData || nSize <= 0)
        return false;
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(nSize));
    if (!hBlock)
        return false;
    void* pTarget = GlobalLock(hBlock);
    if (!pTarget) {
        GlobalFree(hBlock);
        return false;
    }
    std::memcpy(pTarget, pData, static_cast<size_t>(nSize));
    GlobalUnlock(hBlock);
    const bool bLoaded = Ordinal31(hWnd, hBlock, nSize, FALSE, TRUE) != FALSE;
    // The block remains this function's own and is freed whether or not the load succeeded. The
    // caller's data is only copied from, so its ownership does not change either.
    GlobalFree(hBlock);
    return bLoaded;
}

} // namespace textEditControlBar

using namespace textEditControlBar;

BEGIN_MESSAGE_MAP(CTextEditControlBar, CBCGPDockingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CTextEditControlBar::CTextEditControlBar()
    : m_nodeId(ID_NULL_OBJECT)
    , m_textId(ID_NULL_OBJECT)
{}

// Only the registered bar clears the shared pointer; if a later bar has taken its place, that
// registration has to survive this destruction.
CTextEditControlBar::~CTextEditControlBar()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Builds the editor before the toolbar and sets the initial state last, since the ruler,
// background and layout steps need both windows. Returning -1 from here makes Windows abandon the
// creation of the bar.
int CTextEditControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPDockingControlBar::OnCreate(lpcs) == -1)
        return -1;
    s_pInstance = this;

    if (!m_wndEditor.Create(nullptr, "somename", WS_CHILD, CRect(0, 0, 3000, 100), this,
                            IDC_NOTE_EDITOR_CONTROL))
        return -1;
    m_wndEditor.ShowWindow(SW_SHOW);
    // This command is a toggle. OnCmdMsg later compares its checked state with the Ctrl key and
    // toggles it again whenever the two differ.
    m_wndEditor.ExecuteCommand(TER_CMD_CTRL_MODE);

    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                               CRect(1, 1, 1, 1), IDC_NOTE_EDITOR_TOOLBAR)
        || !m_wndToolBar.LoadToolBar(IDR_NOTE_EDITOR, IDB_NOTE_EDITOR, IDB_NOTE_EDITOR, FALSE,
                                     IDB_NOTE_EDITOR_DISABLED, 0, IDB_NOTE_EDITOR))
        return -1;
    m_wndToolBar.SetOwner(this);
    // With frame routing off, the toolbar's commands go to its owner, this bar, and so arrive in
    // OnCmdMsg.
    m_wndToolBar.SetRouteCommandsViaFrame(FALSE);
    m_wndToolBar.SetBarStyle((m_wndToolBar.GetBarStyle() & ~CBRS_GRIPPER) | CBRS_SIZE_FIXED);
    m_wndToolBar.EnableCustomizeButton(TRUE, 0, CString());
    // ReplaceButton finds the button to swap by its command id, so the toolbar resource has to be
    // loaded before this point.
    m_wndToolBar.ReplaceButton(ID_NOTE_FONT_FACE,
                               CBCGPToolbarFontCombo(ID_NOTE_FONT_FACE, -1, TRUETYPE_FONTTYPE,
                                                     DEFAULT_CHARSET, CBS_DROPDOWN));
    CBCGPToolbarFontSizeCombo sizes(ID_NOTE_FONT_SIZE, -1, CBS_DROPDOWN, 50);
    for (int nSize : kFontSizes) {
        CString text;
        text.Format("%d", nSize);
        sizes.AddItem(text);
    }
    m_wndToolBar.ReplaceButton(ID_NOTE_FONT_SIZE, sizes);

    // The ruler command toggles too, so it runs only when the stored wish and the present state
    // differ. A stored 1 with the ruler hidden runs it once; a stored 1 with the ruler shown must
    // not run it, or the ruler would vanish.
    if ((ReadProfileInt("TextEditor_show_ruler", 1) != 0)
        != m_wndEditor.IsCommandChecked(TER_CMD_RULER))
        m_wndEditor.ExecuteCommand(TER_CMD_RULER);
    Ordinal539(m_wndEditor.m_hWnd, kInertBackground, TRUE);
    // No node is attached yet, so the bar starts disabled; SetTextObject enables it when it is
    // given a node.
    EnableEditing(false);
    AdjustLayout();
    return 0;
}

void CTextEditControlBar::OnSize(UINT nType, int cx, int cy)
{
    CBCGPDockingControlBar::OnSize(nType, cx, cy);
    if (!m_hWnd)
        return;
    AdjustLayout();
    RefreshEditor();
}

// Puts the toolbar at the top in its own fixed height and gives the editor the rest. With a client
// height of 200 and a toolbar of 26 the editor gets 174; with a height of 20 the difference is -6
// and is held at 0. Sizing can happen before the child windows exist, hence the handle tests.
void CTextEditControlBar::AdjustLayout()
{
    CBCGPDockingControlBar::AdjustLayout();
    if (!m_hWnd || !m_wndEditor.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int h = 0;
    if (m_wndToolBar.m_hWnd) {
        h = m_wndToolBar.CalcFixedLayout(FALSE, TRUE).cy;
        m_wndToolBar.SetWindowPos(nullptr, 0, 0, client.Width(), h, SWP_NOACTIVATE | SWP_NOZORDER);
        m_wndToolBar.Invalidate();
    }
    m_wndEditor.SetWindowPos(nullptr, 0, h, client.Width(), std::max(0, client.Height() - h),
                             SWP_NOACTIVATE | SWP_NOZORDER);
}

// Resolves the stored id on each call instead of keeping a pointer, so a node deleted elsewhere is
// noticed. Callers must expect null: no document, no id, an object that is gone, or one of another
// class.
CBaseNode* CTextEditControlBar::GetNode()
{
    if (!m_pDocument || m_nodeId == ID_NULL_OBJECT)
        return nullptr;
    return dynamic_cast<CBaseNode*>(m_pDocument->GetObjectA(m_nodeId));
}

CInternalTextObjectRes* CTextEditControlBar::GetTextObject()
{
    if (!m_pDocument || m_textId == ID_NULL_OBJECT)
        return nullptr;
    return dynamic_cast<CInternalTextObjectRes*>(m_pDocument->GetObjectA(m_textId));
}

// The editor window keeps its own pointer to the spelling engine, so it has to change together
// with the state; a null state takes the engine away as well.
void CTextEditControlBar::SetEditorState(INoteEditorState* pState)
{
    m_pEditorState = pState;
    m_wndEditor.SetSpellEngine(pState ? pState->GetSpellEngine() : nullptr);
}

void CTextEditControlBar::EnableEditing(bool bEnable)
{
    if (m_wndEditor.m_hWnd)
        m_wndEditor.EnableWindow(bEnable);
    if (m_wndToolBar.m_hWnd)
        m_wndToolBar.EnableWindow(bEnable);
}

void CTextEditControlBar::ClearEditor()
{
    if (!m_wndEditor.m_hWnd)
        return;
    // One zero byte stands for the empty text, because LoadBlock refuses a size of 0.
    const char empty[1] = {0};
    LoadBlock(m_wndEditor.m_hWnd, empty, 1);
}

// Records a step only for a CMindMapDoc with undo enabled and changes waiting, so callers may call
// it freely after a save that changed nothing. The dirty objects are updated before the state is
// stored, so the step includes them.
void CTextEditControlBar::SaveUndoStep(UINT nDescription)
{
    auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument);
    if (!pDocument || !pDocument->IsUndoEnabled() || !pDocument->HasPendingChanges())
        return;
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(nDescription));
}

// Switches the bar to another node's note. The order matters: SaveText writes to whatever
// m_pDocument, m_nodeId and m_textId name, so the old note is saved before those are replaced, and
// the editor is cleared only after that. A null node leaves the bar empty and disabled; a node
// with a null text shows an empty, editable note.
void CTextEditControlBar::SetTextObject(CMindMapBaseDoc* pDocument, CBaseNode* pNode,
                                        CInternalTextObjectRes* pText)
{
    // A stored node that no longer resolves is gone: the bar must let go of it.
    const bool bNodeGone = m_nodeId != ID_NULL_OBJECT && !GetNode();
    // Without bNodeGone a call with a null node would look unchanged when the stored node is gone,
    // because GetNode gives null then too, and the dead id would stay.
    if (pDocument == m_pDocument && pNode == GetNode() && pText == GetTextObject() && !bNodeGone)
        return;
    if (!pDocument) {
        m_pDocument = nullptr;
        return;
    }

    // Has to be read before SaveText, which may create the text object; the answer decides whether
    // the undo step is called an edit or a creation.
    const bool bHadText = GetTextObject() != nullptr;
    if (SaveText() && m_pDocument && GetNode()) {
        m_pDocument->UpdateDirtyObjects();
        SaveUndoStep(bHadText ? IDS_NOTE_EDIT : IDS_NOTE_CREATE);
    }

    // Clearing comes first because a node without a text loads nothing below, and the previous
    // note would otherwise remain on screen under the new node.
    ClearEditor();
    m_nodeId = pNode ? pNode->GetObjectId() : ID_NULL_OBJECT;
    m_textId = pText ? pText->GetObjectId() : ID_NULL_OBJECT;
    m_pDocument = pDocument;
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor)
        return;

    if (!pNode) {
        Ordinal539(hEditor, kInertBackground, TRUE);
        EnableEditing(false);
        Ordinal210(hEditor);
        return;
    }

    Ordinal539(hEditor, kEditBackground, FALSE);
    EnableEditing(true);
    if (pText) {
        // An RTF text from an older map wins over the block: the block was never edited here.
        if (const char* pszRtf = pText->GetInternalRTFLegacyText())
            LoadBlock(hEditor, pszRtf, static_cast<LONG>(std::strlen(pszRtf)));
        else
            LoadBlock(hEditor, pText->GetInternalTextTER(), pText->GetInternalTextTERSize());
        Ordinal635(hEditor, CTEditWnd::kExcludedExtensions);
        for (int i = 0; i < pText->GetImageFileCount(); ++i) {
            int id = 0;
            CString path;
            CString hyperlink;
            if (!pText->GetImageFile(i, id, path, hyperlink) || hyperlink.IsEmpty())
                continue;
            LONG line = 0;
            int column = 0;
            // A picture takes up one character, so the range from column to column + 1 selects
            // exactly it, and the link is then set on that selection. A picture the control cannot
            // locate is passed over.
            if (Ordinal378(hEditor, id, &line, &column)) {
                Ordinal16(hEditor, line, column, line, column + 1, FALSE);
                Ordinal523(hEditor, hyperlink, FALSE);
            }
        }
    }

    if (CSCManager* pManager = CSCManager::GetInstance();
        pManager && pManager->CheckSpellingAsYouType()) {
        BeginWaitCursor();
        // The whole note is marked once on loading. Auto-correction is off, so merely opening a
        // note does not rewrite its words, and repainting is left to the call that follows the
        // check.
        m_wndEditor.CheckSpelling(true, false, false, true);
        EndWaitCursor();
    } else {
        m_wndEditor.ClearMarks();
    }

    Ordinal97(hEditor, TRUE);
    // These defaults are applied after the note is loaded, and they count as program changes,
    // which is why the undo reset has to be the last step.
    const CString face = ReadProfileString("DefaultTextNoteFontFace", "Arial");
    const int nSize = ReadProfileInt("DefaultTextNoteFontSize", 12);
    const auto colour = static_cast<COLORREF>(ReadProfileInt("DefaultTextNoteFontColor", 0));
    Ordinal75(hEditor, face, nSize, 0, colour, 0);
    Ordinal13(hEditor, face, FALSE);
    Ordinal14(hEditor, nSize, FALSE);
    Ordinal12(hEditor, colour, TRUE);
    // Undo and redo stay greyed until the user edits: SaveText tells an edit by them.
    Ordinal210(hEditor);
}

// Makes a short title from a line. Longer lines are cut at the last space between positions 11 and
// 21, so at least 11 characters remain: "The quick brown fox jumps over" has spaces at 15 and 19
// there and becomes "The quick brown fox...". Without such a space the first 22 characters are
// kept. Line breaks inside the title become spaces or are dropped.
CString CTextEditControlBar::MakeTitle(CString line)
{
    constexpr int kLimit = 22;
    if (line.GetLength() > kLimit) {
        int cut = -1;
        for (int at = line.Find(' ', 11); at != -1 && at < kLimit; at = line.Find(' ', at + 1))
            cut = at;
        line = line.Left(cut == -1 ? kLimit : cut) + "...";
    }
    line.Replace("\n", " ");
    line.Remove('\r');
    line.Replace('\x0f', ' ');
    return line;
}

// Writes the editor's content back to the node's text object and tells whether anything stored has
// changed; the undo step is left to the callers. A text with neither undo nor redo available was
// not edited and is skipped. An empty editor is not skipped, because it means the text object has
// to go. Title, text block and picture list are each compared first, so an equal value does not
// count as a change.
bool CTextEditControlBar::SaveText()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor)
        return false;
    const bool bEmpty = m_wndEditor.IsEmpty();
    if (!bEmpty && !m_wndEditor.IsCommandEnabled(TER_CMD_UNDO)
        && !m_wndEditor.IsCommandEnabled(TER_CMD_REDO))
        return false;

    CBaseNode* pNode = GetNode();
    CInternalTextObjectRes* pText = GetTextObject();
    if (bEmpty) {
        if (!pNode || !pText)
            return false;
        // The node lets go of the text and the stored id is cleared before Delete, so that neither
        // still refers to the object when it goes.
        pNode->RemoveResourceObject(pText);
        m_textId = ID_NULL_OBJECT;
        pText->Delete();
        return true;
    }

    bool bChanged = false;
    // The text object is created only now, when there is something to store, so looking at a
    // node's empty note adds nothing to the map.
    if (m_pDocument && pNode && !pText) {
        pText = dynamic_cast<CInternalTextObjectRes*>(
            m_pDocument->CreateObject("CInternalTextObjectRes", ID_NULL_OBJECT));
        if (!pText)
            return false;
        pNode->AddResourceObject(pText);
        m_textId = pText->GetObjectId();
        bChanged = true;
    }
    if (!pText)
        return bChanged;

    // The title is taken from the first line that is not blank, and only while the object has
    // none, so later edits of that line do not rename the note.
    if (pText->GetText().IsEmpty()) {
        const LONG lines = GetLineCount();
        for (LONG line = 0; line < lines; ++line) {
            CString text = GetLineText(line);
            text.Trim();
            if (text.IsEmpty())
                continue;
            pText->SetText(MakeTitle(text));
            bChanged = true;
            break;
        }
    }

    // The output format has to be chosen before the text is fetched, since the bytes are compared
    // with, and stored as, a native block.
    Ordinal48(hEditor, TER_FORMAT_NATIVE);
    LONG nSize = 0;
    if (HGLOBAL hBlock = Ordinal30(hEditor, &nSize)) {
        if (const auto* pBytes = static_cast<const BYTE*>(GlobalLock(hBlock))) {
            const BYTE* pStored = pText->GetInternalTextTER();
            // The sizes are compared first, so memcmp runs only over two blocks of equal length. A
            // remaining RTF text forces a store even when the bytes agree, because SetTextObject
            // prefers that RTF to the block when loading.
            if (nSize != pText->GetInternalTextTERSize() || !pStored
                || std::memcmp(pStored, pBytes, static_cast<size_t>(nSize)) != 0
                || pText->GetInternalRTFLegacyText()) {
                pText->SetInternalTextTER(pBytes, static_cast<int>(nSize));
                bChanged = true;
            }
            GlobalUnlock(hBlock);
        }
        GlobalFree(hBlock);
    }

    std::vector<int> ids;
    std::vector<CString> paths;
    std::vector<CString> links;
    const LONG pictures = Ordinal497(hEditor, TER_INFO_PICTURES);
    for (int i = 0; i < pictures; ++i) {
        char path[MAX_PATH] = {};
        // A picture without a file path is left out of the list. The index i is kept as its id, so
        // ids may have gaps, and the three vectors must grow together to stay parallel.
        if (!Ordinal144(hEditor, i, 1, path) || !*path)
            continue;
        char link[MAX_PATH] = {};
        // A failed query may leave anything in the buffer, so it is emptied again and the picture
        // is listed without a link.
        if (!Ordinal636(hEditor, i, link))
            link[0] = 0;
        ids.push_back(i);
        paths.emplace_back(path);
        links.emplace_back(link);
    }
    if (!ids.empty()) {
        if (pText->SetImageFileHandles(ids.data(), paths.data(), links.data(),
                                       static_cast<int>(ids.size())))
            bChanged = true;
    } else if (pText->GetImageFileCount() > 0) {
        // Clearing happens only when the stored list has entries; otherwise a note that never had
        // pictures would be reported as changed.
        pText->ClearAllImageFileHandles();
        bChanged = true;
    }
    return bChanged;
}

// Turns the control's end marks into plain text. "Hello" with a paragraph mark gives "Hello" and a
// line break; "Total" with a cell mark before the paragraph mark gives only "Total"; a line that
// merely wraps has no mark and is returned as it is. A line outside the text gives an empty
// string.
CString CTextEditControlBar::GetLineText(LONG line)
{
    if (line < 0 || line >= GetLineCount())
        return CString();
    std::u16string text = m_wndEditor.GetLine(line);
    const size_t end = text.find(char16_t(TER_PARA_END));
    if (end == std::u16string::npos)
        return ToUtf8(text);
    if (end > 0 && text[end - 1] == TER_CELL_END)
        return ToUtf8(text.substr(0, end - 1));
    return ToUtf8(text.substr(0, end)) + "\r\n";
}

void CTextEditControlBar::SelectRange(LONG firstLine, int firstColumn, LONG lastLine,
                                      int lastColumn, bool bRepaint)
{
    if (m_wndEditor.m_hWnd)
        Ordinal16(m_wndEditor.m_hWnd, firstLine, firstColumn, lastLine, lastColumn, bRepaint);
}

// The control reports a hit by moving its caret there, so the caret is saved first, read as the
// result and put back afterwards. On a miss, line and column keep the caller's values.
bool CTextEditControlBar::FindMarker(const CString& text, LONG& line, int& column)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor)
        return false;
    LONG caretLine = 0;
    int caretColumn = 0;
    Ordinal18(hEditor, &caretLine, &caretColumn);
    const bool bFound = Ordinal227(hEditor, 0, text, 0, TRUE) != FALSE;
    if (bFound)
        Ordinal18(hEditor, &line, &column);
    Ordinal17(hEditor, caretLine, caretColumn, TRUE);
    return bFound;
}

bool CTextEditControlBar::InsertMarker(LONG line, int column, const CString& text)
{
    return m_wndEditor.m_hWnd && Ordinal226(m_wndEditor.m_hWnd, line, column, text);
}

// Takes out the marker text wherever it occurs by searching again after each removal. The result
// says whether one was found at all, also when its removal failed.
bool CTextEditControlBar::MarkOccurrences(const CString& text)
{
    bool bFound = false;
    LONG line = 0;
    int column = 0;
    while (FindMarker(text, line, column)) {
        bFound = true;
        if (!Ordinal634(m_wndEditor.m_hWnd, line, column, 0, text))
            break; // a marker that will not go would be found for ever
    }
    return bFound;
}

int CTextEditControlBar::ReplaceText(const CString& text, const CString& replacement, LONG& line,
                                     int& column, bool bWholeWord, bool bMatchCase, bool bRepaint)
{
    return m_wndEditor.ReplaceAll(text, replacement, line, column, bWholeWord, bMatchCase,
                                  bRepaint);
}

// Removes the spelling mark from each occurrence of a word that stands alone. For "cat" in "cat
// concat cat's" the first is unmarked, the one inside "concat" is skipped because a letter
// precedes it, and the last is unmarked because an apostrophe is not a letter or digit. The lines
// are changed without repainting, with one repaint at the end.
void CTextEditControlBar::UnmarkWord(const CString& word, bool bRepaint)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor || word.IsEmpty())
        return;
    const int wide = MultiByteToWideChar(CP_UTF8, 0, word, word.GetLength(), nullptr, 0);
    std::u16string wanted(static_cast<size_t>(std::max(wide, 0)), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, word, word.GetLength(), reinterpret_cast<LPWSTR>(wanted.data()),
                        wide);
    auto isWordChar = [](char16_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; };
    const LONG lines = GetLineCount();
    for (LONG line = 0; line < lines; ++line) {
        std::u16string text = m_wndEditor.GetLine(line);
        // Without a paragraph mark find gives npos, the largest value, and min then picks the full
        // size, so wrapped lines are kept whole.
        text = text.substr(0, std::min(text.size(), text.find(char16_t(TER_PARA_END))));
        for (size_t at = text.find(wanted); at != std::u16string::npos;
             at = text.find(wanted, at + 1)) {
            const size_t after = at + wanted.size();
            if ((at > 0 && isWordChar(text[at - 1]))
                || (after < text.size() && isWordChar(text[after])))
                continue;
            m_wndEditor.UnmarkWordAt(line, static_cast<int>(at), false);
        }
    }
    if (bRepaint)
        Ordinal97(hEditor, FALSE);
}

// Works on the word range that ShowContextMenu stored, whose end is exclusive and therefore at
// least 1. The replacement may have another length, but the word's start does not move, so the new
// word is checked again from there.
bool CTextEditControlBar::ReplaceMisspelledWord(const CString& text)
{
    if (m_nContextWordStart < 0 || m_nContextWordEnd < 1 || m_nContextWordLine < 0)
        return false;
    if (!ReplaceWord(m_nContextWordLine, m_nContextWordStart, m_nContextWordEnd, text, false))
        return false;
    const HWND hEditor = m_wndEditor.m_hWnd;
    Ordinal97(hEditor, TRUE);
    CheckWord(m_nContextWordLine, m_nContextWordStart, true, false, true);
    Ordinal97(hEditor, FALSE);
    MarkModified();
    return true;
}

int CTextEditControlBar::CheckWord(LONG line, int column, bool bMark, bool bAutoCorrect,
                                   bool bRepaint)
{
    return m_wndEditor.CheckWord(line, column, bMark, bAutoCorrect, bRepaint, true);
}

bool CTextEditControlBar::CheckLine(LONG line, int firstColumn, int lastColumn, bool bMark,
                                    bool bAutoCorrect, bool bRepaint)
{
    return m_wndEditor.CheckLine(line, firstColumn, lastColumn, bMark, bAutoCorrect, bRepaint,
                                 true);
}

bool CTextEditControlBar::CheckRange(LONG firstLine, int firstColumn, LONG lastLine, int lastColumn,
                                     bool bMark, bool bAutoCorrect, bool bRepaint)
{
    if (firstLine < 0 || lastLine >= GetLineCount() || lastLine < firstLine)
        return false;
    bool bClean = true;
    for (LONG line = firstLine; line <= lastLine; ++line) {
        const int first = line == firstLine ? firstColumn : 0;
        const int last = line == lastLine ? lastColumn : CTEditWnd::kLineBuffer;
        if (!CheckLine(line, first, last, bMark, bAutoCorrect, false))
            bClean = false;
    }
    if (bRepaint)
        m_wndEditor.Invalidate();
    return bClean;
}

// Keeps only the first paragraph of a replacement: "one", a return and "two" becomes "one" with
// the control's own paragraph mark. Text without a return passes unchanged.
CString CTextEditControlBar::CutAtReturn(const CString& text)
{
    const int at = text.Find('\r');
    if (at == -1)
        return text;
    return text.Left(at) + CString(static_cast<char>(TER_PARA_END));
}

bool CTextEditControlBar::ReplaceWord(LONG line, int firstColumn, int lastColumn,
                                      const CString& text, bool bMarkAfter)
{
    return m_wndEditor.ReplaceWord(line, firstColumn, lastColumn, CutAtReturn(text), bMarkAfter);
}

bool CTextEditControlBar::ReplaceRange(LONG firstLine, int firstColumn, LONG lastLine,
                                       int lastColumn, const CString& text, bool bMarkAfter)
{
    return m_wndEditor.ReplaceRange(firstLine, firstColumn, lastLine, lastColumn, CutAtReturn(text),
                                    bMarkAfter);
}

CString CTextEditControlBar::GetTextAt(LONG position, int count)
{
    return m_wndEditor.GetTextAt(position, count, " ");
}

// Gives the control a simulated click in its upper left corner. Sent messages skip
// PreTranslateMessage, so the bar does not treat the click as the user's. The click can move the
// caret, so callers that care restore it afterwards. If nothing could be undone before, the
// history is reset, because SaveText would otherwise take the click for an edit.
void CTextEditControlBar::ActivateEditor()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor)
        return;
    const bool bUndo = m_wndEditor.IsCommandEnabled(TER_CMD_UNDO);
    ::SendMessage(hEditor, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ::SendMessage(hEditor, WM_LBUTTONUP, 0, 0);
    if (!bUndo)
        Ordinal210(hEditor);
}

void CTextEditControlBar::ActivateAndRefreshEditor()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor)
        return;
    const bool bUndo = m_wndEditor.IsCommandEnabled(TER_CMD_UNDO);
    ::SendMessage(hEditor, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ::SendMessage(hEditor, WM_LBUTTONUP, 0, 0);
    Ordinal97(hEditor, TRUE);
    if (!bUndo)
        Ordinal210(hEditor);
}

void CTextEditControlBar::RefreshEditor()
{
    if (m_hWnd)
        Invalidate(TRUE);
    if (m_wndEditor.m_hWnd)
        Ordinal97(m_wndEditor.m_hWnd, TRUE);
}

// Gives 0 while there is no editor window, so loops over the lines simply do not run.
LONG CTextEditControlBar::GetLineCount()
{
    return m_wndEditor.m_hWnd ? Ordinal497(m_wndEditor.m_hWnd, TER_INFO_LINES) : 0;
}

void CTextEditControlBar::SetCaret(LONG line, int column, bool bRepaint)
{
    if (m_wndEditor.m_hWnd)
        Ordinal17(m_wndEditor.m_hWnd, line, column, bRepaint);
}

// The base class may change m_bActive, so the old value is kept and compared afterwards. When the
// bar has just lost its active state the note is saved; SaveText's result is not needed, as
// SaveUndoStep looks for pending changes itself.
void CTextEditControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    const BOOL bWasActive = m_bActive;
    CBCGPDockingControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    if (bWasActive && !m_bActive) {
        SaveText();
        SaveUndoStep(IDS_NOTE_EDIT);
    }
}

void CTextEditControlBar::MarkModified()
{
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(TRUE);
}

// After a removal the pieces on both sides of the caret may have joined into a new word, which
// therefore needs a fresh check. Auto-correction stays off.
void CTextEditControlBar::RecheckCaretWord()
{
    CSCManager* pManager = CSCManager::GetInstance();
    if (!pManager || !pManager->CheckSpellingAsYouType())
        return;
    LONG line = 0;
    int column = 0;
    if (Ordinal18(m_wndEditor.m_hWnd, &line, &column))
        m_wndEditor.CheckWord(line, column, true, false, true, true);
}

// The present style is read from the single font that Ordinal109 names, and its opposite is
// applied. A selection with mixed styles is thus set or cleared as a whole, not flipped piece by
// piece.
void CTextEditControlBar::ToggleStyle(UINT bit)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    char face[LF_FACESIZE] = {};
    int points = 0;
    UINT style = 0;
    Ordinal44(hEditor, Ordinal109(hEditor), face, &points, &style);
    Ordinal11(hEditor, bit, (style & bit) == 0, TRUE);
    MarkModified();
}

void CTextEditControlBar::ChooseColour(bool bText)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    COLORREF text = 0;
    COLORREF back = 0;
    Ordinal59(hEditor, Ordinal108(hEditor, -1, 0), &text, &back);
    // The control keeps "black" as 0x010101 so that it differs from "automatic".
    COLORREF initial = bText ? (text == 0x010101 ? 0 : text) : back;
    CColorDialog dialog(initial, CC_FULLOPEN, this);
    if (dialog.DoModal() == IDOK) {
        if (bText)
            Ordinal12(hEditor, dialog.GetColor(), TRUE);
        else
            Ordinal58(hEditor, dialog.GetColor(), FALSE);
        MarkModified();
    }
    // The focus goes back to the editor after a cancel as well; only an accepted colour marks the
    // map as modified.
    m_wndEditor.SetFocus();
}

// Looks up and calls the handler. A null pCmdUI means "run the command", any other value "report
// its state". False means not handled here, and OnCmdMsg then passes the command to the base
// class.
bool CTextEditControlBar::HandleCommand(UINT nID, CCmdUI* pCmdUI)
{
    if (!m_wndEditor.m_hWnd)
        return false;
    const CommandHandler handler = HandlerOf(nID);
    return handler && (this->*handler)(nID, pCmdUI);
}

// This table is the only link between an id and its handler. A new command needs a row here, and,
// where the handler serves several ids, a case inside that handler as well.
CTextEditControlBar::CommandHandler CTextEditControlBar::HandlerOf(UINT nID)
{
    struct Entry
    {
        UINT nID;
        CommandHandler handler;
    };
    static constexpr Entry kCommands[] = {
        {ID_NOTE_DELETE, &CTextEditControlBar::ClipboardCommand},
        {ID_NOTE_CUT, &CTextEditControlBar::ClipboardCommand},
        {ID_NOTE_COPY, &CTextEditControlBar::ClipboardCommand},
        {ID_NOTE_PASTE, &CTextEditControlBar::ClipboardCommand},
        {ID_NOTE_PICTURE, &CTextEditControlBar::PictureCommand},
        {ID_NOTE_INSERT_PICTURE, &CTextEditControlBar::PictureCommand},
        {ID_NOTE_SPELLING, &CTextEditControlBar::SpellingCommand},
        {ID_NOTE_RULER, &CTextEditControlBar::RulerCommand},
        {ID_NOTE_FONT_SIZE, &CTextEditControlBar::FontBoxCommand},
        {ID_NOTE_FONT_FACE, &CTextEditControlBar::FontBoxCommand},
        {ID_NOTE_UNDO, &CTextEditControlBar::UndoCommand},
        {ID_NOTE_REDO, &CTextEditControlBar::UndoCommand},
        {ID_NOTE_ALIGN_LEFT, &CTextEditControlBar::AlignCommand},
        {ID_NOTE_CENTER, &CTextEditControlBar::AlignCommand},
        {ID_NOTE_ALIGN_RIGHT, &CTextEditControlBar::AlignCommand},
        {ID_NOTE_BOLD, &CTextEditControlBar::StyleCommand},
        {ID_NOTE_ITALIC, &CTextEditControlBar::StyleCommand},
        {ID_NOTE_UNDERLINE, &CTextEditControlBar::StyleCommand},
        {ID_NOTE_SUPERSCRIPT, &CTextEditControlBar::StyleCommand},
        {ID_NOTE_SUBSCRIPT, &CTextEditControlBar::StyleCommand},
        {ID_NOTE_BACKGROUND_COLOR, &CTextEditControlBar::ColourCommand},
        {ID_NOTE_TEXT_COLOR, &CTextEditControlBar::ColourCommand},
        {ID_NOTE_BULLETED_LIST, &CTextEditControlBar::ListCommand},
        {ID_NOTE_NUMBERED_LIST, &CTextEditControlBar::ListCommand},
        {ID_NOTE_BULLETS, &CTextEditControlBar::ListCommand},
        {ID_NOTE_INSERT_TABLE, &CTextEditControlBar::TableCommand},
        {ID_NOTE_ROW_ABOVE, &CTextEditControlBar::TableCommand},
        {ID_NOTE_ROW_BELOW, &CTextEditControlBar::TableCommand},
        {ID_NOTE_COLUMN_LEFT, &CTextEditControlBar::TableCommand},
        {ID_NOTE_COLUMN_RIGHT, &CTextEditControlBar::TableCommand},
        {ID_NOTE_BORDERS, &CTextEditControlBar::TableCommand},
        {ID_NOTE_DELETE_ROW, &CTextEditControlBar::TableCommand},
        {ID_NOTE_DELETE_COLUMN, &CTextEditControlBar::TableCommand},
        {ID_NOTE_MERGE_CELLS, &CTextEditControlBar::TableCommand},
        {ID_NOTE_SPLIT_CELL, &CTextEditControlBar::TableCommand},
        {ID_NOTE_DELETE_TABLE, &CTextEditControlBar::TableCommand},
        {ID_NOTE_HYPERLINK, &CTextEditControlBar::HyperlinkCommand},
        {ID_NOTE_INSERT_HYPERLINK, &CTextEditControlBar::HyperlinkCommand},
    };
    for (const Entry& entry : kCommands)
        if (entry.nID == nID)
            return entry.handler;
    return nullptr;
}

// State queries are declined, so the base class deals with them. The three editing commands mark
// the map as modified, while Copy does not.
bool CTextEditControlBar::ClipboardCommand(UINT nID, CCmdUI* pCmdUI)
{
    if (pCmdUI)
        return false;
    if (nID == ID_NOTE_COPY) {
        m_wndEditor.ExecuteCommand(TER_CMD_COPY);
        return true;
    }
    if (nID != ID_NOTE_PASTE) {
        m_wndEditor.ExecuteCommand(nID == ID_NOTE_DELETE ? TER_CMD_DELETE : TER_CMD_CUT);
        RecheckCaretWord();
        MarkModified();
        return true;
    }
    const HWND hEditor = m_wndEditor.m_hWnd;
    LONG line = 0;
    int column = 0;
    // A paste replaces the selection, so its position is where the new text will begin; without a
    // selection that is the caret. It has to be read before pasting, because PasteAndCheck uses it
    // as the start of the range to check.
    if (Ordinal497(hEditor, TER_INFO_SELECTED)) {
        line = Ordinal497(hEditor, TER_INFO_SEL_LINE);
        column = static_cast<int>(Ordinal497(hEditor, TER_INFO_SEL_COLUMN));
    } else if (!Ordinal18(hEditor, &line, &column)) {
        return true;
    }
    if (PasteAndCheck(line, column))
        MarkModified();
    return true;
}

bool CTextEditControlBar::PictureCommand(UINT, CCmdUI* pCmdUI)
{
    if (pCmdUI) {
        pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
        return true;
    }
    CString filter;
    filter.LoadString(IDS_STATE_PICTURE_FILTER);
    CPictureBrowser browser(this, nullptr, "PictureBrowser", filter);
    // A negative result means that no picture was inserted, and the map then stays unmodified, as
    // it does after a cancelled browser.
    if (browser.DoModal() == IDOK
        && Ordinal126(m_wndEditor.m_hWnd, browser.GetPathName(), 0, 0, TRUE) >= 0)
        MarkModified();
    return true;
}

bool CTextEditControlBar::SpellingCommand(UINT, CCmdUI* pCmdUI)
{
    if (pCmdUI) {
        pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
        pCmdUI->SetCheck(m_wndEditor.IsCommandChecked(TER_CMD_SPELL_MODE) ? 1 : 0);
    } else if (m_pEditorState) {
        m_pEditorState->CheckEditorSpelling(0, 0, true, 0);
    }
    return true;
}

bool CTextEditControlBar::RulerCommand(UINT, CCmdUI* pCmdUI)
{
    if (pCmdUI) {
        pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
        pCmdUI->SetCheck(m_wndEditor.IsCommandChecked(TER_CMD_RULER) ? 1 : 0);
        return true;
    }
    // The command toggles, so the state is read back afterwards and that is what gets stored;
    // OnCreate compares the ruler with this value the next time.
    m_wndEditor.ExecuteCommand(TER_CMD_RULER);
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("Options", "TextEditor_show_ruler",
                              m_wndEditor.IsCommandChecked(TER_CMD_RULER) ? 1 : 0);
    return true;
}

// Only reports state: it follows the caret's font into the size and face boxes. A choice made in a
// box takes another way, through PreTranslateMessage to SetFontSize or SetFontFace.
bool CTextEditControlBar::FontBoxCommand(UINT nID, CCmdUI* pCmdUI)
{
    if (!pCmdUI)
        return false;
    pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
    if (!m_wndToolBar.m_hWnd)
        return true;
    const HWND hEditor = m_wndEditor.m_hWnd;
    char face[LF_FACESIZE] = {};
    int points = 0;
    UINT style = 0;
    Ordinal44(hEditor, Ordinal109(hEditor), face, &points, &style);
    const int index = m_wndToolBar.CommandToIndex(nID);
    auto* pCombo = dynamic_cast<CBCGPToolbarComboBoxButton*>(m_wndToolBar.GetButton(index));
    // State queries come again and again, so the box is written only when the size under the caret
    // differs from the last one shown. Writing it each time would wipe out what the user is typing
    // there. The face below follows the same rule.
    if (nID == ID_NOTE_FONT_SIZE && m_cachedSize != static_cast<short>(points)) {
        m_cachedSize = static_cast<short>(points);
        if (pCombo) {
            CString text;
            text.Format("%d", points);
            pCombo->SetText(text);
        }
    } else if (nID == ID_NOTE_FONT_FACE && m_cachedFace != face) {
        m_cachedFace = face;
        if (pCombo)
            pCombo->SetText(face);
    }
    return true;
}

bool CTextEditControlBar::UndoCommand(UINT nID, CCmdUI* pCmdUI)
{
    const int command = nID == ID_NOTE_UNDO ? TER_CMD_UNDO : TER_CMD_REDO;
    if (pCmdUI) {
        pCmdUI->Enable(m_wndEditor.IsCommandEnabled(command));
    } else {
        m_wndEditor.ExecuteCommand(command);
        MarkModified();
    }
    return true;
}

bool CTextEditControlBar::AlignCommand(UINT nID, CCmdUI* pCmdUI)
{
    const int command = nID == ID_NOTE_ALIGN_LEFT ? TER_CMD_LEFT
                        : nID == ID_NOTE_CENTER   ? TER_CMD_CENTER
                                                  : TER_CMD_RIGHT;
    if (pCmdUI) {
        pCmdUI->Enable(m_wndEditor.IsCommandEnabled(command) && m_wndEditor.IsWindowEnabled());
        pCmdUI->SetCheck(m_wndEditor.IsCommandChecked(command) ? 1 : 0);
    } else {
        m_wndEditor.ExecuteCommand(command);
        MarkModified();
    }
    return true;
}

bool CTextEditControlBar::StyleCommand(UINT nID, CCmdUI* pCmdUI)
{
    UINT bit = 0;
    switch (nID) {
    case ID_NOTE_BOLD:
        bit = TER_BOLD;
        break;
    case ID_NOTE_ITALIC:
        bit = TER_ITALIC;
        break;
    case ID_NOTE_UNDERLINE:
        bit = TER_ULINE;
        break;
    case ID_NOTE_SUPERSCRIPT:
        bit = TER_SUPSCR;
        break;
    case ID_NOTE_SUBSCRIPT:
        bit = TER_SUBSCR;
        break;
    default:
        break;
    }
    if (!pCmdUI) {
        ToggleStyle(bit);
        return true;
    }
    const HWND hEditor = m_wndEditor.m_hWnd;
    char face[LF_FACESIZE] = {};
    int points = 0;
    UINT style = 0;
    Ordinal44(hEditor, Ordinal109(hEditor), face, &points, &style);
    pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
    pCmdUI->SetCheck((style & bit) ? 1 : 0);
    return true;
}

bool CTextEditControlBar::ColourCommand(UINT nID, CCmdUI* pCmdUI)
{
    if (!pCmdUI) {
        ChooseColour(nID == ID_NOTE_TEXT_COLOR);
        return true;
    }
    pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
    // As long as the note is empty, each state query sets the default colour again, so the first
    // characters typed get it.
    if (nID == ID_NOTE_TEXT_COLOR && m_wndEditor.IsEmpty())
        Ordinal12(m_wndEditor.m_hWnd,
                  static_cast<COLORREF>(ReadProfileInt("DefaultTextNoteFontColor", 0)), TRUE);
    return true;
}

bool CTextEditControlBar::ListCommand(UINT nID, CCmdUI* pCmdUI)
{
    if (nID == ID_NOTE_BULLETS) {
        if (pCmdUI)
            return false;
        BulletsAndNumbering();
        return true;
    }
    if (pCmdUI) {
        BOOL bIn = FALSE;
        BOOL bBullet = FALSE;
        Ordinal581(m_wndEditor.m_hWnd, &bIn, &bBullet, nullptr, nullptr, nullptr);
        pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
        // The comparison serves both buttons. In a numbered list bBullet is 0, so the bullet
        // button compares true with false and stays up, while the number button compares false
        // with false and is checked. Outside a list neither is.
        pCmdUI->SetCheck(bIn && (nID == ID_NOTE_BULLETED_LIST) == (bBullet != FALSE) ? 1 : 0);
        return true;
    }
    if (nID == ID_NOTE_BULLETED_LIST)
        BulletedList();
    else
        NumberedList();
    MarkModified();
    return true;
}

bool CTextEditControlBar::TableCommand(UINT nID, CCmdUI* pCmdUI)
{
    if (nID == ID_NOTE_INSERT_TABLE) {
        if (pCmdUI)
            pCmdUI->Enable(m_wndEditor.IsWindowEnabled());
        else
            InsertTable();
        return true;
    }
    // The table's other commands are run only, from the context menu.
    if (pCmdUI)
        return false;
    const HWND hEditor = m_wndEditor.m_hWnd;
    switch (nID) {
    case ID_NOTE_ROW_ABOVE:
    case ID_NOTE_ROW_BELOW:
    case ID_NOTE_COLUMN_LEFT:
    case ID_NOTE_COLUMN_RIGHT:
        InsertTablePart(nID);
        break;
    case ID_NOTE_BORDERS:
        Borders();
        break;
    case ID_NOTE_DELETE_ROW:
    case ID_NOTE_DELETE_COLUMN:
        Ordinal155(hEditor, nID == ID_NOTE_DELETE_ROW ? 3 : 2, TRUE);
        break;
    case ID_NOTE_MERGE_CELLS:
        m_wndEditor.ExecuteCommand(TER_CMD_MERGE_CELLS);
        break;
    case ID_NOTE_SPLIT_CELL: {
        int table = 0;
        int row = 0;
        int column = 0;
        // The selection is dropped and the caret put into its own cell first, so that the split
        // applies to this one cell. Outside a table nothing happens.
        if (Ordinal351(hEditor, &table, &row, &column)) {
            Ordinal24(hEditor, TRUE);
            Ordinal112(hEditor, table, row, column);
            m_wndEditor.ExecuteCommand(TER_CMD_SPLIT_CELL);
        }
        break;
    }
    case ID_NOTE_DELETE_TABLE:
        // The deletion depends on Ordinal544 having succeeded; without that test a caret outside a
        // table could lead to the removal of something else.
        if (Ordinal544(hEditor, -1, 0))
            Ordinal161(hEditor, TRUE);
        break;
    default:
        break;
    }
    return true;
}

// The two conditions match the cases Hyperlink can serve: a selection, which can get a link, or a
// caret standing in an existing link.
bool CTextEditControlBar::HyperlinkCommand(UINT, CCmdUI* pCmdUI)
{
    if (!pCmdUI) {
        Hyperlink();
        return true;
    }
    const HWND hEditor = m_wndEditor.m_hWnd;
    LONG l1 = -1, l2 = -1;
    int c1 = 0, c2 = 0;
    pCmdUI->Enable(Ordinal400(hEditor, &l1, &c1, &l2, &c2) || Ordinal186(hEditor, -1, 0, nullptr));
    return true;
}

BOOL CTextEditControlBar::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                   AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_wndEditor.m_hWnd) {
        // The control follows the Ctrl key at once, so its cursor shows what a click will do.
        const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
        if (bCtrl != m_wndEditor.IsCommandChecked(TER_CMD_CTRL_MODE)) {
            m_wndEditor.ExecuteCommand(TER_CMD_CTRL_MODE);
            // Putting the cursor where it already is makes Windows ask for its shape again, so the
            // change shows without the mouse being moved.
            POINT point;
            if (GetCursorPos(&point))
                SetCursorPos(point.x, point.y);
        }
    }
    // With pHandlerInfo set the framework only asks who would handle the command, so nothing may
    // run then and the question goes to the base class. For a state query pExtra is the CCmdUI;
    // for a command the handlers get null.
    if (!pHandlerInfo && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)
        && HandleCommand(nID,
                         nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr))
        return TRUE;
    return CBCGPDockingControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace textEditControlBar {

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0;
}

bool IsWordChar(char16_t c)
{
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

/// A character that may sit inside a word when a letter or digit follows it further out.
bool IsInnerChar(char16_t c)
{
    return !IsWhite(c) && c != u'-' && c != TER_PARA_END && c != TER_CELL_END && c != TER_PICTURE;
}

bool KeyDown(int key)
{
    // GetKeyState returns a negative number while the key is down, as of the message being
    // handled, not of this very moment.
    return GetKeyState(key) < 0;
}

} // namespace textEditControlBar

// Finds the word around a column as start and exclusive end. In "don't stop" column 1 gives 0 to
// 5: the apostrophe counts because a letter follows it. The period in "end." is left out since
// nothing follows, and a hyphen ends a word, so "well-known" from column 0 gives 0 to 4. White
// space, a picture, a cell mark or a column past the text gives false, with start and end
// untouched.
bool CTextEditControlBar::FindWord(const std::u16string& line, int column, int& start, int& end)
{
    const int length = static_cast<int>(std::min(line.size(), line.find(char16_t(TER_PARA_END))));
    if (column < 0 || column >= length)
        return false;
    const char16_t here = line[static_cast<size_t>(column)];
    if (IsWhite(here) || here == TER_PICTURE || here == TER_CELL_END)
        return false;
    auto at = [&](int i) { return line[static_cast<size_t>(i)]; };
    start = column;
    while (start > 0
           && (IsWordChar(at(start - 1))
               || (IsInnerChar(at(start - 1)) && start >= 2 && IsWordChar(at(start - 2)))))
        --start;
    int last = column;
    while (last + 1 < length
           && (IsWordChar(at(last + 1))
               || (IsInnerChar(at(last + 1)) && last + 2 < length && IsWordChar(at(last + 2)))))
        ++last;
    end = last + 1;
    return true;
}

void CTextEditControlBar::SetFontFace(const CString& face)
{
    m_wndEditor.SetFocus();
    Ordinal13(m_wndEditor.m_hWnd, face, TRUE);
    // The cache is set along with the control, so the next state query finds both equal and does
    // not write the box again.
    m_cachedFace = face;
}

void CTextEditControlBar::SetFontSize(const CString& text)
{
    m_wndEditor.SetFocus();
    const int points = std::atoi(text);
    Ordinal14(m_wndEditor.m_hWnd, points, TRUE);
    m_cachedSize = static_cast<short>(points);
}

bool CTextEditControlBar::CheckAsYouType() const
{
    CSCManager* pManager = CSCManager::GetInstance();
    return pManager && pManager->CheckSpellingAsYouType();
}

// Inserts the files whose extension is a known picture type, in any letter case, and counts those
// the control accepted. Other files and names without a dot are passed over.
int CTextEditControlBar::InsertPictureFiles(const std::vector<CString>& files)
{
    int inserted = 0;
    for (const CString& file : files) {
        const int dot = file.ReverseFind('.');
        if (dot < 0)
            continue;
        CString extension = file.Mid(dot);
        extension.MakeLower();
        if (extension != ".bmp" && extension != ".jpg" && extension != ".jpeg"
            && extension != ".gif" && extension != ".png")
            continue;
        if (Ordinal126(m_wndEditor.m_hWnd, file, 0, 0, TRUE) >= 0)
            ++inserted;
    }
    return inserted;
}

namespace textEditControlBar {

// Counts the zero bits below the mask: 0x03E0 gives 5. An empty mask gives 32, a shift C++ does
// not define for a DWORD, so MaskedChannel has to return before using it.
int MaskShift(DWORD mask)
{
    int shift = 0;
    while (shift < 32 && !(mask & (1u << shift)))
        ++shift;
    return shift;
}

/// A channel of a packed pixel scaled to 0..255; 0 for an empty mask.
BYTE MaskedChannel(DWORD pixel, DWORD mask)
{
    if (!mask)
        return 0;
    // Example with mask 0x03E0: the shift is 5 and top is 31, so a full channel gives 31 * 255 /
    // 31 = 255 and a value of 16 gives 131. Channels of 5, 6 or 8 bits all end up in the same
    // range.
    const int shift = MaskShift(mask);
    const DWORD top = mask >> shift;
    return static_cast<BYTE>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace textEditControlBar

// Rewrites a device-independent bitmap of 8, 16, 24 or 32 bits as an uncompressed 24-bit one with
// bottom-up rows. The data comes from another program, so header, masks, colour table and pixel
// area are each checked against nSize before they are read. On failure dib24 is left as it was.
bool CTextEditControlBar::PastedBitmapAs24(const BYTE* pDib, size_t nSize, std::vector<BYTE>& dib24)
{
    BITMAPINFOHEADER header{};
    if (!pDib || nSize < sizeof(header))
        return false;
    std::memcpy(&header, pDib, sizeof(header));
    // A negative height is the format's way of saying that the rows run top-down. It is negated in
    // 64 bits because the smallest LONG has no positive counterpart; narrowed again, that value
    // stays negative and fails the test below.
    const LONG width = header.biWidth;
    const LONG height =
        header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    const int bits = header.biBitCount;
    if (header.biSize < sizeof(header) || header.biSize > nSize || width <= 0 || height <= 0
        || width > 32768 || height > 32768 || header.biPlanes > 1
        || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    const bool bMasks = header.biCompression == BI_BITFIELDS;
    if (header.biCompression != BI_RGB && !(bMasks && (bits == 16 || bits == 32)))
        return false;
    // The pixels follow the header, the three masks (only with BI_BITFIELDS, and only where the
    // header does not hold them) and the colour table.
    size_t offset = header.biSize;
    DWORD masks[3] = {};
    if (bMasks) {
        // A header of exactly the basic size has the masks behind it, so the offset moves past
        // them. A longer header holds them inside, right after the basic fields, and the offset
        // already lies beyond; min keeps a header that is only slightly longer from being read
        // past its end.
        if (header.biSize == sizeof(header)) {
            if (nSize < offset + sizeof(masks))
                return false;
            std::memcpy(masks, pDib + offset, sizeof(masks));
            offset += sizeof(masks);
        } else {
            std::memcpy(masks, pDib + sizeof(header),
                        std::min<size_t>(sizeof(masks), header.biSize - sizeof(header)));
        }
    } else if (bits == 16) {
        // Without masks of its own a 16-bit bitmap uses five bits for each colour, red highest,
        // and leaves the top bit unused.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    // With 8 bits a count of 0 means the full 256 entries. At other depths a table is optional,
    // but if one is declared its entries still have to be skipped to reach the pixels.
    const size_t colours =
        bits == 8 ? (header.biClrUsed ? header.biClrUsed : 256) : header.biClrUsed;
    if (colours > 256 || nSize < offset + colours * sizeof(RGBQUAD))
        return false;
    const BYTE* pTable = pDib + offset;
    offset += colours * sizeof(RGBQUAD);
    // Rows are padded to a multiple of 4 bytes. A width of 5 at 24 bits has 120 bits: (120 + 31) /
    // 32 = 4, times 4 gives 16 bytes for 15 bytes of pixels.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // Dividing the available bytes by the row length avoids the product of row length and height,
    // which could wrap in a 32-bit size_t. The subtraction cannot go below zero, since the table
    // was found to fit.
    if ((nSize - offset) / stride < static_cast<size_t>(height))
        return false;
    const BYTE* pBits = pDib + offset;

    const size_t outStride = ((static_cast<size_t>(width) * 24 + 31) / 32) * 4;
    // Filling with zeros also gives the padding at the end of each row a defined value.
    dib24.assign(sizeof(BITMAPINFOHEADER) + outStride * static_cast<size_t>(height), 0);
    BITMAPINFOHEADER out{};
    out.biSize = sizeof(out);
    out.biWidth = width;
    out.biHeight = static_cast<LONG>(height);
    out.biPlanes = 1;
    out.biBitCount = 24;
    out.biCompression = BI_RGB;
    out.biSizeImage = static_cast<DWORD>(outStride * static_cast<size_t>(height));
    std::memcpy(dib24.data(), &out, sizeof(out));
    BYTE* pOut = dib24.data() + sizeof(out);
    for (LONG y = 0; y < height; ++y) {
        // Both are bottom-up rows unless the source says it runs top-down.
        const LONG sourceRow = header.biHeight < 0 ? height - 1 - y : y;
        const BYTE* pRow = pBits + stride * static_cast<size_t>(sourceRow);
        BYTE* pTarget = pOut + outStride * static_cast<size_t>(y);
        for (LONG x = 0; x < width; ++x) {
            BYTE r = 0, g = 0, b = 0;
            if (bits == 8) {
                const size_t index = pRow[x];
                // An index beyond the colour table is not looked up; the pixel stays black.
                if (index < colours) {
                    b = pTable[index * 4];
                    g = pTable[index * 4 + 1];
                    r = pTable[index * 4 + 2];
                }
            } else if (bits == 24) {
                b = pRow[x * 3];
                g = pRow[x * 3 + 1];
                r = pRow[x * 3 + 2];
            } else {
                DWORD pixel = 0;
                // Copies 2 or 4 bytes into a zeroed value, so a 16-bit pixel has clear upper bits
                // and no unaligned read takes place.
                std::memcpy(&pixel, pRow + x * (bits / 8), static_cast<size_t>(bits / 8));
                r = MaskedChannel(pixel, masks[0]);
                g = MaskedChannel(pixel, masks[1]);
                b = MaskedChannel(pixel, masks[2]);
            }
            pTarget[x * 3] = b;
            pTarget[x * 3 + 1] = g;
            pTarget[x * 3 + 2] = r;
        }
    }
    return true;
}

// Expects the layout PastedBitmapAs24 builds, a basic header with the pixels directly behind it,
// and GDI+ already started. It returns false if the picture cannot be built, no PNG encoder is
// installed or the file cannot be written.
bool CTextEditControlBar::SaveBitmapAsPng(const std::vector<BYTE>& dib24, const CString& path)
{
    if (dib24.size() <= sizeof(BITMAPINFOHEADER))
        return false;
    auto* pInfo = reinterpret_cast<const BITMAPINFO*>(dib24.data());
    std::unique_ptr<Gdiplus::Bitmap> pPicture(Gdiplus::Bitmap::FromBITMAPINFO(
        pInfo, const_cast<BYTE*>(dib24.data() + sizeof(BITMAPINFOHEADER))));
    if (!pPicture || pPicture->GetLastStatus() != Gdiplus::Ok)
        return false;
    UINT nCount = 0;
    UINT nBytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok
        || nBytes == 0)
        return false;
    // The buffer is sized in bytes, not as nCount structures, because the strings the structures
    // point to lie in the same block. It therefore has to live as long as pCodecs is used.
    std::vector<BYTE> codecs(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(codecs.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i) {
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) != u"image/png")
            continue;
        ULONG quality = 100;
        Gdiplus::EncoderParameters parameters{};
        parameters.Count = 1;
        parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
        parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
        parameters.Parameter[0].NumberOfValues = 1;
        parameters.Parameter[0].Value = &quality;
        const CStringW wide(path.GetString());
        return pPicture->Save(wide.GetString(), &pCodecs[i].Clsid, &parameters) == Gdiplus::Ok;
    }
    return false;
}

// Proposes a file in the user's documents folder and returns the chosen path, or an empty string
// on cancel. For ".png" the default extension is "png", as the dialog wants it without the dot.
CString CTextEditControlBar::AskPastedPictureFile(const CString& extension)
{
    CString title, name;
    title.LoadString(IDS_PASTED_PICTURE_TITLE);
    name.LoadString(IDS_PASTED_PICTURE_NAME);
    const CString filter = "PNG (*.png)|*.png|";
    char documents[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE);
    // The dialog keeps pointers to these until it closes.
    const CString defaultExtension = extension.Mid(extension.Find('.') + 1);
    const CString proposal = CString(documents) + "/" + name + extension;
    CFileDialog dialog(FALSE, defaultExtension, proposal, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter, this);
    dialog.m_ofn.lpstrTitle = title;
    return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}

// Copies the bitmap out and closes the clipboard before asking for a file name, because no other
// program can open the clipboard while it is held, and the dialog may stay up for long. Each
// failure and a cancelled dialog give an empty path.
CString CTextEditControlBar::SavePastedPicture()
{
    if (!::OpenClipboard(m_hWnd))
        return CString();
    std::vector<BYTE> dib;
    if (HGLOBAL hDib = ::GetClipboardData(CF_DIB)) {
        if (const void* pData = ::GlobalLock(hDib)) {
            const auto* pBytes = static_cast<const BYTE*>(pData);
            dib.assign(pBytes, pBytes + ::GlobalSize(hDib));
            ::GlobalUnlock(hDib);
        }
    }
    ::CloseClipboard();
    BITMAPINFOHEADER header{};
    if (dib.size() >= sizeof(header))
        std::memcpy(&header, dib.data(), sizeof(header));
    const int bits = header.biBitCount;
    // Tested before the dialog appears, so the user is not asked to name a picture that cannot be
    // converted. With too little data the header is all zeros and fails here as well.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return CString();
    const CString path = AskPastedPictureFile(".png");
    std::vector<BYTE> dib24;
    if (path.IsEmpty() || !PastedBitmapAs24(dib.data(), dib.size(), dib24)
        || !SaveBitmapAsPng(dib24, path))
        return CString();
    return path;
}

// Chooses among three kinds of content. Rich text goes first, since programs often offer a picture
// of the same text beside it; then a bitmap, which is saved to a file and inserted from there;
// then a list of files; all else is left to the control's own paste command. False means that
// nothing was pasted.
bool CTextEditControlBar::Paste()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor || !::OpenClipboard(m_hWnd))
        return false;
    const UINT rtf = RegisterClipboardFormatA("Rich Text Format");
    if (!IsClipboardFormatAvailable(rtf) && IsClipboardFormatAvailable(CF_DIB)) {
        ::CloseClipboard();
        // SavePastedPicture opens the clipboard itself, which is why it is closed just before.
        const CString path = SavePastedPicture();
        if (path.IsEmpty())
            return false;
        Ordinal126(hEditor, path, 0, 0, TRUE);
        return true;
    }
    std::vector<CString> files;
    const bool bFileList = !IsClipboardFormatAvailable(rtf) && IsClipboardFormatAvailable(CF_HDROP);
    if (bFileList) {
        // The handle belongs to the clipboard, so it is not released here, and the names are
        // copied while the clipboard is still open. An index of 0xFFFFFFFF asks for the number of
        // files.
        if (auto hDrop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) {
            const UINT count = DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char path[MAX_PATH] = {};
                if (DragQueryFileA(hDrop, i, path, MAX_PATH))
                    files.emplace_back(path);
            }
        }
    }
    ::CloseClipboard();
    if (bFileList) {
        InsertPictureFiles(files);
        return true;
    }
    BeginWaitCursor();
    // The clipboard is closed by now, so the control is free to open it for its own paste.
    m_wndEditor.SendToControl(WM_COMMAND, TER_CMD_PASTE, 0);
    EndWaitCursor();
    return true;
}

// After a paste the caret stands at the end of the new text, so the range from the given start to
// the caret is what has to be checked. Words are marked but not corrected.
bool CTextEditControlBar::PasteAndCheck(LONG startLine, int startColumn)
{
    if (!Paste())
        return false;
    LONG line = 0;
    int column = 0;
    if (CheckAsYouType() && Ordinal18(m_wndEditor.m_hWnd, &line, &column)) {
        BeginWaitCursor();
        CheckRange(startLine, startColumn, line, column, true, false, true);
        EndWaitCursor();
    }
    return true;
}

// Builds the menu anew each time from the resource, greys what does not apply and remembers the
// word under the mouse. The coordinates are those of the screen.
void CTextEditControlBar::ShowContextMenu(int x, int y)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    CMenu menu;
    if (!hEditor || !menu.LoadMenu(IDR_NOTE_EDITOR_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(IDR_NOTE_EDITOR_POPUP);
    if (!pPopup)
        return;
    auto grey = [&](UINT id, bool bGrey) {
        if (bGrey)
            pPopup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    };
    const bool bCut = m_wndEditor.IsCommandEnabled(TER_CMD_CUT);
    grey(ID_NOTE_DELETE, !bCut);
    grey(ID_NOTE_CUT, !bCut);
    grey(ID_NOTE_COPY, !m_wndEditor.IsCommandEnabled(TER_CMD_COPY));
    grey(ID_NOTE_PASTE,
         !m_wndEditor.IsCommandEnabled(TER_CMD_PASTE) && !IsClipboardFormatAvailable(CF_HDROP));
    LONG l1 = -1, l2 = -1;
    int c1 = -1, c2 = -1;
    grey(ID_NOTE_HYPERLINK,
         !Ordinal400(hEditor, &l1, &c1, &l2, &c2) && !Ordinal186(hEditor, -1, 0, nullptr));
    // This entry is addressed by position, so it is greyed before the insertions below can shift
    // the count, and reordering the menu resource has to take this line along.
    if (!Ordinal351(hEditor, nullptr, nullptr, nullptr))
        pPopup->EnableMenuItem(6, MF_BYPOSITION | MF_GRAYED);
    CString bullets;
    bullets.LoadString(IDS_NOTE_BULLETS);
    // Each entry goes directly before the hyperlink entry, so the order becomes bullets,
    // separator, hyperlink.
    pPopup->InsertMenu(ID_NOTE_HYPERLINK, MF_BYCOMMAND | MF_STRING, ID_NOTE_BULLETS, bullets);
    pPopup->InsertMenu(ID_NOTE_HYPERLINK, MF_BYCOMMAND | MF_SEPARATOR, 0,
                       static_cast<LPCTSTR>(nullptr));

    CPoint client(x, y);
    m_wndEditor.ScreenToClient(&client);
    LONG line = 0;
    int column = 0;
    if (Ordinal170(hEditor, client.x, client.y, &line, &column)) {
        const std::u16string text = m_wndEditor.GetLine(line);
        int start = 0;
        int end = 0;
        if (FindWord(text, column, start, end)) {
            // Stored for ReplaceMisspelledWord, which runs after the user has picked a suggestion
            // and no longer knows the click position.
            m_nContextWordStart = start;
            m_nContextWordEnd = end;
            m_nContextWordLine = static_cast<int>(line);
            if (m_pEditorState) {
                const std::u16string word =
                    text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
                // FindWord leaves a final period out of the word, so whether one follows is passed
                // on separately.
                const bool bPeriod = static_cast<size_t>(end) < text.size() && text[end] == u'.';
                m_pEditorState->FillSpellingMenu(pPopup->GetSafeHmenu(), ToUtf8(word), bPeriod);
            }
        }
    }
    // The bar is the menu's owner, so the chosen command is sent here and takes the same way
    // through OnCmdMsg as a toolbar button.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, this);
}

// Watches input before the control gets it, so on a key press the text and caret are still those
// from before the key. A word is finished by white space that is not yet in the text, so its place
// is kept in m_nPendingWordLine and m_nPendingWordColumn and checked on the next character or when
// the key is released. True means the message is used up and must not reach the control.
bool CTextEditControlBar::OnTyping(MSG* pMsg)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    const UINT message = pMsg->message;
    const auto key = static_cast<UINT>(pMsg->wParam);
    const bool bAsYouType = CheckAsYouType();
    CSCManager* pManager = CSCManager::GetInstance();
    const bool bAutoCorrect = pManager && pManager->AutoCorrect();
    LONG line = 0;
    int column = 0;
    const bool bCaret = Ordinal18(hEditor, &line, &column) != FALSE;

    // The click is about to move the caret away, so the word it is leaving is checked now.
    if (message == WM_LBUTTONDOWN) {
        if (bAsYouType && bCaret)
            CheckWord(line, column - 1, true, false, true);
        return false;
    }
    // Enter and Tab come both as a key press and as a character. Only the press counts here, so
    // they are not handled twice.
    const bool bTyped = (message == WM_CHAR && key != VK_BACK && key != '\r' && key != '\t')
                        || (message == WM_KEYDOWN && (key == VK_RETURN || key == VK_TAB));
    if (bTyped) {
        if (!bCaret)
            return false;
        // Example: typing "teh", a space and "c". The space at column 3 is remembered; if "c"
        // arrives before the space key is released, the word is checked at column 2. Otherwise the
        // release has done it already and cleared the pending place.
        const bool bWhite = message == WM_KEYDOWN || key == ' ';
        m_wndEditor.UnmarkWordAt(line, column - 1, true);
        if (bWhite && m_nPendingWordLine < 0) {
            m_nPendingWordLine = static_cast<int>(line);
            m_nPendingWordColumn = column;
        } else if (m_nPendingWordLine >= 0) {
            CheckWord(m_nPendingWordLine, m_nPendingWordColumn - 1, bAsYouType, bAutoCorrect, true);
            m_nPendingWordLine = m_nPendingWordColumn = -1;
        }
        // Bit 30 is set when the key was already down, which means it repeats. No release comes
        // between repeats, so the word is checked at once, two columns back because one space is
        // already in the text.
        if ((pMsg->lParam & (1 << 30)) && bWhite) {
            if (column - 2 >= 0)
                CheckWord(line, column - 2, bAsYouType, bAutoCorrect, true);
            m_nPendingWordLine = m_nPendingWordColumn = -1;
        }
        MarkModified();
        // Shift+Tab at the start of a list paragraph in a cell lowers its level, where the
        // control would otherwise leave the cell.
        if (message == WM_KEYDOWN && key == VK_TAB && KeyDown(VK_SHIFT) && column == 0
            && Ordinal351(hEditor, nullptr, nullptr, nullptr)) {
            int level = 0;
            // Only a level above 0 can be lowered. Returning true keeps the key from the control;
            // at level 0 it goes through as usual.
            if (Ordinal197(hEditor, 0, line, 0, 0, &level, 0, 0) > 0 && level > 0) {
                Ordinal578(hEditor, -1, -1, TRUE);
                return true;
            }
        }
        return false;
    }
    if (message == WM_CHAR && key == VK_BACK) {
        if (bCaret)
            m_wndEditor.UnmarkWordAt(line, column - 1, true);
        // Deleting shifts the text, so a remembered position could point at the wrong word and is
        // dropped.
        m_nPendingWordLine = m_nPendingWordColumn = -1;
        MarkModified();
        return false;
    }
    if (message == WM_KEYDOWN && bAsYouType && bCaret
        && (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_LEFT
            || key == VK_UP || key == VK_RIGHT || key == VK_DOWN)) {
        // Decides whether a movement key takes the caret out of its word, which is then checked
        // while its place is still known. M is the line's length without the paragraph mark, N the
        // number of lines and C the caret's column.
        std::u16string text = m_wndEditor.GetLine(line);
        text = text.substr(0, std::min(text.size(), text.find(char16_t(TER_PARA_END))));
        const int M = static_cast<int>(text.size());
        const LONG N = GetLineCount();
        const int C = column;
        int S = -1;
        int E = -1;
        auto white = [&](int i) { return IsWhite(text[static_cast<size_t>(i)]); };
        // The word here runs between white spaces, and S and E are its first and last columns, or
        // -1 when the caret touches no word. In "one two" with the caret at 7 the left neighbour
        // counts, which gives S = 4 and E = 6.
        if (C >= 0 && C <= M && ((C < M && !white(C)) || (C >= 1 && !white(C - 1)))) {
            S = C;
            while (S > 0 && !white(S - 1))
                --S;
            E = C - 1;
            while (E + 1 < M && !white(E + 1))
                ++E;
        }
        bool bLeaves = false;
        // With S = 4, E = 6 and the caret at 7, Right leaves the word because 7 == E + 1, Home
        // leaves it because it does not start the line, but End does not because E + 1 equals the
        // length 7. Up and Down leave it whenever there is a line to go to.
        switch (key) {
        case VK_UP:
        case VK_PRIOR:
            bLeaves = line >= 1;
            break;
        case VK_DOWN:
        case VK_NEXT:
            bLeaves = line + 1 < N;
            break;
        case VK_LEFT:
            bLeaves = C == S;
            break;
        case VK_RIGHT:
            bLeaves = C == E + 1;
            break;
        case VK_HOME:
            bLeaves = S != 0;
            break;
        case VK_END:
            bLeaves = E + 1 != M;
            break;
        default:
            break;
        }
        if (bLeaves)
            m_wndEditor.CheckWord(line, S, true, false, true, true);
        m_nPendingWordLine = m_nPendingWordColumn = -1;
        return false;
    }
    // By the time a key is released the control has dealt with it, so the caret now stands behind
    // the new character.
    if (message == WM_KEYUP) {
        if (key == VK_TAB && Ordinal351(hEditor, nullptr, nullptr, nullptr))
            Ordinal24(hEditor, TRUE);
        if (key == VK_SPACE || key == VK_TAB || key == VK_RETURN) {
            const int grouping = Ordinal508(hEditor, -1);
            bool bPending = true;
            if (bCaret) {
                // White space typed inside a word makes two: the part at the caret is checked
                // here, the part before the space two columns back.
                CheckWord(line, column, bAsYouType, bAutoCorrect, false);
                if (column - 2 >= 0)
                    bPending = CheckWord(line, column - 2, bAsYouType, bAutoCorrect, true) != 0;
            }
            if (bPending && m_nPendingWordLine >= 0)
                CheckWord(m_nPendingWordLine, m_nPendingWordColumn - 1, bAsYouType, bAutoCorrect,
                          true);
            // The grouping read above is put back, so that corrections made by these checks do not
            // disturb the control's undo steps.
            Ordinal508(hEditor, grouping);
        } else if (key == VK_BACK) {
            if (bAsYouType && bCaret)
                CheckWord(line, column, true, false, true);
        } else {
            // Other keys return before the reset below; the late release of a letter must not
            // forget a word that is still pending.
            return false;
        }
        m_nPendingWordLine = m_nPendingWordColumn = -1;
        MarkModified();
    }
    return false;
}

// Sorts messages before they are dispatched, and the order of the tests is part of the behaviour:
// font boxes first, then everything not meant for the editor goes to the base class, then
// activation, fixed keys, menus, typing and at last the accelerators. TRUE stops a message here,
// FALSE lets it travel on to its window.
BOOL CTextEditControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return TRUE;
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor || !m_hWnd)
        return CBCGPDockingControlBar::PreTranslateMessage(pMsg);
    const UINT message = pMsg->message;
    const auto key = static_cast<UINT>(pMsg->wParam);
    CRect editorRect;
    m_wndEditor.GetWindowRect(&editorRect);
    // The message's point and the window rectangle are both in screen coordinates, so they can be
    // compared directly.
    const bool bInEditor = editorRect.PtInRect(pMsg->pt) != FALSE;
    if (message == WM_LBUTTONDOWN && !bInEditor)
        return CBCGPDockingControlBar::PreTranslateMessage(pMsg);

    // The font combos' choices reach the bar as posted commands.
    if (message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE && m_wndToolBar.m_hWnd
        && (LOWORD(pMsg->wParam) == ID_NOTE_FONT_SIZE
            || LOWORD(pMsg->wParam) == ID_NOTE_FONT_FACE)) {
        auto* pCombo = dynamic_cast<CBCGPToolbarComboBoxButton*>(
            m_wndToolBar.GetButton(m_wndToolBar.CommandToIndex(LOWORD(pMsg->wParam))));
        // lParam holds the window that sent the notice; only the toolbar's own box may change the
        // font.
        if (pCombo && pCombo->GetComboBox()
            && pCombo->GetComboBox()->m_hWnd == reinterpret_cast<HWND>(pMsg->lParam)) {
            if (LOWORD(pMsg->wParam) == ID_NOTE_FONT_SIZE)
                SetFontSize(pCombo->GetText());
            else
                SetFontFace(pCombo->GetText());
            return TRUE;
        }
    }

    // Input of the toolbar's own windows (the combos' edit fields) is theirs.
    if (pMsg->hwnd != hEditor && !::IsChild(hEditor, pMsg->hwnd))
        return CBCGPDockingControlBar::PreTranslateMessage(pMsg);

    const bool bOpen = m_wndToolBar.m_hWnd && m_wndToolBar.IsWindowEnabled();
    if (m_pEditorState && !m_pEditorState->IsActive() && bOpen
        && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)) {
        m_pEditorState->Activate(true);
        if (!bInEditor)
            return FALSE;
        // The first click makes the bar active and is then posted again, so that it also takes
        // effect in the text. When it returns IsActive is true, and it passes this test.
        ActivateEditor();
        ::PostMessage(pMsg->hwnd, message, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    if (message == WM_KEYDOWN && key == VK_F7) {
        if (m_pEditorState)
            m_pEditorState->CheckEditorSpelling(0, 0, true, 0);
        return FALSE;
    }
    if (message == WM_KEYDOWN && key == VK_F8) {
        auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument);
        // F8 hands the focus back to the map. Without an enabled view the key goes on like any
        // other.
        if (CWnd* pView = pDocument ? pDocument->GetFirstEnabledView() : nullptr) {
            pView->SetFocus();
            pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
            return TRUE;
        }
    }

    LONG startLine = 0;
    int startColumn = 0;
    // Read before any key takes effect, because a paste replaces the selection and then needs its
    // place as the start of the check.
    if (Ordinal497(hEditor, TER_INFO_SELECTED)) {
        startLine = Ordinal497(hEditor, TER_INFO_SEL_LINE);
        startColumn = static_cast<int>(Ordinal497(hEditor, TER_INFO_SEL_COLUMN));
    } else if (!Ordinal18(hEditor, &startLine, &startColumn)) {
        return TRUE;
    }

    const bool bCtrl = KeyDown(VK_CONTROL);
    const bool bShift = KeyDown(VK_SHIFT);
    if (message == WM_KEYDOWN) {
        if ((bCtrl && key == 'V') || (bShift && key == VK_INSERT)) {
            // A paste changes the map as the menu's Paste does: the map must ask to be saved.
            if (PasteAndCheck(startLine, startColumn))
                MarkModified();
            return TRUE;
        }
        if ((bCtrl && key == 'X') || (bShift && key == VK_DELETE) || key == VK_DELETE) {
            // Delete alone removes the text, while Ctrl+X and Shift+Delete put it on the
            // clipboard.
            m_wndEditor.ExecuteCommand(key == VK_DELETE && !bShift ? TER_CMD_DELETE : TER_CMD_CUT);
            // A cut is an edit like Delete: the map is modified.
            MarkModified();
            LONG line = 0;
            int column = 0;
            if (CheckAsYouType() && Ordinal18(hEditor, &line, &column))
                m_wndEditor.CheckWord(line, column, true, false, true, true);
            return TRUE;
        }
        if (bCtrl && key == 'F') {
            if (CWnd* pMain = AfxGetMainWnd())
                pMain->PostMessage(WM_COMMAND, ID_NOTE_FIND_REPLACE, 0);
            return TRUE;
        }
        if (bCtrl && key == 'D')
            return TRUE;
    }
    if (message == WM_SYSKEYDOWN && key == 'S')
        return TRUE;

    if (message == WM_RBUTTONUP) {
        if (!bOpen)
            return TRUE;
        // The point is relative to the window that got the message. If that is a child of the
        // editor, it is converted by way of the screen. The macros keep the sign, so points left
        // of or above the window stay negative.
        CPoint client(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        if (pMsg->hwnd != hEditor) {
            ::ClientToScreen(pMsg->hwnd, &client);
            m_wndEditor.ScreenToClient(&client);
        }
        LONG line = 0;
        int column = 0;
        const bool bAt = Ordinal170(hEditor, client.x, client.y, &line, &column) != FALSE;
        LONG l1 = 0, l2 = 0;
        int c1 = 0, c2 = 0;
        // A click outside the selected block drops the selection, so the menu does not act on text
        // elsewhere.
        if (bAt && Ordinal400(hEditor, &l1, &c1, &l2, &c2)
            && (line < l1 || line > l2 || column < c1 || column > c2))
            Ordinal24(hEditor, TRUE);
        if (bAt) {
            const std::u16string text = m_wndEditor.GetLine(line);
            // A picture fills one character, and selecting it lets the menu's commands apply to
            // it; on ordinary text the caret just moves to the click.
            if (column >= 0 && static_cast<size_t>(column) < text.size()
                && text[static_cast<size_t>(column)] == TER_PICTURE)
                Ordinal16(hEditor, line, column, line, column + 1, TRUE);
            else
                Ordinal17(hEditor, line, column, TRUE);
        }
        CPoint cursor;
        GetCursorPos(&cursor);
        ShowContextMenu(cursor.x, cursor.y);
        // Default handling of the button's release would raise WM_CONTEXTMENU and open a second
        // menu, so the message ends here.
        return TRUE;
    }
    if (message == WM_CONTEXTMENU) {
        if (!bOpen)
            return TRUE;
        LONG line = 0;
        int column = 0;
        if (Ordinal18(hEditor, &line, &column)) {
            // Opened from the keyboard, the menu appears at the caret. The position comes packed
            // as x and y in one value; -1 means there is none, and the editor's corner is used.
            const LONG at = Ordinal165(hEditor, 0, line, column);
            CPoint point(at == -1 ? 0 : GET_X_LPARAM(at), at == -1 ? 0 : GET_Y_LPARAM(at));
            m_wndEditor.ClientToScreen(&point);
            ShowContextMenu(point.x, point.y);
            return TRUE;
        }
    }
    if (OnTyping(pMsg))
        return TRUE;
    // Loaded on first use and kept. The accelerators come after OnTyping, so typing is tracked
    // even for keys they turn into commands.
    if (!m_hKeys)
        m_hKeys = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_NOTE_EDITOR_KEYS));
    // The bar's own keys run its commands, whichever of its windows has the focus.
    if (m_hKeys && ::TranslateAccelerator(m_hWnd, m_hKeys, pMsg))
        return TRUE;
    return CBCGPDockingControlBar::PreTranslateMessage(pMsg);
}

namespace textEditControlBar {

constexpr int kBulletFormat = 23;
constexpr int kDecimalFormat = 0;
constexpr int kLetterFormat = 4;
// The symbols of a new bullet list's levels 0 to 8.
constexpr char kBulletCodes[9] = {0, 2, 3, 1, 4, 5, 6, 0, 2};

// Builds a level's number pattern, with the level counted from 1 between tildes: level 0 gives
// "~1~." and level 2 gives "~3~.".
CString NumberText(int level)
{
    CString text;
    text.Format("~%d~.", level + 1);
    return text;
}

} // namespace textEditControlBar

// Acts as a toggle. In a bulleted list it takes the bullets off; where no list applies it creates
// one; in a numbered list it changes the current level to bullets. A new list needs its steps in
// order: the list, its nine levels, an override that refers to it, and only then the paragraphs.
void CTextEditControlBar::BulletedList()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    // With -1 Ordinal508 only reads the undo grouping. It is set to 1 so that all calls below form
    // one undo step, and the old value is put back at the end, so a group already running goes on.
    const int grouping = Ordinal508(hEditor, -1);
    Ordinal508(hEditor, 1);
    BOOL bIn = FALSE;
    BOOL bBullet = FALSE;
    int level = 0;
    int override = 0;
    Ordinal581(hEditor, &bIn, &bBullet, &level, &override, nullptr);
    bool bSetLevel = true;
    if (bIn && bBullet) {
        Ordinal577(hEditor, 0, kBulletFormat, 0, 1, 0, 0, TRUE);
        // The list is gone, so there is no level left to set.
        bSetLevel = false;
    } else if (Ordinal449(hEditor, override) < 0) {
        const int list = Ordinal440(hEditor, 1, 0, 0, "MyFirstList", 1, 0);
        for (int l = 0; l < 9; ++l) {
            const char text[2] = {kBulletCodes[l], 0};
            // TRUE defines a level of the list itself, as opposed to the FALSE further down, which
            // changes an override. All nine levels are set at once, so later indenting finds its
            // symbol ready.
            Ordinal433(hEditor, TRUE, list, l, 1, kBulletFormat, 0, text, 0, 0);
        }
        override = Ordinal430(hEditor, 1, 0, 0, list, 1, 0);
        Ordinal434(hEditor, 0, -1, override, 0, TRUE);
        level = 0;
    } else if (override >= 1) {
        Ordinal433(hEditor, FALSE, override, level, 1, kBulletFormat, 0, "", 0, 17);
        Ordinal434(hEditor, 0, -1, override, level, TRUE);
    } else {
        bSetLevel = false;
    }
    if (bSetLevel)
        Ordinal578(hEditor, level, 0, TRUE);
    Ordinal508(hEditor, grouping);
}

// The counterpart of BulletedList: numbers are taken off, bullets become numbers at the current
// level, and text outside a list gets a new list of nine levels. The whole change is again one
// undo step.
void CTextEditControlBar::NumberedList()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    const int grouping = Ordinal508(hEditor, -1);
    Ordinal508(hEditor, 1);
    BOOL bIn = FALSE;
    BOOL bBullet = FALSE;
    int level = 0;
    int override = 0;
    Ordinal581(hEditor, &bIn, &bBullet, &level, &override, nullptr);
    if (bIn && !bBullet) {
        Ordinal577(hEditor, 0, kBulletFormat, 0, 1, 0, 0, TRUE);
    } else if (bIn) {
        if (override >= 1) {
            Ordinal433(hEditor, FALSE, override, level, 1, kDecimalFormat, 0, NumberText(level), 0,
                       17);
            Ordinal434(hEditor, 0, -1, override, level, TRUE);
            Ordinal578(hEditor, level, 0, TRUE);
        }
    } else {
        const int list = Ordinal440(hEditor, 1, 0, 0, "MyFirstList", 1, 0);
        // Even levels count with digits and odd ones with letters, so each level differs from the
        // one around it.
        for (int l = 0; l < 9; ++l)
            Ordinal433(hEditor, TRUE, list, l, 1, l % 2 ? kLetterFormat : kDecimalFormat, 0,
                       NumberText(l), 0, 0);
        override = Ordinal430(hEditor, 1, 0, 0, list, 1, 0);
        Ordinal434(hEditor, 0, -1, override, 0, TRUE);
        Ordinal578(hEditor, 0, 0, TRUE);
    }
    Ordinal508(hEditor, grouping);
}

namespace textEditControlBar {

enum BorderSide { kSideTop, kSideBottom, kSideLeft, kSideRight };

bool IsPictureAt(const std::u16string& line, int column)
{
    return column >= 0 && static_cast<size_t>(column) < line.size()
           && line[static_cast<size_t>(column)] == TER_PICTURE;
}

} // namespace textEditControlBar

INT_PTR CTextEditControlBar::RunModal(CDialog& dialog)
{
    return dialog.DoModal();
}

INT_PTR CTextEditControlBar::RunTablePicker(CTextEditTablePicker& picker, int x, int y)
{
    return picker.ShowAt(x, y);
}

CString CTextEditControlBar::SelectedText()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    // The call with a null buffer gives only the length. The buffer is one longer for the
    // terminator, which is cut off again before converting. No selection gives an empty string.
    const int length = Ordinal164(hEditor, nullptr, 0);
    if (length <= 0)
        return CString();
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    Ordinal164(hEditor, reinterpret_cast<WCHAR*>(text.data()), length + 1);
    text.resize(static_cast<size_t>(length));
    return ToUtf8(text);
}

void CTextEditControlBar::InsertTable()
{
    if (!m_wndToolBar.m_hWnd)
        return; // the picker has no button to drop from
    CRect button;
    m_wndToolBar.GetItemRect(m_wndToolBar.CommandToIndex(ID_NOTE_INSERT_TABLE), &button);
    // The button's rectangle is relative to the toolbar and has to be turned into screen
    // coordinates before it can place the picker under the button.
    m_wndToolBar.ClientToScreen(&button);
    CTextEditTablePicker picker(this);
    if (RunTablePicker(picker, button.left, button.bottom) == IDOK)
        InsertTableOfSize(picker.m_nRows, picker.m_nColumns);
}

// Inserts the table and leaves the caret at the place the control gave it. Sizes below 1 and a
// refused insertion return false and leave the map unmodified.
bool CTextEditControlBar::InsertTableOfSize(int rows, int columns)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    if (!hEditor || rows < 1 || columns < 1 || !Ordinal71(hEditor, rows, columns, FALSE))
        return false;
    // Read before the list call, which works through a selection: that selection is dropped
    // afterwards and the caret put back.
    LONG line = 0;
    int column = 0;
    const bool bCaret = Ordinal18(hEditor, &line, &column) != FALSE;
    // A table typed inside a list would otherwise carry the list's bullets into its cells.
    if (Ordinal544(hEditor, 0, 0))
        Ordinal577(hEditor, 0, kBulletFormat, 0, 1, 0, 0, FALSE);
    Ordinal24(hEditor, FALSE);
    if (bCaret)
        Ordinal17(hEditor, line, column, TRUE);
    m_wndEditor.SetFocus();
    MarkModified();
    return true;
}

// Inserts a row or column beside the caret's cell and returns the caret to that cell. Outside a
// table, or when the control refuses, the map is not marked as modified.
void CTextEditControlBar::InsertTablePart(UINT nID)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    int table = 0;
    int row = 0;
    int column = 0;
    if (!Ordinal351(hEditor, &table, &row, &column))
        return;
    bool bBack = true;
    switch (nID) {
    case ID_NOTE_ROW_ABOVE:
        if (!Ordinal129(hEditor, TRUE, FALSE))
            return;
        // The new row pushes the caret's row down: a cell in row 2 is in row 3 afterwards.
        ++row;
        break;
    case ID_NOTE_ROW_BELOW:
        // Insertion happens before the current row, so "below" row 2 means moving to row 3 and
        // inserting there. The last row has none after it and uses the appending form. Columns to
        // the right work the same way.
        if (row + 1 < Ordinal557(hEditor, 1)) {
            if (!Ordinal112(hEditor, table, row + 1, column))
                return;
            Ordinal129(hEditor, TRUE, FALSE);
        } else {
            Ordinal129(hEditor, FALSE, FALSE);
        }
        break;
    case ID_NOTE_COLUMN_LEFT:
        // The caret's cell moves right with its text, so the caret stays in it.
        if (!Ordinal128(hEditor, TRUE, 1, TRUE))
            return;
        bBack = false;
        break;
    case ID_NOTE_COLUMN_RIGHT:
        if (column + 1 < Ordinal557(hEditor, 0)) {
            if (!Ordinal112(hEditor, table, row, column + 1))
                return;
            Ordinal128(hEditor, TRUE, 1, FALSE);
        } else {
            Ordinal128(hEditor, FALSE, 1, FALSE);
        }
        break;
    default:
        return;
    }
    // The steps above may have moved the caret to a neighbouring cell, so it returns to the row
    // and column of the cell it started in.
    if (bBack)
        Ordinal112(hEditor, table, row, column, 1, TRUE);
    MarkModified();
}

void CTextEditControlBar::Borders()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    LONG line = 0;
    int column = 0;
    const bool bCaret = Ordinal18(hEditor, &line, &column) != FALSE;
    CTableBorderDlg dialog(this);
    if (RunModal(dialog) == IDOK)
        ApplyBorders(dialog);
    if (bCaret) {
        // ActivateEditor clicks into the corner, so the saved caret can only be restored after it.
        // This is done on cancel too.
        ActivateEditor();
        Ordinal17(hEditor, line, column, TRUE);
    }
}

// Applies widths, then line colours, then shading. For selected cells one call per property is
// enough; for the outer borders each edge cell is visited in turn, which moves the caret, so its
// cell is restored at the end.
void CTextEditControlBar::ApplyBorders(const CTableBorderDlg& dialog)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    const int grouping = Ordinal508(hEditor, -1);
    Ordinal508(hEditor, 1); // the whole change is one undo step
    const bool bSelected = dialog.m_nBorderScope == 1;
    // -1 stands for "leave this side alone" and results from an empty width box or an unchecked
    // side. A width of 2 gives 26 for the checked sides.
    const int width = dialog.m_nWidth >= 0 ? dialog.m_nWidth * 13 : -1;
    const int top = dialog.m_bTop ? width : -1;
    const int bottom = dialog.m_bBottom ? width : -1;
    const int left = dialog.m_bLeft ? width : -1;
    const int right = dialog.m_bRight ? width : -1;

    // The table's outer borders are those of its edge cells, set cell by cell.
    int table = 0;
    int row = 0;
    int column = 0;
    const bool bInTable = Ordinal351(hEditor, &table, &row, &column) != FALSE;
    // Visits the cells on the table's rim and calls change with one side at a time. In a table of
    // 3 by 3 each row gets its left and right side, row 0 also the top of all its cells and row 2
    // the bottom. A table of one row gets both. Unchecked sides are skipped.
    auto forEdgeCells = [&](const std::function<void(int side)>& change) {
        if (!bInTable)
            return;
        const LONG rows = Ordinal557(hEditor, 1);
        for (LONG r = 0; r < rows; ++r) {
            Ordinal112(hEditor, table, r, 0);
            // Counted for each row after moving into it, because rows can have different numbers
            // of cells.
            const LONG columns = Ordinal557(hEditor, 0);
            if (dialog.m_bLeft)
                change(kSideLeft);
            if (dialog.m_bRight && Ordinal112(hEditor, table, r, columns - 1))
                change(kSideRight);
            for (LONG c = 0; c < columns && (r == 0 || r == rows - 1); ++c) {
                if (!Ordinal112(hEditor, table, r, c))
                    continue;
                if (r == 0 && dialog.m_bTop)
                    change(kSideTop);
                if (r == rows - 1 && dialog.m_bBottom)
                    change(kSideBottom);
            }
        }
    };

    if (bSelected)
        Ordinal594(hEditor, 1, top, bottom, left, right, 0, TRUE);
    else
        forEdgeCells([&](int side) {
            Ordinal594(hEditor, 1, side == kSideTop ? top : -1, side == kSideBottom ? bottom : -1,
                       side == kSideLeft ? left : -1, side == kSideRight ? right : -1, 1, TRUE);
        });
    MarkModified();

    if (dialog.m_borderColor.m_bColorSet) {
        const COLORREF colour = dialog.m_borderColor.m_color;
        auto recolour = [&](bool bTop, bool bBottom, bool bLeft, bool bRight) {
            COLORREF l = 0, r = 0, t = 0, b = 0;
            // The four colours can only be set together, so the present ones are read first and
            // written back for the sides that must not change. If they cannot be read, the cell is
            // left alone.
            if (!Ordinal470(hEditor, -1, &l, &r, &t, &b))
                return;
            Ordinal468(hEditor, 1, bTop ? colour : t, bBottom ? colour : b, bLeft ? colour : l,
                       bRight ? colour : r, TRUE);
        };
        if (bSelected)
            recolour(dialog.m_bTop, dialog.m_bBottom, dialog.m_bLeft, dialog.m_bRight);
        else
            forEdgeCells([&](int side) {
                recolour(side == kSideTop, side == kSideBottom, side == kSideLeft,
                         side == kSideRight);
            });
        MarkModified();
    }
    if (dialog.m_interiorColor.m_bColorSet) {
        Ordinal193(hEditor, dialog.m_nInteriorScope == 0 ? 4 : 1, dialog.m_interiorColor.m_color,
                   TRUE);
        MarkModified();
    }
    // The walk has left the caret in some rim cell; this has to happen before the undo grouping is
    // put back.
    if (bInTable && !bSelected)
        Ordinal112(hEditor, table, row, column);
    Ordinal508(hEditor, grouping);
}

// Proposes an address from the selected text. Text that starts like a web address, in any letter
// case, is taken up to its first space and given the scheme if it lacks one; other text gives just
// the scheme for the user to type after.
CString CTextEditControlBar::ProposeLink(CString text)
{
    text.Trim();
    auto upToSpace = [](const CString& s) {
        const int space = s.Find(' ');
        return space < 0 ? s : s.Left(space);
    };
    if (text.Left(4).CompareNoCase("www.") == 0)
        return "http://" + upToSpace(text);
    if (text.Left(7).CompareNoCase("http://") == 0)
        return upToSpace(text);
    return "http://";
}

void CTextEditControlBar::Hyperlink()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    char code[2048] = {};
    LONG firstLine = 0, lastLine = 0;
    int firstColumn = 0, lastColumn = 0;
    // Four cases: a selection that begins in a link is edited, any other selection gets a new
    // link, a caret inside a link edits that link, and a caret elsewhere does nothing.
    if (Ordinal400(hEditor, &firstLine, &firstColumn, &lastLine, &lastColumn)) {
        // The link at the block's start decides; the block stays selected for the new link.
        if (Ordinal186(hEditor, firstLine, firstColumn, code))
            EditHyperlink(code);
        else
            CreateHyperlink();
    } else if (Ordinal186(hEditor, -1, 0, code)) {
        EditHyperlink(code);
    }
}

// Shows the present link and either replaces or removes it. Removal has two forms, because a
// picture has to stay in place while linked text can be written again as plain text.
void CTextEditControlBar::EditHyperlink(const CString& code)
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    // Read before the dialog opens, as it is both the name shown and the text put back when the
    // link is removed.
    const CString text = SelectedText();
    CString caption;
    caption.LoadString(IDS_HYPERLINK_EDIT);
    CDialogLink dialog(nullptr, this);
    dialog.SetCaption(caption);
    dialog.SetName(text);
    dialog.SetLinkTarget(code, -1);
    dialog.SetNameEditable(false);
    if (RunModal(dialog) != IDOK)
        return;
    CString target = dialog.GetLinkTarget();
    target.Trim();
    LONG firstLine = 0, lastLine = 0;
    int firstColumn = 0, lastColumn = 0;
    const bool bBlock = Ordinal400(hEditor, &firstLine, &firstColumn, &lastLine, &lastColumn);
    // An emptied target takes the link off, as "No link" does, rather than linking to nothing.
    if (dialog.GetKind() != CDialogLink::kNone && !target.IsEmpty()) {
        const int grouping = Ordinal508(hEditor, -1);
        Ordinal508(hEditor, 1);
        // Address, underline and colour form one undo step. The colour is blue, since a COLORREF
        // keeps blue in its highest byte.
        Ordinal464(hEditor, dialog.GetLinkAddress());
        Ordinal11(hEditor, TER_ULINE, TRUE, TRUE);
        Ordinal12(hEditor, 0xFF0000, TRUE);
        Ordinal508(hEditor, grouping);
    } else if (bBlock && firstLine == lastLine && lastColumn == firstColumn + 1
               && IsPictureAt(m_wndEditor.GetLine(firstLine), firstColumn)) {
        // A linked picture cannot be restored from its text, so it is not deleted; the link is
        // blanked and the link style taken off the selected character.
        Ordinal464(hEditor, " ");
        Ordinal11(hEditor, TER_HLINK, FALSE, TRUE);
    } else {
        // The linked text is removed and then inserted again from the string read before the
        // dialog. If the removal fails nothing is inserted, which would double the text.
        if (!Ordinal215(hEditor, -1, -1, TRUE))
            return;
        Ordinal82(hEditor, text, -1, -1, TRUE);
    }
    MarkModified();
}

// Gives the selected text a link. A cancel, "No link" or a blank target leaves the text as it is,
// and the link's look is applied only after the control has accepted the address.
void CTextEditControlBar::CreateHyperlink()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    const CString text = SelectedText();
    CString caption;
    caption.LoadString(IDS_HYPERLINK_CREATE);
    CDialogLink dialog(nullptr, this);
    dialog.SetCaption(caption);
    dialog.SetName(text);
    dialog.SetLinkTarget(ProposeLink(text), -1);
    dialog.SetNameEditable(false);
    if (RunModal(dialog) != IDOK)
        return;
    CString target = dialog.GetLinkTarget();
    target.Trim();
    if (dialog.GetKind() == CDialogLink::kNone || target.IsEmpty())
        return;
    if (!Ordinal523(hEditor, dialog.GetLinkAddress(), TRUE))
        return;
    Ordinal11(hEditor, TER_ULINE, TRUE, TRUE);
    Ordinal12(hEditor, 0xFF0000, TRUE);
    MarkModified();
}

namespace textEditControlBar {

constexpr int kNoFormat = 255;
constexpr int kUpperRomanFormat = 1;
constexpr int kLowerRomanFormat = 2;
constexpr int kUpperLetterFormat = 3;
// The bullets dialog's choices 1 to 7 as bullet symbol codes, and back.
constexpr int kChoiceSymbols[8] = {-1, 0, 2, 3, 1, 4, 5, 6};

} // namespace textEditControlBar

// Translates a list level into the tab and choice the bullets dialog should show. A choice of -1
// means that none matches, and the dialog then opens without a preselected one; outside a list
// that is always so, on the numbered tab.
void CTextEditControlBar::ChoiceOfLevel(bool bInList, bool bBullet, int nFormat,
                                        const CString& levelText, int& nTab, int& nChoice)
{
    nChoice = -1;
    if (bInList && bBullet) {
        nTab = CBulletsDialog::kBulleted;
        // Symbol code 0 cannot be stored in a string, so an empty level text stands for it and
        // gives choice 1. Code 1 is found at place 4 and gives choice 4.
        const int code = levelText.IsEmpty() ? 0 : static_cast<unsigned char>(levelText[0]);
        for (int choice = 1; choice < 8; ++choice)
            if (kChoiceSymbols[choice] == code)
                nChoice = choice;
        return;
    }
    nTab = CBulletsDialog::kNumbered;
    if (!bInList)
        return;
    const char last = levelText.IsEmpty() ? '\0' : levelText[levelText.GetLength() - 1];
    switch (nFormat) {
    case kDecimalFormat:
        // Two choices share the decimal format and differ only in the last character: "~1~." is
        // choice 1 and "~1~)" is choice 2.
        nChoice = last == '.' ? 1 : last == ')' ? 2 : -1;
        break;
    case kUpperRomanFormat:
        nChoice = 3;
        break;
    case kLowerRomanFormat:
        nChoice = 7;
        break;
    case kUpperLetterFormat:
        nChoice = 4;
        break;
    case kLetterFormat:
        nChoice = last == ')' ? 5 : last == '.' ? 6 : -1;
        break;
    case kNoFormat:
        nChoice = 0;
        break;
    default:
        break;
    }
}

// The reverse of ChoiceOfLevel: turns a tab and choice into the format and text of a level.
// Choices outside 0 to 7 return false and leave both results untouched.
bool CTextEditControlBar::LevelOfChoice(int nTab, int nChoice, int nLevel, int& nFormat,
                                        CString& text)
{
    if (nChoice < 0 || nChoice > 7)
        return false;
    auto numbered = [&](int format, const char* pattern) {
        nFormat = format;
        text.Format(pattern, nLevel + 1);
    };
    if (nTab == CBulletsDialog::kBulleted) {
        if (nChoice == 0) {
            // Choice 0 on the bulleted tab asks for no symbol and gives the same result as choice
            // 0 on the numbered tab.
            numbered(kNoFormat, "~%d~");
        } else {
            nFormat = kBulletFormat;
            const char symbol = static_cast<char>(kChoiceSymbols[nChoice]);
            // Code 0 becomes an empty string, the form ChoiceOfLevel reads back as choice 1.
            text = symbol ? CString(symbol) : CString();
        }
        return true;
    }
    static const struct
    {
        int format;
        const char* pattern;
    } kNumbering[8] = {{kNoFormat, "~%d~"},           {kDecimalFormat, "~%d~."},
                       {kDecimalFormat, "~%d~)"},     {kUpperRomanFormat, "~%d~."},
                       {kUpperLetterFormat, "~%d~."}, {kLetterFormat, "~%d~)"},
                       {kLetterFormat, "~%d~."},      {kLowerRomanFormat, "~%d~."}};
    // The row number is the choice, so the table's order must match the numbers ChoiceOfLevel
    // gives. Choice 5 at level 1 makes lower-case letters with the text "~2~)".
    numbered(kNumbering[nChoice].format, kNumbering[nChoice].pattern);
    return true;
}

// Reads the list state at the caret, shows the dialog with it preselected and applies the choice.
// The caret is restored before anything is changed, because the list calls act on where it stands.
void CTextEditControlBar::BulletsAndNumbering()
{
    const HWND hEditor = m_wndEditor.m_hWnd;
    LONG line = 0;
    int column = 0;
    const bool bCaret = Ordinal18(hEditor, &line, &column) != FALSE;
    BOOL bIn = FALSE;
    BOOL bBullet = FALSE;
    int level = 0;
    int override = -1;
    char levelText[32] = {};
    Ordinal581(hEditor, &bIn, &bBullet, &level, &override, levelText);
    int format = -1;
    if (!bIn) {
        override = -1;
        level = 0;
    } else {
        Ordinal449(hEditor, override);
        // Replaces the level text with that of the caret's own level and fetches its format, the
        // two values ChoiceOfLevel needs. Outside a list the format stays -1, which matches no
        // choice.
        Ordinal450(hEditor, FALSE, override, level, 0, &format, 0, levelText, 0, 0);
    }
    CBulletsDialog dialog(this);
    ChoiceOfLevel(bIn != FALSE, bBullet != FALSE, format, levelText, dialog.m_nTab,
                  dialog.m_nChoice);
    const INT_PTR result = RunModal(dialog);
    if (bCaret) {
        ActivateEditor();
        Ordinal17(hEditor, line, column, TRUE);
    }
    if (result != IDOK)
        return;
    int newFormat = 0;
    CString newText;
    if (!LevelOfChoice(dialog.m_nTab, dialog.m_nChoice, level, newFormat, newText))
        return;
    const int grouping = Ordinal508(hEditor, -1);
    Ordinal508(hEditor, 1);
    if (!bIn) {
        // Only the top level of a new list takes the user's choice; levels 1 to 8 get the
        // alternating letters and digits that NumberedList uses.
        const int list = Ordinal440(hEditor, 1, 0, 0, "MyFirstList", 1, 0);
        Ordinal433(hEditor, TRUE, list, 0, 1, newFormat, 0, newText, 0, 0);
        for (int l = 1; l < 9; ++l)
            Ordinal433(hEditor, TRUE, list, l, 1, l % 2 ? kLetterFormat : kDecimalFormat, 0,
                       NumberText(l), 0, 0);
        override = Ordinal430(hEditor, 1, 0, 0, list, 1, 0);
        Ordinal434(hEditor, 0, -1, override, 0, TRUE);
        Ordinal578(hEditor, 0, 0, TRUE);
    } else {
        // Level and override are read again here, after the dialog and the caret's restoration, so
        // the change applies to the list at the caret now. Without a usable override the list is
        // left alone.
        Ordinal446(hEditor, &level, &override);
        if (override > 0) {
            Ordinal433(hEditor, FALSE, override, level, 1, newFormat, 0, newText, 0, 17);
            Ordinal434(hEditor, 0, -1, override, level, TRUE);
            Ordinal578(hEditor, level, 0, TRUE);
        }
    }
    MarkModified();
    Ordinal508(hEditor, grouping);
}
