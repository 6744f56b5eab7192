#pragma once

#include "states/State.h"

#include <Speller/TvSe.h>

#include <list>

class CDisplayableObject;

/// The map view's whole-map spelling check: the document (F7) or the selection (Ctrl+F7)
/// through the Spelling dialog, and the check-as-you-type marks kept current.
class CStateSpellCheckManager : public CState, public CTvSe
{
public:
    static constexpr UINT WM_RECHECK_SPELLING = 0x8000 + 617;
    static constexpr UINT WM_SPELLING_RECHECK = 0x8000 + 5006;
    static constexpr UINT WM_SPELLING_RECHECK_ALL = 0x8000 + 5007;

    CStateSpellCheckManager();
    ~CStateSpellCheckManager() override;

    /// A map's views mark their texts when they first show it: the language in effect then
    /// counts as marked.
    void SetMsgHookManager(CMsgHookManager* pManager) override;
    int DoSetFocus(CWnd* pOldWnd) override;
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// The object's own check; false when the user stopped the walk.
    virtual bool CheckObject(CDisplayableObject* pObject);
    /// Every object of the branch in map order; false when the walk was stopped.
    virtual bool CheckObjects(CDisplayableObject* pRoot);
    virtual void CollectObjects(CDisplayableObject* pRoot, std::list<CDisplayableObject*>& list);
    virtual BOOL CheckDocument();
    virtual void CheckSelection();
    virtual void RemarkAll();

    int GetRemarkedLanguage() const { return m_nRemarkedLanguage; }

private:
    /// Checks the objects that are still in the map, letting the view's input through before
    /// each: the user may delete one of them while a check waits.
    bool CheckObjectList(const std::list<CDisplayableObject*>& objects);
    void PumpViewMessages();

    int m_nRemarkedLanguage = 1;
};
