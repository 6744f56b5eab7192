/*
 * Moves text between the page's controls and the summary through one table, which pairs each
 * control with its getter and setter. OnInitDialog walks the table to fill the controls and OnOK
 * walks it to write them back, so another field needs only another row. Edits stay in the controls
 * until OnOK runs.
 */
#include "app/DocPropSummaryDlg.h"

#include "document/SummaryInfo.h"
#include "res/ShellRes.h"

namespace {

/// The summary's fields in the order they are written back.
struct DocPropSummaryField
{
    int nControl;
    CString (CSummaryInfo::*pGet)() const;
    void (CSummaryInfo::*pSet)(const CString&);
};

const DocPropSummaryField kDocPropSummaryFields[] = {
    {IDC_DOCPROP_TITLE, &CSummaryInfo::GetTitle, &CSummaryInfo::SetTitle},
    {IDC_DOCPROP_SUBJECT, &CSummaryInfo::GetSubject, &CSummaryInfo::SetSubject},
    {IDC_DOCPROP_AUTHOR, &CSummaryInfo::GetAuthor, &CSummaryInfo::SetAuthor},
    {IDC_DOCPROP_MANAGER, &CSummaryInfo::GetManager, &CSummaryInfo::SetManager},
    {IDC_DOCPROP_COMPANY, &CSummaryInfo::GetCompany, &CSummaryInfo::SetCompany},
    {IDC_DOCPROP_CATEGORY, &CSummaryInfo::GetCategory, &CSummaryInfo::SetCategory},
    {IDC_DOCPROP_KEYWORDS, &CSummaryInfo::GetKeywords, &CSummaryInfo::SetKeywords},
    {IDC_DOCPROP_COMMENTS, &CSummaryInfo::GetComments, &CSummaryInfo::SetComments},
};

} // namespace

CDocPropSummaryDlg::CDocPropSummaryDlg(CSummaryInfo* pSummary, CWnd* pParent)
    : EDialog(IDD_DOC_PROP_SUMMARY, pParent)
    , m_pSummary(pSummary)
{}

BOOL CDocPropSummaryDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    if (m_pSummary)
        for (const auto& field : kDocPropSummaryFields)
            SetDlgItemText(field.nControl, (m_pSummary->*field.pGet)());
    return TRUE;
}

void CDocPropSummaryDlg::OnOK()
{
    // Before the page has a window there are no controls to read, so the summary keeps its values.
    if (!m_pSummary || !GetSafeHwnd())
        return;
    // Writes back all the fields, changed or not. The base class's OnOK is not called.
    for (const auto& field : kDocPropSummaryFields) {
        CString text;
        GetDlgItemText(field.nControl, text);
        (m_pSummary->*field.pSet)(text);
    }
}
