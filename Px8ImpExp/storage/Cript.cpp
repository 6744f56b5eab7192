/*
 * Scrambles bytes in place and restores them, mixing a linear congruential key stream with a chain
 * of earlier output. Both directions advance the same two globals, so ResetCript must run before
 * each pass; without it a call continues where the last one stopped.
 */
#include "Cript.h"

namespace {

// Fixed by the format: writer and reader must share them.
constexpr DWORD kCriptMultiplier = 1664525u;
constexpr DWORD kCriptIncrement = 1013904223u;
constexpr BYTE kCriptChainStart = 0x5C;

DWORD g_criptState = PX8_CRIPT_SEED;
BYTE g_criptChain = kCriptChainStart;

BYTE CriptNextKey()
{
    g_criptState = g_criptState * kCriptMultiplier + kCriptIncrement;
    return static_cast<BYTE>(g_criptState >> 16);
}

} // namespace

void ResetCript(DWORD seed)
{
    g_criptState = seed;
    g_criptChain = kCriptChainStart;
}

void Cript(BYTE* pBuffer, int length)
{
    if (!pBuffer)
        return;
    for (int i = 0; i < length; ++i) {
        g_criptChain = static_cast<BYTE>(g_criptChain + (pBuffer[i] ^ CriptNextKey()));
        pBuffer[i] = g_criptChain;
    }
}

void UnCript(BYTE* pBuffer, int length)
{
    if (!pBuffer)
        return;
    for (int i = 0; i < length; ++i) {
        // Kept before the overwrite, since the chain follows the scrambled bytes.
        const BYTE scrambled = pBuffer[i];
        pBuffer[i] = static_cast<BYTE>((scrambled - g_criptChain) ^ CriptNextKey());
        g_criptChain = scrambled;
    }
}
