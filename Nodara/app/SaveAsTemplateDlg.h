/*
 * A dialog that owns its tab control and its template page by value, so both live as long as the
 * dialog object; the document goes straight through to the page.
 */
#pragma once

#include "app/CustomTemplateDialog.h"

#include <afxcmn.h>
#include <afxwin.h>

class CMindMapDoc;

/// Saves the active map as one of the user's templates.
class CSaveAsTemplateDlg : public CDialog
{
public:
    explicit CSaveAsTemplateDlg(CWnd* pParent = nullptr);

    CCustomTemplateDialog& GetPage() { return m_page; }
    void SetDocument(CMindMapDoc* pDocument) { m_page.SetDocument(pDocument); }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()

private:
    CTabCtrl m_tabs;
    CCustomTemplateDialog m_page;
};
