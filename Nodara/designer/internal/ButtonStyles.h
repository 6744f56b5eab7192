#pragma once

#include <afxwin.h>

#include <cstddef>
#include <vector>

// The button styles a template can use: ".btn" files below the button folder, each showing
// itself by the preview picture its eighth line names.
namespace nodara::internal {

/// The button folder the template generator uses: the profile's "ButtonPath", else the
/// program's own; ends with a separator.
CString DesignerButtonFolder();

/// Full paths of the ".btn" files below `folder` (ending with a separator), depth first: a
/// sub-folder's styles come where the listing meets the sub-folder. None when it cannot be
/// listed.
std::vector<CString> ScanButtonStyles(const CString& folder);

/// The eighth line of a style file's text; false when it has fewer lines.
bool ButtonPreviewLine(const char* pData, std::size_t size, CString& line);

/// The preview picture of a style file: the eighth line, beside the file. Empty when the file
/// cannot be read or has fewer than eight lines.
CString ButtonPreviewPicture(const CString& stylePath);

/// Fills `rect` white and draws the picture at its own size in the middle; a picture that
/// does not load leaves the white.
void DrawButtonPreview(HDC hDC, const RECT& rect, const CString& picture);

/// The style files of the button folder with their previews, one selected.
struct ButtonStyleList
{
    std::vector<CString> styles;   // full paths, in scan order
    std::vector<CString> previews; // one per style; empty where the style gives none
    int nSelected = -1;

    /// Scans the folder; selects the first style when there is one.
    void Build(const CString& folder);
    /// Selects the style whose path equals `path` regardless of case; false, selection kept,
    /// when none does.
    bool Select(const CString& path);
    /// Moves the selection by one, held within the list; false when it did not move.
    bool Step(int nDelta);
    CString SelectedStyle() const;
    CString SelectedPreview() const;
};

} // namespace nodara::internal
