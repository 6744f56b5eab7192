#pragma once

#include "designer/ColorPickerButton.h"
#include "designer/PropTabPage.h"

#include <winext/NewIconButton.h>

class CBarDef;
class CContentAreaDef;

/// The "Background" page: a colour and a picture, which a content area also places.
class CBackgroundPropTabPage : public CPropTabPage
{
public:
    CBackgroundPropTabPage();

    void ShowBar(CBarDef& bar);
    /// The picture from the edit when "Image" is ticked, else the picture turned off.
    void WriteBar(CBarDef& bar);
    /// Shows the placement list too; the edit stays empty while the area shows no picture.
    void ShowContentArea(CContentAreaDef& area);
    /// The edit's picture, used as "Image" says, and the placement chosen.
    void WriteContentArea(CContentAreaDef& area);

    /// The path the edit shows for a stored one: joined to the image root folder when only
    /// there a file is found.
    static CString ShownPicturePath(const CString& stored, const CString& root);
    /// The path stored for an edit's text: relative to the image root folder when it lies
    /// below it (compared regardless of case and separator), else as typed.
    static CString StoredPicturePath(const CString& typed, const CString& root);

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnImage();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void EnablePictureFields(bool bEnable);

    CColorPickerButton m_color;
    CNewIconButton m_browse{CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_CENTER};
};
