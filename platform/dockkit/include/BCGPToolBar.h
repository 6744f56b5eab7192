#pragma once

#include "BCGPBaseControlBar.h"
#include "BCGPToolBarImages.h"
#include "BCGPToolbarButton.h"

#include <vector>

#define AFX_DEFAULT_TOOLBAR_STYLE                                                                  \
    (WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE)

/// The kit's toolbar: a row of button objects (plain, menu, combo and edit buttons) drawn by the
/// visual manager, docked in the frame's rows or floating. Images of unlocked toolbars go into the
/// kit's shared image collection, so a button shows its command's image on any bar.
class DOCKKIT_EXPORT CBCGPToolBar : public CBCGPBaseControlBar
{
    DECLARE_DYNCREATE(CBCGPToolBar)
public:
    CBCGPToolBar();
    ~CBCGPToolBar() override;

    /// The sides the bar may dock on; its gripper then drags it between the frame's toolbar
    /// rows and a floating frame.
    void EnableDocking(DWORD dwDockStyle);
    /// Only the gripper picks the bar up.
    BOOL IsDragPoint(CPoint point) const override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE,
                        UINT nID = AFX_IDW_TOOLBAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE,
                          CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_TOOLBAR);

    /// Buttons from the TOOLBAR resource, images from the bitmaps (uiColdResID, or the resource's
    /// own bitmap, for normal images; uiDisabledResID for disabled ones). Sends BCGM_RESETTOOLBAR
    /// to the frame, which may replace buttons. FALSE when a resource is missing.
    virtual BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0,
                             BOOL bLocked = FALSE, UINT uiDisabledResID = 0,
                             UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0);
    virtual BOOL LoadBitmap(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0,
                            BOOL bLocked = FALSE, UINT uiDisabledResID = 0,
                            UINT uiMenuDisabledResID = 0);

    /// A copy of the button (made by its run-time class) at iInsertAt, or at the end; the index,
    /// -1 on failure.
    virtual int InsertButton(const CBCGPToolbarButton& button, INT_PTR iInsertAt = -1);
    virtual int InsertSeparator(INT_PTR iInsertAt = -1);
    virtual BOOL RemoveButton(int iIndex);
    void RemoveAllButtons();
    /// Puts a copy of the button in place of the first (or every) button of uiCmd; the number of
    /// buttons replaced.
    int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button, BOOL bAll = FALSE);
    CBCGPToolbarButton* GetButton(int iIndex) const;
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind, int iIndexFirst = 0) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    CString GetButtonText(int nIndex) const;
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    int HitTest(CPoint point) const;
    UINT GetResourceID() const { return m_uiOriginalResID; }
    BOOL IsLocked() const { return m_bLocked; }

    /// A button with an arrow at the end of the bar; uiCustomizeCmd 0 means no customise entry.
    void EnableCustomizeButton(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeText,
                               BOOL bQuickCustomize = TRUE);
    BOOL IsCustomizeButtonEnabled() const { return m_bCustomizeButton; }
    /// Commands of the buttons go to the bar's owner (FALSE) instead of through the frame.
    void SetRouteCommandsViaFrame(BOOL bValue) { m_bRouteCommandsViaFrame = bValue; }
    BOOL GetRouteCommandsViaFrame() const { return m_bRouteCommandsViaFrame; }
    void SetLockedSizes(SIZE sizeButton, SIZE sizeImage);

    /// Lays the buttons out inside the bar (after a change of buttons or size).
    virtual void AdjustLayout();
    virtual CSize CalcSize(BOOL bVertDock);
    virtual void OnFillBackground(CDC* pDC) {}
    /// Sends a button's command as a click would (the bar's owner, or the frame).
    virtual void SendCommand(UINT nID, int nCode = 0, HWND hWndCtrl = nullptr);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                   UINT uiID = static_cast<UINT>(-1)) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                   UINT uiID = static_cast<UINT>(-1)) override;

    CSize GetButtonSize() const;
    CSize GetImageSize() const;
    const CBCGPToolBarImages* GetImagesOfBar() const;
    const CBCGPToolBarImages* GetDisabledImagesOfBar() const;

    // Kit-wide settings and the shared image collection
    static void SetSizes(SIZE sizeButton, SIZE sizeImage);
    static void SetMenuSizes(SIZE sizeButton, SIZE sizeImage);
    static CSize GetMenuImageSize() { return m_sizeMenuImage; }
    static CBCGPToolBarImages* GetImages() { return &m_Images; }
    static CBCGPToolBarImages* GetDisabledImages() { return &m_DisabledImages; }
    /// While on, a click on a button runs no command; menu buttons still ask for their menus.
    static BOOL IsCustomizeMode() { return m_bCustomizeMode; }
    static void SetCustomizeMode(BOOL bSet);
    /// While on, a button dragged with Alt held moves to where it is let go on a toolbar, or goes
    /// when let go off every toolbar.
    static void EnableQuickCustomization(BOOL bEnable = TRUE) { m_bAltCustomization = bEnable; }
    static BOOL IsQuickCustomization() { return m_bAltCustomization; }
    /// Puts the toolbar resource's images into the collection under its commands without making
    /// a bar (menu images of commands that have no toolbar).
    static BOOL AddToolBarForImageCollection(UINT uiResID, UINT uiBmpResID = 0,
                                             UINT uiColdResID = 0, UINT uiMenuResID = 0,
                                             UINT uiDisabledResID = 0,
                                             UINT uiMenuDisabledResID = 0);
    /// Every button of every toolbar with the command.
    static int GetCommandButtons(UINT uiCmd, CObList& listButtons);
    static const CObList& GetAllToolbars();
    static void CleanUpImages();

protected:
    struct ResourceButtons
    {
        std::vector<UINT> ids;
        CSize sizeImage;
    };
    static BOOL ReadToolBarResource(UINT uiResID, ResourceButtons& out);
    /// Images of the resource's buttons into the collection (or the bar's own when locked); the
    /// index of each button's image, -1 for separators.
    BOOL LoadImages(const ResourceButtons& res, UINT uiResID, UINT uiColdResID,
                    UINT uiDisabledResID, BOOL bLocked, std::vector<int>& images);
    void ButtonsChanged();
    /// Enables, checks and names the buttons through pTarget's update handlers.
    void UpdateButtons(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    CWnd* GetCommandTarget() const;
    void DrawCustomizeButton(CDC* pDC);
    void DropDraggedButton(CPoint ptScreen);
    /// Drops the hot look of a button the mouse is no longer over: the bar hears no message
    /// when the mouse leaves it for a menu it opened.
    void ForgetHotButtonOffCursor();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    std::vector<CBCGPToolbarButton*> m_buttons; // owned
    UINT m_uiOriginalResID = 0;
    BOOL m_bLocked = FALSE;
    BOOL m_bCustomizeButton = FALSE;
    UINT m_uiCustomizeCmd = 0;
    CString m_strCustomizeText;
    BOOL m_bRouteCommandsViaFrame = TRUE;
    BOOL m_bMenuBar = FALSE; // buttons drawn as menu-bar items
    CBCGPToolBarImages m_ImagesLocked;
    CBCGPToolBarImages m_DisabledImagesLocked;
    CSize m_sizeButtonLocked{0, 0};
    CSize m_sizeImageLocked{0, 0};
    int m_iHighlighted = -1;
    int m_iPressed = -1;
    int m_iDragged = -1; // the button moved by an Alt+drag

    static CBCGPToolBarImages m_Images;
    static CBCGPToolBarImages m_DisabledImages;
    static CSize m_sizeButton;
    static CSize m_sizeImage;
    static CSize m_sizeMenuButton;
    static CSize m_sizeMenuImage;
    static BOOL m_bCustomizeMode;
    static BOOL m_bAltCustomization;

    friend class CBCGPToolbarButton;
    friend class CBCGPPopupMenu; // a closing menu ends its bar button's hot look
};
