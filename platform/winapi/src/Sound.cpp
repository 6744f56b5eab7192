#include <mmsystem.h>

BOOL PlaySoundA(LPCSTR, HMODULE, DWORD)
{
    // FIXME: sounds come with the media layer; until then every sound is reported as not played.
    return FALSE;
}
