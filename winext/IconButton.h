#pragma once

#include <afxcmn.h>
#include <afxwin.h>
#include <winext_export.h>

namespace winext {

/// A button showing the icon its dialog caption names; after a "#" the caption carries the
/// button's tooltip text.
class WINEXT_EXPORT CIconButton : public CButton
{
public:
    CIconButton() = default;
    ~CIconButton() override = default;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    CString GetToolTipText() const { return m_tipText; }

protected:
    void PreSubclassWindow() override;

private:
    CString m_tipText;
    CToolTipCtrl m_toolTip;
};

} // namespace winext
