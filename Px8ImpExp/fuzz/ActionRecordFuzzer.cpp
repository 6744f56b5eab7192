// Damaged event-list, action-list and expression records: each reads what it can and fails,
// nothing more. The first byte picks the record's kind.

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

CPx8Factory& ActionRecordFuzzerFactory()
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
    CPOM pom(&ActionRecordFuzzerFactory());
    const char* const kTypes[] = {"EventList", "ActionList", "Expression"};
    CPersistentObject* pObject = pom.CreateObject(kTypes[data[0] % 3], CPOM::CreateObjectId());
    auto* pRecord = dynamic_cast<CJPersist*>(pObject);
    if (!pRecord)
        return 0;
    // The rest as a record: form byte 0 first.
    std::vector<BYTE> block(size, 0);
    if (size > 1)
        std::memcpy(block.data() + 1, data + 1, size - 1);
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    if (in.IsValid() && in.LoadObject(pRecord)) {
        // What was read writes itself again, and an expression evaluates.
        CJOutStream out;
        out.SaveObject(pRecord);
        if (auto* pExpression = dynamic_cast<CExpression*>(pObject)) {
            if (express::CExpressionInternal* pTree = pExpression->GetInternalExpression())
                delete pTree->Evaluate(nullptr);
        }
    }
    pObject->Delete();
    return 0;
}
