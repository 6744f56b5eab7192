// Opens a binary object stream as a map and does what the program does next: an update pass of
// the views, a plan of the project when the map has one, a save.
#include "FuzzMapClasses.h"
#include "FuzzMapDocument.h"

#include <NdBase/ProjectBase.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The font library keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x7FFFFFFF)
        return 0;
    CFactory factory;
    RegisterFuzzMapClasses(factory);
    CFuzzMapDocument document(&factory);
    {
        CBinStorageManager manager(&document);
        if (!manager.Load(pData, static_cast<LONG>(nSize), false))
            return 0;
    }
    document.DoUpdateOnce(true);
    document.UpdateDirtyObjects();
    if (document.GetProject()) {
        document.SetNeedUpdate();
        document.UpdateTaskDependencies();
    }
    CBinStorageManager out(&document);
    if (document.Save(out.CreateStorage(&document), true)) {
        void* pSaved = nullptr;
        LONG nLength = 0;
        if (out.Save(pSaved, nLength))
            std::free(pSaved);
    }
    return 0;
}
