// A damaged variable-list record: the list reads what it can and fails, nothing more.

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/VarList.h>
#include <Px8ImpExp/Variable.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

CPx8Factory& VarListFuzzerFactory()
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
    CPOM pom(&VarListFuzzerFactory());
    auto* pList = pom.CreateTypedObject<CVarList>("VarList", CPOM::CreateObjectId());
    // The block as a record's body: form byte 0 first.
    std::vector<BYTE> block(size + 1, 0);
    if (size)
        std::memcpy(block.data() + 1, data, size);
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    if (in.IsValid() && in.LoadObject(pList)) {
        // What was read writes itself again.
        CJOutStream out;
        out.SaveObject(pList);
        for (CPersistentListElement* p = pList->GetHead(); p; p = p->GetNextElement()) {
            VARIANT v;
            VariantInit(&v);
            if (auto* pVariable = dynamic_cast<CVariable*>(p))
                pVariable->GetVariant(&v);
            VariantClear(&v);
        }
    }
    pList->Delete();
    return 0;
}
