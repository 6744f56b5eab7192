/*
 * Fills the About box when it opens and builds the two texts it shows. OnInitDialog takes the
 * installation folder, the user's name and the company from the application's profile, and gets
 * the rest from ReadAboutText and BuildVersionLine. Both are static and need no window, so they
 * work without a dialog.
 */
#include "app/AboutNodara.h"

#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CAboutNodara, CDialog)

BEGIN_MESSAGE_MAP(CAboutNodara, CDialog)
END_MESSAGE_MAP()

namespace {

const char kEdition[] = "QX";
const int kBuild = 190;

} // namespace

CAboutNodara::CAboutNodara(CWnd* pParent)
    : CDialog(IDD_ABOUTBOX, pParent)
{}

CString CAboutNodara::BuildVersionLine()
{
    CString line = CString("Tarnvale ") + "Nodara";
    // An edition code that reads as a number names a string resource instead.
    CString edition(kEdition);
    // "QX" gives 0 and stays as it is; a code such as "12" would be replaced by string resource
    // 12.
    const int number = std::atoi(edition);
    if (number != 0)
        edition.LoadString(static_cast<UINT>(number));
    if (!edition.IsEmpty())
        line += " " + edition;
    CString build;
    build.Format("%d", kBuild);
    line += CString(" version ") + "2" + "." + "0" + " (build " + build + ")";
    return line;
}

CString CAboutNodara::ReadAboutText(const CString& path)
{
    CString text;
    FILE* file = std::fopen(path, "r");
    if (!file)
        return text;
    char line[1024];
    while (std::fgets(line, sizeof(line), file)) {
        CString piece(line);
        piece.TrimRight("\r\n");
        // A line longer than the buffer arrives in pieces; only its end gets the break.
        const size_t length = std::strlen(line);
        // A last line without a line break gets one too, through the end-of-file test.
        const bool ended = length > 0 && line[length - 1] == '\n';
        text += piece;
        if (ended || std::feof(file))
            text += "\n";
    }
    std::fclose(file);
    // Windows edit controls break lines at "\r\n", not at a lone "\n".
    text.Replace("\n", "\r\n");
    return text;
}

BOOL CAboutNodara::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWinApp* pApp = AfxGetApp();
    CString base = pApp->GetProfileString("", "BaseDir", "");
    // No separator is added, so BaseDir must end with one.
    SetDlgItemText(IDC_ABOUT_TEXT, ReadAboutText(base + "resources/about.txt"));
    // The size is in tenths of a point, so 80 is 8 points. The control does not own the font,
    // which is why it is a member that lives as long as the dialog.
    m_font.CreatePointFont(80, "Verdana");
    if (CWnd* pText = GetDlgItem(IDC_ABOUT_TEXT)) {
        pText->SetFont(&m_font);
        pText->Invalidate();
    }
    SetDlgItemText(IDC_ABOUT_VERSION, BuildVersionLine());
    SetDlgItemText(IDC_ABOUT_NAME, pApp->GetProfileString("About", "Name", ""));
    SetDlgItemText(IDC_ABOUT_COMPANY, pApp->GetProfileString("About", "Company", ""));
    return TRUE;
}
