#pragma once

#include "states/State.h"

#include <afxwin.h>

class CBaseNode;
class CFloatingImageView;

/// Puts pictures on the map: floating pictures from the picture file dialog, picture files
/// dropped or pasted onto a topic or onto empty map, and the floating picture that detaching a
/// branch picture makes. Never the active state: where the user must first point at a branch,
/// target selection takes over and sends the command back.
class CStateInsertPicture : public CState
{
public:
    // What a picture dropped on a topic becomes ("DropPictureState").
    static constexpr int kDropAsBranchPicture = 1106;
    static constexpr int kDropAsFloatingPicture = 1107;
    static constexpr int kDropAsAttachedFile = 1108;

    CStateInsertPicture() = default;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int DoOnKeyDown(UINT, UINT, UINT) override { return 0; }
    void Activate(bool bActivate) override;

    /// The command handler; `bFromMapPopup` when the command came from the map's own popup.
    virtual void InsertFloatingPicture(bool bFromMapPopup);
    /// A picture file was dropped or pasted on the target (the document node or a topic).
    virtual void DropPicture(CBaseNode* pTarget, const CString& path);
    /// Makes the floating picture of the file for the node, at the screen point when one is
    /// given (else beside the node); null when the file is missing.
    virtual CFloatingImageView* CreateFloatingPicture(const CString& path, CBaseNode* pNode,
                                                      CPoint screenPoint, const CString& name,
                                                      bool bSelect);

    /// Forgets a dropped picture that waits for the user to pick its branch.
    void ForgetPending();
    CPoint GetPendingPoint() const { return m_ptPending; }
    const CString& GetPendingPath() const { return m_strPendingPath; }

private:
    CPoint m_ptPending{0, 0};
    CString m_strPendingPath;
};
