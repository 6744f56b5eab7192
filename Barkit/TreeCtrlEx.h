#pragma once

#include "IPopupCtrlEvent.h"

#include <afxcmn.h>
#include <barkit_export.h>

/// A tree for a drop-down from which one item is picked: a click on an item's label or Enter
/// posts the item to a target window.
class BARKIT_EXPORT CTreeCtrlEx : public CTreeCtrl
{
public:
    class BARKIT_EXPORT CSink : public IPopupCtrlEvent
    {
    public:
        explicit CSink(CTreeCtrlEx& tree)
            : m_tree(tree)
        {}
        bool OnInitPopup() override { return true; }
        void OnShowPopup() override;
        void OnEndPopup(bool cancelled) override;
        int OnPopupKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
        int OnPopupLButtonDown(UINT nFlags, int x, int y) override;
        int OnPopupLButtonUp(UINT nFlags, int x, int y) override;
        IPopupCtrlEvent* GetPopupSink(HWND) override { return nullptr; }
        virtual void SetTargetWindow(CWnd* pTarget) { m_pTarget = pTarget; }
        virtual void SetCommand(UINT command) { m_nCommand = command; }

    private:
        CTreeCtrlEx& m_tree;
        CWnd* m_pTarget = nullptr;
        UINT m_nCommand = 0;
        bool m_bReleaseAccepts = false;
    };

    /// 1-based place of item among the top-level items; 0 for null; an item below the top
    /// level gives the number of top-level items + 1.
    int GetItemPos(HTREEITEM item) const;

    CSink* GetSink() { return &m_sink; }

private:
    CSink m_sink{*this};
};
