// Sounds (PlaySound, MessageBeep), checked through the recording hook rather than a speaker, and
// multimedia timers.

#include <mmsystem.h>
#include <timeapi.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/SoundTest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The expected source in the file cases is this same string, so the path has to come back from the
// hook unchanged.
const std::string kChime = std::string(NODARA_TEST_DATA_DIR) + "/Chime.wav";
// One byte per sample, so 441 / 11025 gives a sound of 40 ms, short enough to play through
// synchronously in a test.
constexpr size_t kChimeBytes = 441; // 8-bit mono at 11025 Hz

// Binary mode keeps the wave's bytes as they are. A file that cannot be opened gives an empty
// string rather than an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a registry of its own under a folder named after the process id, and collects
// what the sound hook reports. Tests play something, then call Take() to see what was recorded.
class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = ::testing::TempDir() + "nodara-sound-" + std::to_string(getpid());
        std::filesystem::create_directories(m_dir);
        // The variable is set before the registry is reset, so whatever is read afresh afterwards
        // finds this folder. TearDown keeps the same order: variable first, then reset.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
        // The hook captures this, so it must be removed before the fixture goes. The lock lets it
        // record from a thread other than the test's.
        platform::SetSoundHook([this](const platform::PlayedSound& sound) {
            std::lock_guard lock(m_mutex);
            m_played.push_back(sound);
        });
    }
    void TearDown() override
    {
        // A null sound stops whatever still plays, such as an asynchronous sound started by a
        // test's last line. This comes before the hook is removed, while m_played is still there
        // to take a record.
        PlaySoundA(nullptr, nullptr, 0);
        platform::SetSoundHook(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    // Hands over the records and leaves the list empty, so each call returns just what was played
    // since the one before.
    std::vector<platform::PlayedSound> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_played, {});
    }

    // The user's scheme: the sound file of an event.
    void SetScheme(const std::string& alias, const std::string& file)
    {
        const std::string key = "AppEvents\\Schemes\\Apps\\.Default\\" + alias + "\\.Current";
        HKEY hKey = nullptr;
        // A failed assertion here returns from SetScheme alone; the calling test is marked as
        // failed but runs on.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &hKey, nullptr),
                  ERROR_SUCCESS);
        // A null value name writes the key's default value, which is where a scheme keeps the
        // file. The size counts the terminating zero, as REG_SZ data requires.
        RegSetValueExA(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                       static_cast<DWORD>(file.size() + 1));
        RegCloseKey(hKey);
    }

    std::string m_dir;
    std::mutex m_mutex;
    std::vector<platform::PlayedSound> m_played;
};

TEST_F(SoundTest, PlaysAWaveFromAFileAResourceAndMemory)
{
    const std::string image = ReadBytes(kChime);
    // Each row pairs a way of naming the sound with the source the hook should report. The second
    // row gives no SND_FILENAME, so the path must be recognised as a file without help.
    const struct
    {
        const char* name;
        LPCSTR sound;
        DWORD flags;
        std::string source;
    } cases[] = {
        {"file", kChime.c_str(), SND_FILENAME | SND_SYNC, kChime},
        {"file without a kind", kChime.c_str(), SND_ASYNC, kChime},
        {"resource", "CHIME", SND_RESOURCE, "resource:CHIME"},
        {"memory", image.data(), SND_MEMORY, "memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With SND_NODEFAULT a sound that is not found fails the call, instead of being hidden by
        // the default sound.
        EXPECT_TRUE(PlaySoundA(c.sound, nullptr, c.flags | SND_NODEFAULT));
        const auto played = Take();
        // ASSERT rather than EXPECT, because the lines below index the first record.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].source, c.source);
        EXPECT_EQ(played[0].channels, 1);
        EXPECT_EQ(played[0].samplesPerSec, 11025u);
        EXPECT_EQ(played[0].bitsPerSample, 8);
        EXPECT_EQ(played[0].dataBytes, kChimeBytes);
        EXPECT_EQ(played[0].async, (c.flags & SND_ASYNC) != 0);
    }
}

TEST_F(SoundTest, AMissingOrDamagedSoundPlaysTheDefaultUnlessToldNotTo)
{
    const std::string damaged = m_dir + "/damaged.wav";
    {
        std::string bytes = ReadBytes(kChime);
        // Offset 20 is the format tag: 12 bytes of RIFF header and 8 of chunk header come before
        // it when the format chunk is first.
        bytes[20] = 3; // a format that is not PCM
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    for (const std::string& path : {m_dir + "/missing.wav", damaged}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_NODEFAULT));
        EXPECT_TRUE(Take().empty());
        // Without a default in the scheme, a plain beep.
        EXPECT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME));
        auto played = Take();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].source, "beep");
        EXPECT_GT(played[0].dataBytes, 0u);
    }
    // The same missing file now falls back to the scheme's file instead of the beep, and the call
    // still succeeds.
    SetScheme(".Default", kChime);
    EXPECT_TRUE(PlaySoundA((m_dir + "/missing.wav").c_str(), nullptr, SND_FILENAME));
    auto played = Take();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].source, kChime);
}

TEST_F(SoundTest, EventAliasesAndMessageBeepPlayTheSchemesSounds)
{
    // A copy has the same audio but another path, so the recorded source tells which scheme entry
    // was used.
    const std::string question = m_dir + "/question.wav";
    std::filesystem::copy_file(kChime, question);
    SetScheme("SystemQuestion", question);
    SetScheme(".Default", kChime);

    EXPECT_TRUE(PlaySoundA("SystemQuestion", nullptr, SND_ALIAS | SND_ASYNC));
    EXPECT_TRUE(MessageBeep(MB_ICONQUESTION));
    EXPECT_TRUE(MessageBeep(MB_ICONHAND)); // not in the scheme: the default sound
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));  // the plain beep whatever the scheme says
    // SystemHand has no entry and the default is forbidden, so this fails and adds no record: five
    // calls, four sources below.
    EXPECT_FALSE(PlaySoundA("SystemHand", nullptr, SND_ALIAS | SND_NODEFAULT));
    std::vector<std::string> sources;
    for (const auto& sound : Take())
        sources.push_back(sound.source);
    EXPECT_EQ(sources, (std::vector<std::string>{question, question, kChime, "beep"}));
}

TEST_F(SoundTest, ALoopPlaysUntilPurgedOrReplacedAndNoStopRespectsIt)
{
    EXPECT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    auto played = Take();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].loop);

    // SND_NOSTOP gives way to the running loop: the call fails, nothing is recorded and the loop
    // goes on, as the stop recorded next shows.
    EXPECT_FALSE(PlaySoundA(kChime.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(Take().empty());

    // Another sound stops the loop first.
    EXPECT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
    played = Take();
    // Stopping the loop is a record of its own, ahead of the one for the new sound.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].source, "");
    EXPECT_EQ(played[1].source, kChime);
    EXPECT_FALSE(played[1].loop);

    // A loop without SND_ASYNC would never return: it plays once.
    EXPECT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_FILENAME | SND_LOOP));
    played = Take();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FALSE(played[0].loop);

    EXPECT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_PURGE));
    played = Take();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].source, "");
    // After the purge nothing is playing, so SND_NOSTOP no longer refuses.
    EXPECT_TRUE(PlaySoundA(kChime.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
}

// Multimedia timers

struct Ticks
{
    // The members are atomic because the callback writes them on a timer thread while the test
    // polls them.
    std::atomic<int> count{0};
    std::atomic<UINT> lastId{0};
    std::atomic<bool> killInside{false};
    std::atomic<DWORD_PTR> user{0};
};

// The user value carries the address of the test's Ticks, so one callback serves several timers.
void CALLBACK Tick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* ticks = reinterpret_cast<Ticks*>(user);
    // The id and user value are stored before the count goes up, so a test that has seen the count
    // may read both.
    ticks->lastId = id;
    ticks->user = user;
    if (++ticks->count == 2 && ticks->killInside)
        timeKillEvent(id);
}

// Polls every 5 ms for at most 10 seconds, so a timer that never fires fails the test instead of
// hanging it. The last call to done() catches a condition met just at the deadline.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

TEST(MultimediaTimer, PeriodicTimersRunUntilKilledAndOneShotsOnce)
{
    // Both live on the stack and the timers hold their addresses, so each timer must be killed or
    // spent before the test returns.
    Ticks periodic, once;
    const UINT idPeriodic = timeSetEvent(5, 1, Tick, reinterpret_cast<DWORD_PTR>(&periodic),
                                         TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    const UINT idOnce = timeSetEvent(5, 1, Tick, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT);
    ASSERT_NE(idPeriodic, 0u);
    ASSERT_NE(idOnce, 0u);
    EXPECT_NE(idPeriodic, idOnce);
    EXPECT_TRUE(WaitFor([&] { return periodic.count >= 3; }));
    EXPECT_EQ(periodic.lastId, idPeriodic);
    EXPECT_EQ(periodic.user, reinterpret_cast<DWORD_PTR>(&periodic));

    EXPECT_EQ(timeKillEvent(idPeriodic), static_cast<MMRESULT>(TIMERR_NOERROR));
    const int after = periodic.count;
    // Ten periods of 5 ms, enough for a timer still running to show itself in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(periodic.count, after) << "no callback after the kill returned";
    EXPECT_EQ(timeKillEvent(idPeriodic), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));

    EXPECT_TRUE(WaitFor([&] { return once.count >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(once.count, 1);
    EXPECT_EQ(timeKillEvent(idOnce), static_cast<MMRESULT>(MMSYSERR_INVALPARAM)) << "spent";

    // A zero delay and a null callback are each refused with id 0.
    EXPECT_EQ(timeSetEvent(0, 0, Tick, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(5, 0, nullptr, 0, TIME_PERIODIC), 0u);
}

TEST(MultimediaTimer, ACallbackMayKillItsOwnTimerAndEventsCanBeSet)
{
    Ticks ticks;
    // Set before the timer starts, so the callback sees it from its first call.
    ticks.killInside = true;
    const UINT id = timeSetEvent(2, 0, Tick, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(WaitFor([&] { return ticks.count >= 2; }));
    // Fifteen periods of 2 ms: a kill from inside the callback must hold the count at 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ticks.count, 2);
    EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));

    // With TIME_CALLBACK_EVENT_SET the callback argument is an event handle to signal, hence the
    // cast. The handle is closed only after the timer has fired.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const UINT idEvent = timeSetEvent(5, 0, reinterpret_cast<LPTIMECALLBACK>(event), 0,
                                      TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
    ASSERT_NE(idEvent, 0u);
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    CloseHandle(event);
}

} // namespace
