// The properties panel's reader of property descriptors, whose values come from map files: the
// input is a descriptor document of any shape, each child of its root made into a row.
#include "app/PropertyPageDlg.h"
#include "document/IDocumentApp.h"

#include <Inspector/DefObject.h>
#include <Inspector/InspectorCtrl1.h>

#include <comutil.h>
#include <msxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0x10000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    IXMLDOMDocument2* pDocument = platform::CreateXmlDocument();
    VARIANT_BOOL bLoaded = VARIANT_FALSE;
    pDocument->loadXML(_bstr_t(text.c_str()), &bLoaded);
    IXMLDOMElement* pRoot = nullptr;
    if (bLoaded == VARIANT_TRUE && SUCCEEDED(pDocument->get_documentElement(&pRoot)) && pRoot) {
        IXMLDOMNode* pChild = nullptr;
        pRoot->get_firstChild(&pChild);
        pRoot->Release();
        while (pChild) {
            CString tab;
            DefObject* pRow = CPropertyPageDlg::CreatePropertyItem(pChild, tab);
            // A numeric tab is a string id, as the panel reads it.
            if (const auto nTitle = static_cast<unsigned int>(std::strtoul(tab, nullptr, 10)))
                LoadDocumentString(nTitle);
            CInspectorCtrl1::DeleteObject(pRow);
            IXMLDOMNode* pNext = nullptr;
            pChild->get_nextSibling(&pNext);
            pChild->Release();
            pChild = pNext;
        }
    }
    pDocument->Release();
    return 0;
}
