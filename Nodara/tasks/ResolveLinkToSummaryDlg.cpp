/*
 * Puts the two task names and the link type of one relation into the dialog's text, ticks the
 * radio button remembered in the profile, and returns the user's choice as the result of DoModal.
 * With a null link the window never opens, which is why OnInitDialog can use m_pLink without a
 * test. No method here changes the relation; acting on the answer is left to the caller.
 */
#include "tasks/ResolveLinkToSummaryDlg.h"

#include "res/TasksRes.h"

#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>

#include <afxwin.h>

namespace {

const char kResolveSection[] = "Options";
const char kResolveEntry[] = "DefaultResolveLinkType";
// Indexed by Choice, so the order must match the enum: entry 1 is the finish-to-start button
// because ToFinishToStart is 1.
constexpr UINT kResolveRadios[] = {IDC_RESOLVE_REMOVE, IDC_RESOLVE_TO_FS, IDC_RESOLVE_TO_SS};

CString ResolveLinkTaskName(CTaskTimeInfo* pTask)
{
    return pTask ? pTask->GetName() : CString();
}

} // namespace

CResolveLinkToSummaryDlg::CResolveLinkToSummaryDlg(CTaskRelation* pLink)
    : EDialog(IDD_RESOLVE_LINK_TO_SUMMARY, nullptr)
    , m_pLink(pLink)
{}

CString CResolveLinkToSummaryDlg::GetLinkTypeText(int type)
{
    CString text;
    if (type >= 0 && type <= 3)
        text.LoadString(IDS_LINK_TYPE_FF + static_cast<UINT>(type));
    return text;
}

INT_PTR CResolveLinkToSummaryDlg::DoModal()
{
    if (!m_pLink)
        return RemoveLink;
    return EDialog::DoModal();
}

BOOL CResolveLinkToSummaryDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    CString format;
    GetDlgItemText(IDC_RESOLVE_TEXT, format);
    CString text;
    text.FormatMessage(format.GetString(),
                       ResolveLinkTaskName(m_pLink->GetPredecessorTask()).GetString(),
                       ResolveLinkTaskName(m_pLink->GetSuccessorTask()).GetString(),
                       GetLinkTypeText(m_pLink->GetLinkType()).GetString());
    SetDlgItemText(IDC_RESOLVE_TEXT, text);

    int choice = static_cast<int>(AfxGetApp()->GetProfileInt(kResolveSection, kResolveEntry, 0));
    // A profile value outside 0 to 2 would index past kResolveRadios; 7, say, becomes RemoveLink.
    if (choice < RemoveLink || choice > ToStartToStart)
        choice = RemoveLink;
    CheckRadioButton(IDC_RESOLVE_REMOVE, IDC_RESOLVE_TO_SS,
                     static_cast<int>(kResolveRadios[choice]));
    return TRUE;
}

void CResolveLinkToSummaryDlg::OnOK()
{
    const int checked = GetCheckedRadioButton(IDC_RESOLVE_REMOVE, IDC_RESOLVE_TO_SS);
    int choice = RemoveLink;
    for (int i = 0; i < 3; ++i)
        if (kResolveRadios[i] == static_cast<UINT>(checked))
            choice = i;
    AfxGetApp()->WriteProfileInt(kResolveSection, kResolveEntry, choice);
    EndDialog(choice);
}
