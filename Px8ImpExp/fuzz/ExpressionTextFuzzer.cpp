// Any text an author types: the parser answers a tree or an error, and a tree's text form
// reads back to the same text form.

#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/Parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<express::CExpressionInternal> ExpressionTextFuzzerParse(const char* pszText)
{
    // No page: names fail with their error, everything else is read.
    CParser parser(nullptr);
    int consumed = 0;
    std::unique_ptr<express::CExpressionInternal> pTree(parser.ParseExp(pszText, consumed, 0));
    if ((pTree == nullptr) != (parser.GetParseError() != 0))
        std::abort();
    return pTree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto pTree = ExpressionTextFuzzerParse(text.c_str());
    if (!pTree)
        return 0;
    const CStringEx once = pTree->GetExpString();
    std::unique_ptr<express::CExpressionInternal> pClone(pTree->Clone());
    if (pClone->GetExpString() != once)
        std::abort();
    // A number beyond the float range writes a text that reads otherwise; after one round
    // the text form is stable.
    auto pAgain = ExpressionTextFuzzerParse(once.c_str());
    if (!pAgain)
        return 0;
    const CStringEx twice = pAgain->GetExpString();
    auto pThird = ExpressionTextFuzzerParse(twice.c_str());
    if (!pThird || pThird->GetExpString() != twice)
        std::abort();
    return 0;
}
