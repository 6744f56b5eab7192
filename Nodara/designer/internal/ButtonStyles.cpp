/*
 * Finds the button style files below a folder, reads from each the name of its preview picture and
 * paints that picture. ButtonStyleList ties the steps together: Build scans the folder and fills
 * styles and previews in step, so that one index, nSelected, serves both. DesignerButtonFolder
 * hands out its path with forward slashes, the form Select turns its argument into before
 * comparing.
 */
#include "designer/internal/ButtonStyles.h"

#include <gdiplus.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace nodara::internal {

namespace {

CString ButtonStylesProgramFolder()
{
    char module[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    CString path(module);
    const int nSlash = path.ReverseFind('/');
    return nSlash >= 0 ? path.Left(nSlash + 1) : CString();
}

void ButtonStylesScanInto(const CString& folder, std::vector<CString>& styles)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA(folder + "*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name(data.cFileName);
        // The listing includes the folder itself and its parent; following them would recurse
        // without end.
        if (name == "." || name == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ButtonStylesScanInto(folder + name + "/", styles);
            continue;
        }
        const int nDot = name.ReverseFind('.');
        if (nDot >= 0 && name.Mid(nDot).CompareNoCase(".btn") == 0)
            styles.push_back(folder + name);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
}

} // namespace

CString DesignerButtonFolder()
{
    CWinApp* pApp = AfxGetApp();
    // Without an application object or a stored value the path stays empty and the program's own
    // folder takes over.
    CString folder = pApp ? pApp->GetProfileString("options", "ButtonPath", "") : CString();
    if (folder.IsEmpty())
        folder = ButtonStylesProgramFolder() + "Resources/img/Buttons/";
    folder.Replace('\\', '/');
    if (folder.Right(1) != "/")
        folder += "/";
    return folder;
}

std::vector<CString> ScanButtonStyles(const CString& folder)
{
    std::vector<CString> styles;
    if (!folder.IsEmpty())
        ButtonStylesScanInto(folder, styles);
    return styles;
}

// Walks the text line by line, with pos at the start of a line and end at its terminator; nLine
// counts from 0, so 7 is the eighth line. The loop admits pos == size because the text may stop
// right after a terminator.
bool ButtonPreviewLine(const char* pData, std::size_t size, CString& line)
{
    std::size_t pos = 0;
    for (int nLine = 0; pos <= size; ++nLine) {
        std::size_t end = pos;
        while (end < size && pData[end] != '\r' && pData[end] != '\n')
            ++end;
        if (nLine == 7) {
            // Seven lines with a final line feed put pos at size here, which counts as no eighth
            // line. An eighth line that is empty but terminated has end below size and succeeds
            // with an empty string.
            if (end == pos && end == size)
                return false; // the file ended before its eighth line began
            line = CString(pData + pos, static_cast<int>(end - pos));
            return true;
        }
        if (end >= size)
            return false;
        // Files written here end their lines with a line feed alone; the shipped ones with both.
        pos = end + 1;
        if (pData[end] == '\r' && pos < size && pData[pos] == '\n')
            ++pos;
    }
    return false;
}

CString ButtonPreviewPicture(const CString& stylePath)
{
    CString path(stylePath);
    path.Replace('\\', '/');
    // Binary mode passes the line ends through unchanged; ButtonPreviewLine sorts them out itself.
    std::ifstream file(static_cast<const char*>(path), std::ios::binary);
    if (!file)
        return CString();
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    CString line;
    if (!ButtonPreviewLine(text.data(), text.size(), line) || line.IsEmpty())
        return CString();
    line.Replace('\\', '/');
    // For x/a.btn and a line of img\b.png this gives x/img/b.png; without a slash in the path
    // ReverseFind gives -1 and the line stands alone.
    return path.Left(path.ReverseFind('/') + 1) + line;
}

void DrawButtonPreview(HDC hDC, const RECT& rect, const CString& picture)
{
    // GDI+ has to be running before this call, as nothing here starts it.
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    graphics.FillRectangle(&white, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                           static_cast<INT>(rect.right - rect.left),
                           static_cast<INT>(rect.bottom - rect.top));
    if (picture.IsEmpty())
        return;
    const CStringW widePath(picture.GetString());
    Gdiplus::Image image(widePath.GetString());
    if (image.GetLastStatus() != Gdiplus::Ok)
        return;
    const int nWidth = static_cast<int>(image.GetWidth());
    const int nHeight = static_cast<int>(image.GetHeight());
    // Half the spare room goes to the left and top. A larger picture gets a negative share: one
    // 140 wide in a rectangle of 100 starts 20 before rect.left and sticks out equally on both
    // sides.
    const int nLeft = rect.left + (rect.right - rect.left - nWidth) / 2;
    const int nTop = rect.top + (rect.bottom - rect.top - nHeight) / 2;
    graphics.DrawImage(&image, nLeft, nTop, nWidth, nHeight);
}

void ButtonStyleList::Build(const CString& folder)
{
    styles = ScanButtonStyles(folder);
    previews.clear();
    for (const CString& style : styles)
        previews.push_back(ButtonPreviewPicture(style));
    // The index -1 stands for no selection; Step and the two getters test for it before they use
    // the index.
    nSelected = styles.empty() ? -1 : 0;
}

bool ButtonStyleList::Select(const CString& path)
{
    CString wanted(path);
    wanted.Replace('\\', '/');
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (styles[i].CompareNoCase(wanted) == 0) {
            nSelected = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool ButtonStyleList::Step(int nDelta)
{
    const int nNext = nSelected + nDelta;
    // A step past either end is refused, not shortened: at index 2 of three styles, +1 would give
    // 3, so the selection stays at 2.
    if (nSelected < 0 || nNext < 0 || nNext >= static_cast<int>(styles.size()))
        return false;
    nSelected = nNext;
    return true;
}

CString ButtonStyleList::SelectedStyle() const
{
    return nSelected >= 0 ? styles[static_cast<std::size_t>(nSelected)] : CString();
}

CString ButtonStyleList::SelectedPreview() const
{
    return nSelected >= 0 ? previews[static_cast<std::size_t>(nSelected)] : CString();
}

} // namespace nodara::internal
