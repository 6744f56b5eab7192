// Map bytes opened through the program's creator, as a file of the program is, then used the
// way a person uses a time line: a layout pass, a drawing, Expand and Compress, and a save.
#include "document/MindMapDoc.h"
#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/DrawInfo.h>
#include <Vault/BinStorageManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x100000)
        return 0;
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    {
        CBinStorageManager manager(pDocument.get());
        if (!manager.Load(pData, static_cast<LONG>(nSize), false))
            return 0;
    }
    pDocument->DoUpdateOnce(true);
    pDocument->UpdateDirtyObjects();
    if (CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pDocument.get())) {
        pLine->BuildTimeLine(pLine);
        Gdiplus::Bitmap bitmap(320, 200, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        DrawInfo info;
        info.pGraphics = &graphics;
        pLine->Draw(info);
        pLine->Expand();
        pLine->BuildTimeLine(pLine);
        pLine->Compress();
        pLine->BuildTimeLine(pLine);
    }
    CBinStorageManager out(pDocument.get());
    if (pDocument->Save(out.CreateStorage(pDocument.get()), true)) {
        void* pSaved = nullptr;
        LONG nLength = 0;
        if (out.Save(pSaved, nLength))
            std::free(pSaved);
    }
    return 0;
}
