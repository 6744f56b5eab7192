#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::zipkit {

/// The traditional ZIP encryption: a byte stream cipher keyed by a password. Weak, but what
/// archives with a password carry.
class ZipCrypto
{
public:
    explicit ZipCrypto(const std::string& password);

    void Encrypt(unsigned char* data, std::size_t size);
    void Decrypt(unsigned char* data, std::size_t size);

private:
    void Update(unsigned char plain);
    unsigned char Stream() const;

    std::uint32_t m_keys[3];
};

} // namespace platform::zipkit
