#pragma once

// "Project Information": whether the project is scheduled from its start or its finish, and
// that date.

#include <winext/EDialog.h>

#include <afxcmn.h>
#include <afxwin.h>

class CProjectBase;

class CPmGeneralPropertiesDlg : public EDialog
{
public:
    /// Without a project the dialog shows and changes nothing.
    explicit CPmGeneralPropertiesDlg(CProjectBase* pProject, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    /// The project's dates and direction into the controls.
    void Load();

    CDateTimeCtrl& GetStartPicker() { return m_startPicker; }
    CDateTimeCtrl& GetEndPicker() { return m_endPicker; }

protected:
    void OnOK() override;
    afx_msg void OnScheduleChange();
    DECLARE_MESSAGE_MAP()

    CProjectBase* m_pProject;
    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
};
