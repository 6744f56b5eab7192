#pragma once

#pragma GCC visibility push(default)

// The sound buffer a sound renderer plays into, as far as a caller asks it for its format.

#include "objbase.h"
#include "unknwn.h"

#define WAVE_FORMAT_PCM 1

typedef struct tWAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;

DEFINE_GUID(IID_IDirectSoundBuffer, 0x09A5B67A, 0xCE11, 0x4E18, 0x82, 0x8F, 0x35, 0x63, 0x1A, 0xC0,
            0x19, 0x1E);

struct IDirectSoundBuffer : public IUnknown
{
    /// The buffer's format (PCM: the decoded sound's rate, sample size and channels); with a
    /// null format only the size it needs in *pdwSizeWritten.
    virtual HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated,
                                                LPDWORD pdwSizeWritten) = 0;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

PLATFORM_DECLARE_IID(IDirectSoundBuffer, IID_IDirectSoundBuffer);

#pragma GCC visibility pop
