#pragma once

#include <afxwin.h>

class CColorPickerButton;
class CFontFaceComboBox;
class CFontSizeComboBox;
class CFontStyleComboBox;

/// A page of a property dialog: a child dialog shown under its tab. Enter and Escape inside it
/// act on the property dialog, as on any control of that dialog.
class CPropTabPage : public CDialog
{
public:
    explicit CPropTabPage(UINT nIDTemplate);

    /// Makes the page's window, hidden, as a child of `pOwner`; false when it cannot be made.
    bool CreatePage(CWnd* pOwner);

    /// A font as a text definition keeps it.
    struct Font
    {
        CString face;
        int nSize = 0;
        int nWeight = 0;
        int bItalic = 0;
        int bUnderline = 0;
    };

protected:
    void OnOK() override;
    void OnCancel() override;

    /// Shows the font in the three boxes; a face that is not installed is listed as well, so
    /// that OK keeps it.
    static void ShowFont(const Font& font, CFontFaceComboBox& face, CFontSizeComboBox& size,
                         CFontStyleComboBox& style);
    /// The font the boxes show: the face box's text, the size box's number, the style as
    /// weight 700 or 500 with italic and underline.
    static Font ReadFont(CFontFaceComboBox& face, CFontSizeComboBox& size,
                         CFontStyleComboBox& style);

    bool IsTicked(int nID) const;
    void Tick(int nID, bool bTicked);
    CString ItemText(int nID) const;
    void EnableItem(int nID, bool bEnable);
    void ShowItem(int nID, bool bShow);

private:
    UINT m_nIDTemplate;
};
