// Damaged layout-object list records: the objects are made by their kinds' ids (videos,
// animated pictures, pictures with hot spots, buttons, rich texts with their text models, media
// players, Flash movies, web browsers, generic controls, reliefs, input fields and list boxes
// among them), with their masks, shadows and events; a record reads what it can and fails, and
// what was read writes itself again.

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// {7E57F022-0001-4000-8000-00000000F022}
constexpr GUID kLayoutObjectRecordFuzzerBoxId = {
    0x7E57F022, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x22}};

class CLayoutObjectRecordFuzzerBox : public CLayoutObject
{
public:
    static const char* _GetType() { return "FuzzBox"; }
    GUID GetClassIDM7Plug() override { return kLayoutObjectRecordFuzzerBoxId; }
};

CPx8Factory& LayoutObjectRecordFuzzerFactory()
{
    static CPx8Factory* pFactory = [] {
        // Video objects open a hidden window of their own.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* p = new CPx8Factory;
        InitializeFactory(*p);
        p->RegisterComFactoryClass<CLayoutObjectRecordFuzzerBox>(kLayoutObjectRecordFuzzerBoxId);
        return p;
    }();
    return *pFactory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPOM pom(&LayoutObjectRecordFuzzerFactory());
    auto* pList = pom.CreateTypedObject<CLayoutObjectList>("LayoutObjectList");
    if (!pList)
        return 0;
    // Form byte 0, then the input as the list's record.
    std::vector<BYTE> block(size + 1, 0);
    for (std::size_t i = 0; i < size; ++i)
        block[i + 1] = data[i];
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    if (in.IsValid() && in.LoadObject(pList) > 0) {
        CJOutStream out;
        out.SaveObject(pList);
    }
    pList->Delete();
    return 0;
}
