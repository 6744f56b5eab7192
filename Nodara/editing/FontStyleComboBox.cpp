/*
 * Builds the labels for the combinations of bold, italic and underline and fills the box with
 * them, so that an item's index is also its set of style bits.
 */
#include "editing/FontStyleComboBox.h"

#include "res/EditingRes.h"

CString CFontStyleComboBox::StyleText(int nIndex)
{
    CString regular, bold, italic, underline;
    regular.LoadString(IDS_FONT_STYLE_REGULAR);
    bold.LoadString(IDS_FONT_STYLE_BOLD);
    italic.LoadString(IDS_FONT_STYLE_ITALIC);
    underline.LoadString(IDS_FONT_STYLE_UNDERLINE);
    const CString* parts[3] = {};
    int count = 0;
    // The low three bits pick the parts in a fixed order: index 5 is 1 + 4, so bold and underline
    // are joined by a plus.
    if (nIndex & 1)
        parts[count++] = &bold;
    if (nIndex & 2)
        parts[count++] = &italic;
    if (nIndex & 4)
        parts[count++] = &underline;
    CString text;
    switch (count) {
    case 0:
        return regular;
    case 1:
        return *parts[0];
    case 2:
        text.Format("%s + %s", parts[0]->GetString(), parts[1]->GetString());
        return text;
    default:
        text.Format("%s + %s + %s", parts[0]->GetString(), parts[1]->GetString(),
                    parts[2]->GetString());
        return text;
    }
}

BOOL CFontStyleComboBox::FillAndSelect(bool bBold, bool bItalic, bool bUnderline)
{
    // An index keeps its meaning only in a box that starts empty and does not sort.
    for (int i = 0; i < 8; ++i)
        AddString(StyleText(i));
    SetCurSel((bBold ? 1 : 0) + (bItalic ? 2 : 0) + (bUnderline ? 4 : 0));
    return TRUE;
}
