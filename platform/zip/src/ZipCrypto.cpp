/*
 * Turns a password into three running keys and XORs data with bytes drawn from them. Each plain
 * byte is fed back into the keys, so one object must take a stream from its first byte, in order
 * and in one direction.
 */
#include "ZipCrypto.h"

#include <zlib.h>

namespace platform::zipkit {

namespace {

std::uint32_t Crc(std::uint32_t crc, unsigned char byte)
{
    static const z_crc_t* const table = get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(const std::string& password)
    : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (const char c : password)
        Update(static_cast<unsigned char>(c));
}

void ZipCrypto::Update(unsigned char plain)
{
    m_keys[0] = Crc(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = Crc(m_keys[2], static_cast<unsigned char>(m_keys[1] >> 24));
}

unsigned char ZipCrypto::Stream() const
{
    // A third key of 0x34567890 gives temp 0x7892 and the stream byte 0xAB.
    const std::uint32_t temp = (m_keys[2] | 2) & 0xFFFF;
    return static_cast<unsigned char>((temp * (temp ^ 1)) >> 8);
}

void ZipCrypto::Encrypt(unsigned char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char plain = data[i];
        data[i] = plain ^ Stream();
        Update(plain);
    }
}

void ZipCrypto::Decrypt(unsigned char* data, std::size_t size)
{
    // Update needs the plain byte, so here it follows the XOR, while Encrypt saves the byte before
    // overwriting it.
    for (std::size_t i = 0; i < size; ++i) {
        data[i] ^= Stream();
        Update(data[i]);
    }
}

} // namespace platform::zipkit
