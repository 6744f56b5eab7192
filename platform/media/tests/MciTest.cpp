/*
 * Checks that mciSendStringA refuses commands when there is no CD device, while the installed hook
 * still receives them until it is cleared.
 */
#include <mciapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_mciCommands;

void MciTestRecord(const char* command)
{
    g_mciCommands.emplace_back(command);
}

TEST(MciTest, WithoutACdDeviceEveryCommandIsRefusedAndStillSeenByTheHook)
{
    g_mciCommands.clear();
    platform::media::SetMciCommandHook(&MciTestRecord);
    // Starts non-empty so that the later check proves the refused call cleared the buffer.
    char answer[16] = "stale";
    EXPECT_EQ(mciSendStringA("open cdaudio", answer, sizeof answer, nullptr),
              static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
    EXPECT_STREQ(answer, "");
    EXPECT_EQ(mciSendStringA("stop cdaudio", nullptr, 0, nullptr),
              static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_NAME));
    platform::media::SetMciCommandHook(nullptr);
    // Sent after unhooking, so the recorded list must not contain it.
    mciSendStringA("close cdaudio", nullptr, 0, nullptr);
    EXPECT_EQ(g_mciCommands, (std::vector<std::string>{"open cdaudio", "stop cdaudio"}));
}

} // namespace
