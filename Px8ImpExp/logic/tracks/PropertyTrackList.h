#pragma once

#include <Px8ImpExp/PersistentList.h>

#include <px8impexp_export.h>
#include <windows.h>

class CJInStream;
class CJOutStream;
class CPropertyTrack;

/// The property tracks of an animation action, which owns it.
class PX8IMPEXP_EXPORT CPropertyTrackList : public CPersistentList
{
public:
    CPropertyTrackList() = default;

    static const char* _GetType() { return "PropertyTrackList"; }

    /// The first track of that property name, without regard to case; null when none.
    CPropertyTrack* FindTrack(const char* pszName);
    /// Replaces the tracks by those of the stream. A damaged stream or an unknown track tag
    /// keeps the tracks read before it and answers E_FAIL.
    int LoadM7(CJInStream* pStream, WORD version);
    int SaveM7(CJOutStream* pStream);
};
