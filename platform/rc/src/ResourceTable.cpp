#include "ResourceTable.h"

#include "ByteWriter.h"

namespace platform::rc {

std::vector<uint8_t> BuildTable(const std::vector<Resource>& resources)
{
    constexpr size_t kHeader = 12, kEntry = 20;
    ByteWriter w;
    w.Bytes(std::string("NDRS"));
    w.Dword(1);
    w.Dword(static_cast<uint32_t>(resources.size()));
    for (size_t i = 0; i < resources.size(); ++i)
        for (size_t k = 0; k < kEntry; ++k)
            w.Byte(0);
    auto idWord = [&](const ResourceId& id) -> uint32_t {
        if (id.isOrdinal)
            return id.ordinal;
        const size_t at = w.Size();
        w.Bytes(id.name);
        w.Byte(0);
        return 0x80000000u | static_cast<uint32_t>(at);
    };
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        const size_t entry = kHeader + i * kEntry;
        w.PatchDword(entry, idWord(r.type));
        w.PatchDword(entry + 4, idWord(r.name));
        w.PatchWord(entry + 8, r.language);
    }
    for (size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        const size_t entry = kHeader + i * kEntry;
        w.Align(8);
        w.PatchDword(entry + 12, static_cast<uint32_t>(w.Size()));
        w.PatchDword(entry + 16, static_cast<uint32_t>(r.data.size()));
        w.Bytes(r.data);
    }
    return std::move(w.Data());
}

std::string TableSource(const std::vector<uint8_t>& table, const std::string& scriptName)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(table.size() * 5 + 1024);
    out += "// Compiled by nodara-rc from " + scriptName + ". Do not edit.\n\n";
    out += "#include <cstddef>\n\n";
    out += "namespace platform {\n"
           "void RegisterResourceTable(const unsigned char* table, std::size_t size);\n"
           "void UnregisterResourceTable(const unsigned char* table);\n"
           "}\n\n";
    out += "namespace {\n\nalignas(16) const unsigned char kResources[] = {";
    for (size_t i = 0; i < table.size(); ++i) {
        out += i % 16 == 0 ? "\n    " : " ";
        out += "0x";
        out += hex[table[i] >> 4];
        out += hex[table[i] & 15];
        out += ',';
    }
    out += "\n};\n\n";
    out +=
        "// The table belongs to the module that holds it: the layer finds that module from the\n"
        "// table's address.\n"
        "struct ResourceRegistration\n{\n"
        "    ResourceRegistration() { platform::RegisterResourceTable(kResources, "
        "sizeof(kResources)); }\n"
        "    ~ResourceRegistration() { platform::UnregisterResourceTable(kResources); }\n"
        "} s_registration;\n\n} // namespace\n";
    return out;
}

} // namespace platform::rc
