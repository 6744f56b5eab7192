#pragma once

#include "ModuleList.h"

#include <pictor_export.h>
#include <windows.h>

class CImageLoader;
class CImageLoaderModule;
class CPictorStream;

/// The registry of image-loader modules: ".pc2" libraries beside this one, each entered
/// through its exported PictorEntry, loaded on first need and kept until Shutdown.
class PICTOR_EXPORT CPictor
{
public:
    CPictor(const CPictor&) = delete;
    CPictor& operator=(const CPictor&) = delete;
    virtual ~CPictor();

    /// Creates the registry unless it exists; modules are not loaded yet.
    static void Initialize();
    static CPictor* GetPictor();
    /// Unloads the modules and deletes the registry.
    static void Shutdown();

    /// Loads the modules beside the library, unless some are registered already.
    virtual void RegisterModules();
    virtual void UnloadModules();
    /// Registers a module object without a library; the registry owns it.
    virtual void AddModule(CImageLoaderModule* module);
    /// The first module that makes a loader for the extension decides: its loader if it opens
    /// the stream, else null. The caller deletes the loader.
    virtual CImageLoader* OpenLoader(CPictorStream* stream, const char* extension);
    virtual CImageLoader* OpenLoaderFromPath(const char* path);
    /// The stream takes over the block (from malloc) once it is attached and frees it.
    virtual CImageLoader* OpenLoaderFromMem(void* block, long size, const char* extension);
    /// A file-dialog filter of every module's formats, led by an all-pictures entry and ended
    /// by an any-file entry when their texts are given; cut to fit the buffer.
    virtual void GetDlgFilter(char* buffer, int size, const char* allPictures, const char* anyFile);

    /// Swaps the first and third byte of each 3-byte pixel in place, for the modules.
    void RGB2BGR(BYTE* bytes, int pixels);

protected:
    CPictor();

private:
    CModuleList m_modules;

    static CPictor* s_pThis;
};
