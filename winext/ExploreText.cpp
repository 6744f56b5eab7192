#include "ExploreText.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CExploreText, CStatic)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExploreText::~CExploreText() = default;

void CExploreText::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    CString caption;
    GetWindowText(caption);
    if (caption.Left(1) != "#")
        return;
    const int second = caption.Find('#', 1);
    if (second < 0)
        return;
    const int size = std::atoi(caption.Mid(1, second - 1));
    SetWindowText(caption.Mid(second + 1));

    LOGFONTA current{};
    CFont* font = GetFont();
    if (font)
        font->GetLogFont(&current);
    else
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(current), &current);
    m_font = std::make_unique<CFont>();
    if (m_font->CreatePointFont(size * 10, current.lfFaceName))
        SetFont(m_font.get());
}

BOOL CExploreText::OnEraseBkgnd(CDC*)
{
    return TRUE;
}
