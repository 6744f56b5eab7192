/*
 * Splits the held path afresh with _splitpath on each request, so the parts follow a changed text
 * and nothing is cached.
 */
#include "FileWrapper.h"

#include <shlwapi.h>

namespace {

enum class Part { Drive, Dir, Name, Ext };

CStringEx Split(const char* path, Part part)
{
    char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
    // For C:\data\show.txt this fills C:, \data\, show and .txt; the three parts not asked for are
    // dropped.
    _splitpath(path, drive, dir, name, ext);
    switch (part) {
    case Part::Drive:
        return CStringEx(drive);
    case Part::Dir:
        return CStringEx(dir);
    case Part::Name:
        return CStringEx(name);
    default:
        return CStringEx(ext);
    }
}

} // namespace

CFileWrapper::CFileWrapper(const char* path)
    : CStringEx(path)
{}

CStringEx CFileWrapper::GetDrive() const
{
    return Split(c_str(), Part::Drive);
}

CStringEx CFileWrapper::GetDir() const
{
    return Split(c_str(), Part::Dir);
}

CStringEx CFileWrapper::GetName() const
{
    return Split(c_str(), Part::Name);
}

CStringEx CFileWrapper::GetExt() const
{
    return Split(c_str(), Part::Ext);
}
