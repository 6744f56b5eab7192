#include "SysVar_CursorYpos.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Px8View.h>

namespace {

// Without a page shown in a view there is no window to measure against.
POINT SysVarCursorYposCursorOf(CPageElement* pContext)
{
    CPage* pPage = pContext ? pContext->GetPage() : nullptr;
    CPx8View* pView = pPage ? pPage->GetPx8Window() : nullptr;
    return pView ? CSysVarProvider::Get().GetCursorPos(pView->GetWindowHandle()) : POINT{0, 0};
}

} // namespace

long CSysVar_CursorYpos::GetValue(CPageElement* pContext)
{
    return SysVarCursorYposCursorOf(pContext).y;
}
