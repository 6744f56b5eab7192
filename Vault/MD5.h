#pragma once

#include <vault_export.h>

#include <cstddef>
#include <cstdint>

/// The MD5 message digest. Digests are used as 16 raw bytes.
class VAULT_EXPORT CMD5
{
public:
    CMD5() { Init(); }

    void Init();
    void Update(const unsigned char* input, std::size_t inputLen);
    /// Pads, fills the digest and clears the working state; call Init() before reuse.
    void Final(unsigned char digest[16]);

private:
    void Transform(const unsigned char block[64]);

    std::uint32_t m_state[4];
    std::uint64_t m_count = 0; // bits
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
};

/// The digest of a NUL-terminated text as 32 lower-case hexadecimal digits, in a buffer from
/// the C heap that the caller frees.
VAULT_EXPORT char* MD5String(const char* string);
/// The same for a file's content; null when the file cannot be opened.
VAULT_EXPORT char* MD5File(const char* filename);
