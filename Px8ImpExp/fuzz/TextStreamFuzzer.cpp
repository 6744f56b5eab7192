// Damaged text-model streams: lines, runs, tabs and hyperlink runs with their link objects,
// read at any version; what was read writes itself again.

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Text.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

CPx8Factory& TextStreamFuzzerFactory()
{
    static CPx8Factory* pFactory = [] {
        auto* p = new CPx8Factory;
        InitializeFactory(*p);
        return p;
    }();
    return *pFactory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CPOM pom(&TextStreamFuzzerFactory());
    auto* pText = pom.CreateTypedObject<CText>("CText");
    if (!pText)
        return 0;
    // The first byte is the version of the enclosing record; then form byte 0 and the stream.
    const WORD version = data[0] % 9;
    std::vector<BYTE> block(size, 0);
    for (std::size_t i = 1; i < size; ++i)
        block[i] = data[i];
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    if (in.IsValid()) {
        try {
            pText->LoadM7(&in, version);
        } catch (const CHResultExcept&) {
        }
        CJOutStream out;
        try {
            pText->SaveM7(&out);
        } catch (const CHResultExcept&) {
        }
        pText->GetText();
        pText->GetLineCount();
    }
    pText->Delete();
    return 0;
}
