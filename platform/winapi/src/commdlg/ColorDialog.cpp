/*
 * Runs the Windows colour chooser on Qt's colour dialog, or on the test hook when one is set. The
 * caller's colour and sixteen custom colours are copied into an answer, which the dialog or hook
 * edits, and are copied back afterwards. Qt's custom colours are shared by the whole process, so
 * they are loaded before each dialog and read again after it.
 */
#include "CommDlgState.h"

#include <windows.h>

#include <QColorDialog>

#include <algorithm>

using namespace platform::internal;

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

bool AskQtColor(const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer)
{
    // Qt keeps exactly sixteen custom colours, as Windows does.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, ToQColor(answer.customColors[i]));
    QColorDialog dialog(ToQColor(answer.color), OwnerWidget(request.owner));
    const bool confirmed = RunCommonDialog(dialog);
    for (int i = 0; i < 16; ++i)
        answer.customColors[i] = FromQColor(QColorDialog::customColor(i));
    if (confirmed)
        answer.color = FromQColor(dialog.selectedColor());
    return confirmed;
}

} // namespace

BOOL ChooseColorA(LPCHOOSECOLORA lpcc)
{
    SetCommDlgError(0);
    if (!lpcc || !lpcc->lpCustColors) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (lpcc->lStructSize != sizeof(CHOOSECOLORA)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    platform::CommonDialogRequest request;
    request.kind = platform::CommonDialog::Color;
    request.owner = lpcc->hwndOwner;
    request.flags = lpcc->Flags;
    request.title = "Color";
    platform::CommonDialogAnswer answer;
    // Without CC_RGBINIT the dialog starts from black; the mask clears the top byte, which holds
    // no colour channel.
    answer.color = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult & 0xFFFFFF : 0;
    std::copy_n(lpcc->lpCustColors, 16, answer.customColors.begin());
    const bool confirmed = AskUser(request, answer, [&] { return AskQtColor(request, answer); });
    // Custom colours the user edited are kept even when the dialog is cancelled.
    for (int i = 0; i < 16; ++i)
        lpcc->lpCustColors[i] = answer.customColors[i] & 0xFFFFFF;
    // On cancel rgbResult stays untouched and the error stays 0, which tells a cancel from the
    // failures above.
    if (!confirmed)
        return FALSE;
    lpcc->rgbResult = answer.color & 0xFFFFFF;
    return TRUE;
}
