// Makes the document class known to CoCreateInstance under its class ids and ProgIDs.
#include "XmlNode.h"
#include "XmlTree.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/xslt.h>

namespace {

HRESULT CreateDocumentInstance(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    platform::xml::XmlNode* document = platform::xml::XmlNode::NewDocument();
    if (!document)
        return E_OUTOFMEMORY;
    const HRESULT hr = document->QueryInterface(riid, ppv);
    document->Release();
    return hr;
}

int Register()
{
    xmlInitParser();
    xsltInit();
    platform::xml::SilenceLibxml();
    // A style sheet reads its input and writes text; files and the network are off limits.
    if (xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs()) {
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetDefaultSecurityPrefs(prefs);
    }
    platform::RegisterComClass(CLSID_DOMDocument40, "Msxml2.DOMDocument.4.0",
                               CreateDocumentInstance);
    platform::RegisterComClass(CLSID_FreeThreadedDOMDocument40,
                               "Msxml2.FreeThreadedDOMDocument.4.0", CreateDocumentInstance);
    // ProgIDs compare without regard to case, so this also answers "MSXML2.DOMDocument".
    platform::RegisterComClass(CLSID_DOMDocument, "Msxml2.DOMDocument", CreateDocumentInstance);
    platform::RegisterComClass(CLSID_XMLDOMDocument, "Microsoft.XMLDOM", CreateDocumentInstance);
    return 0;
}

} // namespace

namespace platform {

int RegisterXmlClasses()
{
    static const int registered = Register();
    return registered;
}

// Also when the library is loaded by name rather than through its header.
const int g_registeredOnLoad = RegisterXmlClasses();

IXMLDOMDocument2* CreateXmlDocument()
{
    RegisterXmlClasses();
    xml::XmlNode* document = xml::XmlNode::NewDocument();
    return document ? static_cast<IXMLDOMDocument2*>(document) : nullptr;
}

} // namespace platform
