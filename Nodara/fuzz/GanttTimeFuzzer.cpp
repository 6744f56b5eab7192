// The Gantt chart's time-scale file, which users edit by hand: its units, labels and levels
// read, then every zoom level stepped through, fits to a few spans and the header drawn.
#include "gantt/GanttTimeScale.h"

#include <unistd.h>

#include <platform/DialogTest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x10000)
        return 0;
    // A missing or broken file is said in a message box; nobody is there to answer it.
    static const bool bQuiet = [] {
        platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        return true;
    }();
    (void)bQuiet;
    static const std::string path =
        "/tmp/nodara-gantttime-fuzz-" + std::to_string(::getpid()) + ".ini";
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile)
        return 0;
    std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);

    CGanttTimeScale scale;
    scale.LoadDefinitions(path.c_str());
    scale.SetTierHeight(14);
    scale.SetChartWidth(600);
    scale.AddTier();
    scale.AddTier();
    scale.ArrangeTiers();
    scale.LoadTiersFromProject();
    const size_t nLevels = scale.GetZoomLevels().size() + 1;
    for (size_t i = 0; i < nLevels && scale.ZoomIn(); ++i)
        scale.ArrangeTiers();
    for (size_t i = 0; i < nLevels && scale.ZoomOut(); ++i)
        scale.ArrangeTiers();
    for (double span : {0.0, 3600.0, 86400.0 * 30, 86400.0 * 365 * 40, -86400.0}) {
        scale.FitToSpan(span);
        scale.ArrangeTiers();
        const CTimeTask time = scale.XToTime(300);
        volatile int x = scale.TimeToX(time, 1.0);
        x = scale.GetStepWidth();
        (void)x;
    }
    Gdiplus::Bitmap bitmap(600, 40, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    scale.DrawHeader(graphics);
    return 0;
}
