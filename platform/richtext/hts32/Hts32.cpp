// The HTML add-on: enables HTML in a control and reads HTML into it.

#include "../src/TerAddOn.h"

#include <hts32.h>

#include <QByteArray>

extern "C" __attribute__((visibility("default"))) BOOL Ordinal3(HWND hWnd, HWND)
{
    return platform::richtext::TerEnableHtml(hWnd) ? TRUE : FALSE;
}

extern "C" __attribute__((visibility("default"))) BOOL Ordinal4(HWND hWnd, LPCSTR html, LONG length)
{
    if (!html || length < 0)
        return FALSE;
    return platform::richtext::TerReadHtml(hWnd, QByteArray(html, length)) ? TRUE : FALSE;
}
