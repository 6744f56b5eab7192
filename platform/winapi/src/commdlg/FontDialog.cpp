/*
 * Shows the font dialog and turns the choice back into the caller's LOGFONTA. ChooseFontA checks
 * the structure, fills an answer with the starting font and colour, and hands it to AskUser
 * together with AskQtFont, which runs Qt's dialog and overwrites the font in place. Only an
 * accepted answer reaches the caller's structure, so a cancel leaves it as it was.
 */
#include "../gdi/Gdi.h"
#include "CommDlgState.h"

#include <windows.h>

#include <QFontDialog>

#include <cmath>
#include <cstring>

using namespace platform::internal;

namespace {

LOGFONTA DefaultLogFont()
{
    LOGFONTA lf = {};
    // A negative height measures the characters without the cell's internal leading: 8 * 96 / 72
    // is 10.67, rounded to 11.
    lf.lfHeight = -11; // 8 points at 96 dots per inch
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    return lf;
}

bool AskQtFont(const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer)
{
    const QFont initial = MakeQFont(answer.font);
    QFontDialog dialog(initial, OwnerWidget(request.owner));
    if (!RunCommonDialog(dialog))
        return false;
    const QFont chosen = dialog.selectedFont();
    LOGFONTA& lf = answer.font;
    // A face that maps to the family chosen keeps its Windows name, so stored names round-trip.
    if (chosen.family() != initial.family()) {
        // Clearing the whole field first and copying at most LF_FACESIZE - 1 bytes leaves a
        // terminator even after a long family name.
        std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
        std::strncpy(lf.lfFaceName, chosen.family().toUtf8().constData(), LF_FACESIZE - 1);
    }
    // Qt reports a pixel size of -1 for a font set in points, and the points are then converted:
    // 12 points give 16 pixels and a height of -16.
    const double pixels =
        chosen.pixelSize() > 0 ? chosen.pixelSize() : chosen.pointSizeF() * 96.0 / 72.0;
    lf.lfHeight = -static_cast<LONG>(std::lround(pixels));
    lf.lfWidth = 0;
    lf.lfWeight = chosen.weight();
    lf.lfItalic = chosen.italic() ? 1 : 0;
    lf.lfUnderline = chosen.underline() ? 1 : 0;
    lf.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    return true;
}

} // namespace

BOOL ChooseFontA(LPCHOOSEFONTA lpcf)
{
    SetCommDlgError(0);
    if (!lpcf || !lpcf->lpLogFont) {
        SetCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (lpcf->lStructSize != sizeof(CHOOSEFONTA)) {
        SetCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if ((lpcf->Flags & CF_LIMITSIZE) && lpcf->nSizeMax < lpcf->nSizeMin) {
        SetCommDlgError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    platform::CommonDialogRequest request;
    request.kind = platform::CommonDialog::Font;
    request.owner = lpcf->hwndOwner;
    request.flags = lpcf->Flags;
    request.title = "Font";
    platform::CommonDialogAnswer answer;
    answer.font = (lpcf->Flags & CF_INITTOLOGFONTSTRUCT) ? *lpcf->lpLogFont : DefaultLogFont();
    answer.color = (lpcf->Flags & CF_EFFECTS) ? lpcf->rgbColors & 0xFFFFFF : 0;
    if (!AskUser(request, answer, [&] { return AskQtFont(request, answer); }))
        return FALSE;

    LOGFONTA& lf = answer.font;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Without CF_EFFECTS the caller gets neither effect, even if the starting font had one.
    if (!(lpcf->Flags & CF_EFFECTS))
        lf.lfUnderline = lf.lfStrikeOut = 0;
    *lpcf->lpLogFont = lf;
    // Heights are pixels at 96 dots per inch; the point size is in tenths.
    lpcf->iPointSize = static_cast<INT>(std::lround(std::abs(lf.lfHeight) * 720.0 / 96.0));
    if (lpcf->Flags & CF_EFFECTS)
        lpcf->rgbColors = answer.color & 0xFFFFFF;
    // The type follows from the final font: a weight of 700 in italics gives BOLD_FONTTYPE and
    // ITALIC_FONTTYPE, while 500 still counts as regular.
    lpcf->nFontType = static_cast<WORD>(
        SCREEN_FONTTYPE | (lf.lfWeight >= FW_SEMIBOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE)
        | (lf.lfItalic ? ITALIC_FONTTYPE : 0));
    return TRUE;
}
