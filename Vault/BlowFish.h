#pragma once

#include <vault_export.h>

#include <cstddef>
#include <cstdint>

/// One 64-bit cipher block: the left word holds bytes 0 to 3, big-endian.
struct VAULT_EXPORT SBlock
{
    SBlock(std::uint32_t l = 0, std::uint32_t r = 0)
        : m_uil(l)
        , m_uir(r)
    {}

    std::uint32_t m_uil;
    std::uint32_t m_uir;
};

/// The Blowfish block cipher (16 rounds, keys of 1 to 56 bytes) in ECB, CBC and CFB modes.
/// Errors are thrown as std::runtime_error with the texts "Incorrect key length" and
/// "Incorrect buffer length".
class VAULT_EXPORT CBlowFish
{
public:
    enum { ECB = 0, CBC = 1, CFB = 2 };

    /// A key longer than 56 bytes is cut to its first 56; an empty key throws.
    CBlowFish(const unsigned char* ucKey, std::size_t keysize,
              const SBlock& roChain = SBlock(0, 0));

    void ResetChain() { m_oChain = m_oChain0; }

    /// In place; the length must be a non-zero multiple of 8. Modes 1 and 2 start from the
    /// current chain block and leave it unchanged. Other modes work as ECB.
    void Encrypt(unsigned char* buf, std::size_t n, int iMode = ECB);
    void Decrypt(unsigned char* buf, std::size_t n, int iMode = ECB);
    void Encrypt(const unsigned char* in, unsigned char* out, std::size_t n, int iMode = ECB);
    void Decrypt(const unsigned char* in, unsigned char* out, std::size_t n, int iMode = ECB);

    static const std::uint32_t scm_auiInitP[18];
    static const std::uint32_t scm_auiInitS[4][256];

private:
    std::uint32_t F(std::uint32_t ui) const;
    void Encrypt(SBlock& block) const;
    void Decrypt(SBlock& block) const;

    SBlock m_oChain0;
    SBlock m_oChain;
    std::uint32_t m_auiP[18];
    std::uint32_t m_auiS[4][256];
};
