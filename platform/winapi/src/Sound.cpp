// PlaySound and MessageBeep: PCM waves from files, resources, memory and the user's sound scheme,
// played on the desktop's sound device through ALSA, loaded when first needed so that a system
// without it still runs (silently).

#include "TestSeams.h"

#include <dlfcn.h>
#include <mmsystem.h>
#include <windows.h>

#include <QLoggingCategory>

#include <platform/Paths.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcSound, "nodara.platform.winapi.sound")

namespace {

// Samples are interleaved and little-endian. Channels and bits must be set before playback,
// because PlayOnDevice divides by the frame size they give; ParseWave and Beep see to that.
struct Wave
{
    std::string source;
    WORD channels = 0;
    DWORD rate = 0;
    WORD bits = 0;
    std::vector<char> pcm;
};

uint32_t Le32(const BYTE* p)
{
    // The top byte is widened before the shift, as a value of 128 or more would not fit in a
    // signed int. Bytes 24 08 00 00 (hex) give 2084.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

uint16_t Le16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

/// A RIFF wave of 8- or 16-bit PCM; a data chunk cut short plays as far as it goes.
bool ParseWave(const BYTE* p, size_t size, Wave& wave)
{
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    size_t at = 12;
    // A chunk needs its 8-byte header in full. This also keeps the subtraction below from
    // wrapping.
    while (at + 8 <= size) {
        const BYTE* chunk = p + at;
        const size_t length = Le32(chunk + 4);
        const size_t available = std::min(length, size - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Offsets count from the chunk's start, header included: format tag at 8, channels at
            // 10, rate at 12, bits at 22.
            if (available < 16 || Le16(chunk + 8) != 1) // PCM only
                return false;
            wave.channels = Le16(chunk + 10);
            wave.rate = Le32(chunk + 12);
            wave.bits = Le16(chunk + 22);
            // These limits also make sure that the frame size below is not zero.
            if (wave.channels < 1 || wave.channels > 8 || wave.rate < 1000 || wave.rate > 384000
                || (wave.bits != 8 && wave.bits != 16))
                return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without the format the frame size is unknown, so data that comes first is refused.
            if (!haveFormat)
                return false;
            const size_t frame = static_cast<size_t>(wave.channels) * (wave.bits / 8);
            // Drops a broken last frame: 16-bit stereo has 4-byte frames, so 1003 bytes become
            // 1000.
            const size_t whole = available - available % frame;
            wave.pcm.assign(reinterpret_cast<const char*>(chunk + 8),
                            reinterpret_cast<const char*>(chunk + 8 + whole));
            return true;
        }
        // A chunk other than the data that runs past the end leaves nothing to go on to.
        if (length > size - at - 8)
            return false;
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return false;
}

bool LoadFile(const std::string& path, Wave& wave)
{
    const std::string resolved = platform::ResolvePath(path.c_str());
    std::ifstream in(resolved, std::ios::binary);
    if (!in)
        return false;
    constexpr std::streamsize kLimit = 64 << 20; // a sound, not a recording
    std::vector<char> bytes(static_cast<size_t>(kLimit) + 1);
    // One byte more than the limit is requested, which tells a file of exactly 64 MiB from a
    // larger one.
    in.read(bytes.data(), kLimit + 1);
    if (in.gcount() > kLimit)
        return false;
    bytes.resize(static_cast<size_t>(in.gcount()));
    wave.source = resolved;
    return ParseWave(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), wave);
}

/// The file the user's scheme names for an event, or nothing.
std::optional<std::string> SchemeFile(const std::string& alias)
{
    // For "SystemHand" the key ends in "\.Default\SystemHand\.Current", and its unnamed value
    // holds the file path.
    const std::string key = "AppEvents\\Schemes\\Apps\\.Default\\" + alias + "\\.Current";
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return std::nullopt;
    char path[MAX_PATH] = "";
    // One byte is held back because a registry string may be stored without its null; the null is
    // put in after the checks.
    DWORD size = sizeof path - 1;
    DWORD type = 0;
    const LSTATUS status =
        RegQueryValueExA(hKey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
    RegCloseKey(hKey);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !path[0])
        return std::nullopt;
    path[std::min<DWORD>(size, sizeof path - 1)] = 0;
    return std::string(path);
}

// False when the scheme names no file and also when the file cannot be read as a wave, so callers
// can go on to their next choice.
bool LoadAlias(const std::string& alias, Wave& wave)
{
    const auto file = SchemeFile(alias);
    return file && LoadFile(*file, wave);
}

/// The tone of a plain beep, for a user whose scheme has no default sound.
Wave Beep()
{
    Wave wave;
    wave.source = "beep";
    wave.channels = 1;
    wave.rate = 22050;
    wave.bits = 16;
    // 0.15 seconds of sound: 22050 * 15 / 100 gives 3307 samples.
    const int samples = static_cast<int>(wave.rate) * 15 / 100;
    wave.pcm.resize(static_cast<size_t>(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        // The last 400 samples fade out in a straight line, so the tone does not end in a click;
        // with 100 samples left the factor is 0.25.
        const double fade = std::min(1.0, (samples - i) / 400.0);
        const auto v = static_cast<int16_t>(8000 * fade
                                            * std::sin(2 * 3.14159265358979 * 880 * i / wave.rate));
        // Low byte first, the same layout as samples from a wave file, so both play with one
        // format.
        wave.pcm[2 * i] = static_cast<char>(v & 0xFF);
        wave.pcm[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    return wave;
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The few ALSA calls a playback needs, looked up at run time.
struct Alsa
{
    int (*open)(void** pcm, const char* name, int stream, int mode) = nullptr;
    int (*setParams)(void* pcm, int format, int access, unsigned channels, unsigned rate,
                     int resample, unsigned latencyUs) = nullptr;
    long (*writei)(void* pcm, const void* buffer, unsigned long frames) = nullptr;
    int (*recover)(void* pcm, int err, int silent) = nullptr;
    int (*drain)(void* pcm) = nullptr;
    int (*drop)(void* pcm) = nullptr;
    int (*close)(void* pcm) = nullptr;
    int (*freeConfig)() = nullptr; // optional: drops the configuration ALSA caches

    static const Alsa* Get()
    {
        // Runs once, even with several threads, and a null result is kept too: a missing library
        // is not looked for again. On success the library stays loaded, since the pointers lead
        // into it.
        static const Alsa* alsa = [] {
            void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
            if (!lib)
                return static_cast<Alsa*>(nullptr);
            auto* a = new Alsa;
            bool ok = true;
            auto bind = [&](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
                // One missing function is enough to turn ok false for good, and the whole table is
                // then dropped.
                ok = ok && fn;
            };
            bind(a->open, "snd_pcm_open");
            bind(a->setParams, "snd_pcm_set_params");
            bind(a->writei, "snd_pcm_writei");
            bind(a->recover, "snd_pcm_recover");
            bind(a->drain, "snd_pcm_drain");
            bind(a->drop, "snd_pcm_drop");
            bind(a->close, "snd_pcm_close");
            if (!ok) {
                delete a;
                return static_cast<Alsa*>(nullptr);
            }
            a->freeConfig =
                reinterpret_cast<int (*)()>(dlsym(lib, "snd_config_update_free_global"));
            // A machine without a sound card is no error worth a line on standard error.
            using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
            if (auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(
                    dlsym(lib, "snd_lib_error_set_handler")))
                setHandler(&QuietAlsa);
            return a;
        }();
        return alsa;
    }
};

/// Plays until the end (again and again when looping) or until stop is set. False without a
/// sound device.
bool PlayOnDevice(const Wave& wave, bool loop, const std::atomic<bool>& stop)
{
    // One sound at a time on the device; its configuration cache is freed between them.
    static std::mutex device;
    // Held for the whole playback, so a second caller waits here until the first sound has ended.
    std::lock_guard lock(device);
    const Alsa* alsa = Alsa::Get();
    void* pcm = nullptr;
    if (!alsa || alsa->open(&pcm, "default", 0 /* playback */, 0) < 0) {
        qCDebug(lcSound) << "no sound device for" << wave.source.c_str();
        if (alsa && alsa->freeConfig)
            alsa->freeConfig();
        return false;
    }
    constexpr int kU8 = 1, kS16Le = 2, kInterleaved = 3;
    // The last two arguments allow resampling, for devices that lack the wave's rate, and ask for
    // 100000 microseconds of latency, a tenth of a second.
    if (alsa->setParams(pcm, wave.bits == 8 ? kU8 : kS16Le, kInterleaved, wave.channels, wave.rate,
                        1, 100000)
        < 0) {
        alsa->close(pcm);
        if (alsa->freeConfig)
            alsa->freeConfig();
        return false;
    }
    const size_t frame = static_cast<size_t>(wave.channels) * (wave.bits / 8);
    const size_t frames = wave.pcm.size() / frame;
    // A wave without frames ends after one pass even when looping, which keeps this from spinning.
    do {
        for (size_t done = 0; done < frames && !stop;) {
            // The stop flag is looked at between chunks, so small chunks keep Stop quick: 1024
            // frames at 22050 Hz last about 46 ms.
            const unsigned long chunk = std::min<size_t>(frames - done, 1024);
            long n = alsa->writei(pcm, wave.pcm.data() + done * frame, chunk);
            // A successful recovery, for example after an underrun, gives 0, so the same frames
            // are tried again.
            if (n < 0)
                n = alsa->recover(pcm, static_cast<int>(n), 1) < 0 ? -1 : 0;
            if (n < 0)
                break;
            // The device may take fewer frames than offered; the next round continues after those
            // it took.
            done += static_cast<size_t>(n);
        }
    } while (loop && !stop && frames);
    // Drop throws away what is still queued, for an immediate end; drain waits until it has been
    // heard.
    if (stop)
        alsa->drop(pcm);
    else
        alsa->drain(pcm);
    alsa->close(pcm);
    if (alsa->freeConfig)
        alsa->freeConfig();
    return true;
}

platform::SoundHook& CurrentSoundHook()
{
    // Never destroyed, like the player, so it can still be used during exit. An empty function
    // means that no hook is set.
    static auto* hook = new platform::SoundHook;
    return *hook;
}

// The one sound that plays asynchronously at a time, as the system's own player keeps it.
class Player
{
public:
    bool Play(Wave wave, bool loop, bool async)
    {
        // Must come first: it joins the old worker, and assigning to a thread that is still
        // joinable would end the program.
        Stop();
        std::unique_lock lock(m_mutex);
        // With a hook set the sound is reported to it and the device is left alone.
        if (CurrentSoundHook()) {
            platform::PlayedSound played{wave.source,     wave.channels, wave.rate, wave.bits,
                                         wave.pcm.size(), loop,          async};
            const platform::SoundHook hook = CurrentSoundHook();
            // The hook is copied and then called without the lock, so it may call the player
            // itself without a deadlock.
            lock.unlock();
            hook(played);
            lock.lock();
            m_hookLooping = loop;
            return true;
        }
        if (!async) {
            // Released so that other threads are not held up for the length of the sound. This
            // playback has its own flag that stays false, so Stop does not cut it short.
            lock.unlock();
            std::atomic<bool> never{false};
            return PlayOnDevice(wave, false, never);
        }
        // Both flags are set before the thread starts; set later, they could overwrite what the
        // worker or Stop has written.
        m_stop = false;
        m_playing = true;
        // The thread owns the samples, so the caller's wave may go at once. Playback is under way
        // or pending when Play returns, so a missing device does not show in its result.
        m_worker = std::thread([this, wave = std::move(wave), loop] {
            PlayOnDevice(wave, loop, m_stop);
            m_playing = false;
        });
        return true;
    }

    void Stop()
    {
        std::thread worker;
        platform::SoundHook hook;
        {
            // The worker and hook are taken out under the lock but joined and called after it, so
            // Playing does not block meanwhile. With nothing playing, Stop has no effect beyond
            // setting the flag.
            std::lock_guard lock(m_mutex);
            m_stop = true;
            worker = std::move(m_worker);
            if (m_hookLooping && CurrentSoundHook())
                hook = CurrentSoundHook();
            m_hookLooping = false;
        }
        if (worker.joinable())
            worker.join();
        // An empty record tells the hook that its looping sound has ended.
        if (hook)
            hook(platform::PlayedSound{});
    }

    bool Playing()
    {
        std::lock_guard lock(m_mutex);
        // A sound that ended by itself leaves a joinable thread behind until the next Stop, so
        // m_playing is needed as well.
        return m_hookLooping || (m_worker.joinable() && m_playing);
    }

private:
    std::mutex m_mutex;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_playing{false};
    bool m_hookLooping = false; // a recorded looping sound plays until stopped
};

Player& ThePlayer()
{
    static auto* player = new Player; // never destroyed: a sound may still play at exit
    return *player;
}

bool Load(LPCSTR pszSound, HMODULE hmod, DWORD flags, Wave& wave)
{
    // SND_RESOURCE spans several bits, one of them shared with SND_MEMORY. Hence the comparison
    // with the full value, and hence this test before the one for memory.
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        HRSRC info = FindResourceA(hmod, pszSound, "WAVE");
        HGLOBAL data = info ? LoadResource(hmod, info) : nullptr;
        const auto* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
        // A numbered resource carries its number in the pointer itself, which must not be read as
        // text: 101 becomes "resource:#101".
        wave.source = IS_INTRESOURCE(pszSound)
                          ? "resource:#" + std::to_string(reinterpret_cast<UINT_PTR>(pszSound))
                          : std::string("resource:") + pszSound;
        return bytes && ParseWave(bytes, SizeofResource(hmod, info), wave);
    }
    if (flags & SND_MEMORY) {
        // The image says how long it is; nothing past it is read.
        const auto* bytes = reinterpret_cast<const BYTE*>(pszSound);
        if (std::memcmp(bytes, "RIFF", 4) != 0)
            return false;
        wave.source = "memory";
        // The RIFF length leaves out its own 8-byte header, so a field of 2084 means 2092 bytes.
        // On 64-bit systems the wider type keeps the sum from wrapping.
        return ParseWave(bytes, size_t{Le32(bytes + 4)} + 8, wave);
    }
    if (flags & SND_ALIAS)
        return LoadAlias(pszSound, wave);
    if (flags & SND_FILENAME)
        return LoadFile(pszSound, wave);
    // Without a flag for the kind, the name is tried as an event first and then as a file.
    return LoadAlias(pszSound, wave) || LoadFile(pszSound, wave);
}

} // namespace

namespace platform::internal {

void SetSoundHook(SoundHook hook)
{
    // The old hook must still be in place here, so that it hears the end of a looping sound before
    // it is replaced.
    ThePlayer().Stop();
    CurrentSoundHook() = std::move(hook);
}

} // namespace platform::internal

BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound)
{
    // A null name and SND_PURGE both just stop the current sound, and count as success even if
    // there was none.
    if (!pszSound || (fdwSound & SND_PURGE)) {
        ThePlayer().Stop();
        return TRUE;
    }
    // Tested before loading, as Play would stop the current sound without asking.
    if ((fdwSound & SND_NOSTOP) && ThePlayer().Playing())
        return FALSE;
    Wave wave;
    if (!Load(pszSound, hmod, fdwSound, wave)) {
        if (fdwSound & SND_NODEFAULT)
            return FALSE;
        // A failed load may have left a source or format behind, so the wave starts afresh. The
        // user's default sound comes next, then the built-in tone.
        wave = Wave{};
        if (!LoadAlias(".Default", wave))
            wave = Beep();
    }
    const bool async = (fdwSound & SND_ASYNC) != 0;
    // A loop needs a player that returns at once.
    return ThePlayer().Play(std::move(wave), async && (fdwSound & SND_LOOP), async) ? TRUE : FALSE;
}

BOOL MessageBeep(UINT uType)
{
    // This value asks for the plain tone and must be caught before the mask below, which would
    // reduce it to its icon bits.
    if (uType == 0xFFFFFFFF)
        return ThePlayer().Play(Beep(), false, true) ? TRUE : FALSE;
    const char* alias = ".Default";
    switch (uType & MB_ICONMASK) {
    case MB_ICONHAND:
        alias = "SystemHand";
        break;
    case MB_ICONQUESTION:
        alias = "SystemQuestion";
        break;
    case MB_ICONEXCLAMATION:
        alias = "SystemExclamation";
        break;
    case MB_ICONASTERISK:
        alias = "SystemAsterisk";
        break;
    // Other types, a plain MB_OK among them, keep the default sound.
    default:
        break;
    }
    // SND_NODEFAULT is left out, so an event without a sound in the scheme still plays the default
    // sound or the tone.
    return PlaySoundA(alias, nullptr, SND_ALIAS | SND_ASYNC);
}
