#include "LibraryStrings.h"

namespace ndbase::internal {

namespace {

// Held here rather than looked up in the resource chain, where the application's own table
// answers the same ids with texts of its own.
const char* EnglishText(UINT id)
{
    switch (id) {
    case IDS_FILTER_ALL:
        return "All Files (*.*)|*.*||";
    case IDS_FILTER_IMAGE:
        return "Image Files (*.jpg;*.bmp;*.png;*.wmf;*.emf;*.gif;*.jpeg)|"
               "*.jpg;*.bmp;*.png;*.wmf;*.emf;*.gif;*.jpeg|All Files (*.*)|*.*||";
    case IDS_FILTER_VIDEO:
        return "Video Files (*.avi;*.mpg;*.mpeg;*.wmv;*.mov)|*.avi;*.mpg;*.mpeg;*.wmv;*.mov|"
               "All Files (*.*)|*.*||";
    case IDS_FILTER_DOCUMENT:
        return "Document Files (*.doc;*.rtf;*.htm;*.html;*.txt)|"
               "*.doc;*.rtf;*.htm;*.html;*.txt|All Files (*.*)|*.*||";
    case IDS_FILTER_SOUND:
        return "Sound Files (*.mp3;*.wav)|*.mp3;*.wav|All Files (*.*)|*.*||";
    case IDS_FILTER_FLASH:
        return "Flash Files (*.swf)|*.swf|All Files (*.*)|*.*||";
    case IDS_HYPERLINK:
        return "Hyperlink";
    case IDS_BUTTON:
        return "Button";
    default:
        return "";
    }
}

} // namespace

CString LibraryString(UINT id)
{
    return CString(EnglishText(id));
}

} // namespace ndbase::internal
