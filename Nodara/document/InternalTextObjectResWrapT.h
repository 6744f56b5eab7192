#pragma once

#include "document/ObjectResWrapT.h"

class CStorage;
class CTEditWnd;

/// A node's text note as the program knows it: it converts its text between RTF and the
/// rich-text control's own block, writes an RTF copy into saved maps, opens in the note editor
/// bar, and takes part in find, replace and spelling with its rich text before its label.
///
/// Texts not open in the bar are loaded into the application's hidden editor for that.
template <class T> class CInternalTextObjectResWrapT : public CObjectResWrapT<T>
{
public:
    static constexpr const char* kFoundBegin = "foundTextBegin";
    static constexpr const char* kFoundEnd = "foundTextEnd";

    CInternalTextObjectResWrapT() = default;
    ~CInternalTextObjectResWrapT() override = default;

    void Execute() override;
    CString GetInternalTextRTF() override;
    /// Binds the note's pictures to their files again, so the block holds what they show now.
    BYTE* GetInternalTextTER() override;
    int ReplaceTextA(CString find, CString replace, int matchCase, int wholeWord) override;
    bool CheckSpelling(CMindMapDoc* pDocument) override;
    void MarkChecked() override;
    bool FindNext(CFindReplaceDlg* pDialog, bool bRestart) override;
    int ReplaceAll(CFindReplaceDlg* pDialog) override;
    bool ReplaceCurrent(CFindReplaceDlg* pDialog) override;
    void Delete() override;
    bool Save(CStorage* pStorage, bool bDeep) override;

    int GetNotePosition() const { return m_nNotePosition; }

protected:
    /// Loads the note's text into the editor; false when it could not.
    bool LoadInto(CTEditWnd* pEditor);
    /// Replaces in the rich text only; -1 when the text could not be loaded.
    int ReplaceInNote(const CString& find, const CString& replace, bool bMatchCase,
                      bool bWholeWord);

    BYTE m_bRelink = 1;
    int m_nNotePosition = -1;
    int m_bNotesDone = 0;
    int m_bLabelsStarted = 0;
    bool m_bDeleting = false;
};
