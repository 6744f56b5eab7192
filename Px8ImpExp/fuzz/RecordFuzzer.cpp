#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/StringEx.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

/// Loads any record: the first byte of its data picks each value's kind, and kind 0 is a
/// nested record loaded the same way.
class CAnyRecord : public CJPersist
{
public:
    explicit CAnyRecord(int depth)
        : m_depth(depth)
    {}
    GUID GetClassID() override { return GUID{}; }
    WORD GetVersion() override { return 1; }
    int SaveM7(CJOutStream*) override { return 0; }
    int LoadM7(CJInStream* pStream, WORD version) override
    {
        try {
            CJInStreamWrapper in(pStream);
            GUID peeked;
            in.PeekClassID(&peeked);
            pStream->PeekActionClassID(&peeked);
            pStream->PeekObjectClassID(&peeked);
            while (!in.IsEos()) {
                unsigned char kind = 0;
                in >> kind;
                switch (kind % 8) {
                case 0: {
                    if (m_depth > 64)
                        return 1;
                    CAnyRecord child(m_depth + 1);
                    in.Load(&child);
                    break;
                }
                case 1: {
                    VARIANT v;
                    VariantInit(&v);
                    in >> v;
                    VariantClear(&v);
                    break;
                }
                case 2: {
                    CStringEx text;
                    in >> text;
                    break;
                }
                case 3: {
                    char* pText = nullptr;
                    in >> pText;
                    delete[] pText;
                    break;
                }
                case 4: {
                    char buffer[8];
                    in.ReadString(buffer, sizeof buffer);
                    break;
                }
                case 5: {
                    GUID id;
                    double d;
                    in >> id >> d;
                    break;
                }
                case 6: {
                    CAnyRecord plug(m_depth + 1);
                    pStream->LoadObjectPlug(&plug);
                    break;
                }
                default: {
                    int value;
                    bool flag;
                    in >> value >> flag;
                    break;
                }
                }
            }
            return 1;
        } catch (const CHResultExcept& e) {
            return e.m_hr;
        }
    }
    int LoadM7Plug(CJInStream* pStream, WORD version) override { return LoadM7(pStream, version); }

private:
    int m_depth;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is a data block: form byte first, compressed or stored.
    std::vector<BYTE> block(data, data + size);
    CJInStream stream(block.data(), static_cast<DWORD>(block.size()), false);
    if (!stream.IsValid())
        return 0;
    for (int i = 0; i < 16 && stream.GetRemaining(); ++i) {
        CAnyRecord record(0);
        if (!stream.LoadObject(&record))
            break;
    }
    return 0;
}
