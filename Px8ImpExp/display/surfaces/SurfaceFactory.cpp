/*
 * Keeps one factory pointer for the process; the last registration wins and nothing here deletes
 * it.
 */
#include "SurfaceFactory.h"

#include <atomic>

namespace {

std::atomic<CSurfaceFactory*> g_surfaceFactory{nullptr};

} // namespace

CSurfaceFactory* CSurfaceFactory::Get()
{
    return g_surfaceFactory;
}

void CSurfaceFactory::Register(CSurfaceFactory* pFactory)
{
    g_surfaceFactory = pFactory;
}
