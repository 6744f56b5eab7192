#include "DocumentTestMap.h"

#include <NdBase/BaseView.h>
#include <NdBase/MapClasses.h>
#include <NdBase/NodeView.h>

#include <cstdlib>
#include <vector>

namespace documenttest {

namespace {

/// Stands in for the program's icon view, which the document node makes by name.
class CTestIconView : public CBaseView
{
};

} // namespace

void RegisterMapClasses(CFactory& factory)
{
    factory.RegisterFactoryClass<CTestDocumentNode>("CTestDocumentNode");
    factory.RegisterFactoryClass<CTestIconView>("CIconView");
    // The program's shapes, played by the plain node view.
    for (const char* pszShape :
         {"SubNodeMM", "MapStyle1RootNodeMM", "MapStyle2RootNodeMM", "CSubNode"})
        factory.RegisterFactoryClass<CNodeView>(pszShape);
    ::RegisterMapClasses(factory);
}

CTempFolder::CTempFolder()
{
    std::string pattern = ::testing::TempDir() + "NdBaseDocument-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* pszPath = ::mkdtemp(buffer.data());
    m_path = pszPath ? pszPath : pattern;
}

CTempFolder::~CTempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

} // namespace documenttest
