// The Gantt task list's column widths and shown flags, which it reads from a map's container:
// the input is lines of "name=value" put into that container (a value starting with "s" a text,
// with "d" a number with a fraction, else a whole number), then the list opened on the map,
// painted, and its state written back.
#include "FuzzMap.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GanttOutlineView.h"

#include <NdBase/Container.h>

#include <afxwin.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

class CGanttColumnStateList : public CGanttOutlineView
{
public:
    void Open(CMindMapDoc* pDocument, CWnd* pParent)
    {
        pDocument->AddView(this);
        Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), pParent, 2, nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x4000)
        return 0;
    static const bool bReady = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        return true;
    }();
    (void)bReady;
    CFuzzMap map;
    CContainer* pContainer = map.Document().GetContainer("GanttOutlineContainer");
    if (!pContainer)
        return 0;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(pData), nSize));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string value = line.substr(equals + 1);
        CComVariant variant;
        if (!value.empty() && value[0] == 's')
            variant = CComVariant(value.substr(1).c_str());
        else if (!value.empty() && value[0] == 'd')
            variant = CComVariant(std::strtod(value.c_str() + 1, nullptr));
        else
            variant = CComVariant(std::strtol(value.c_str(), nullptr, 10));
        pContainer->SetProperty(line.substr(0, equals).c_str(), variant);
    }
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "gantt", WS_POPUP, 0, 0, 900, 400, nullptr, nullptr);
    auto* pList = new CGanttColumnStateList; // deletes itself with its window
    pList->Open(&map.Document(), &parent);
    if (CGanttOutlineGridCtrl* pGrid = pList->GetGanttGrid()) {
        pGrid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pGrid->SaveDocumentColumnState();
    }
    pList->DestroyWindow();
    parent.DestroyWindow();
    return 0;
}
