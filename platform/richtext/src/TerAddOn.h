#pragma once

// What the HTML add-on library asks of the control's library.

#include <minwindef.h>

class QByteArray;

namespace platform::richtext {

/// Lets the control read HTML (31 then takes HTML blocks); false when hWnd is no control.
__attribute__((visibility("default"))) bool TerEnableHtml(HWND hWnd);
/// Replaces the control's text by the HTML; false when hWnd is no control with HTML enabled or
/// the text holds no markup.
__attribute__((visibility("default"))) bool TerReadHtml(HWND hWnd, const QByteArray& html);

} // namespace platform::richtext
