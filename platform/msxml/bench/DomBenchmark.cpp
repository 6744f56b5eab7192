// Loading and writing a stored map's size of document, and walking a long child list.
#include <msxml2.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

BSTR MakeBstr(const std::string& ascii)
{
    std::u16string wide(ascii.begin(), ascii.end());
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string StoredMap(int objects)
{
    std::string xml = "<Document>";
    for (int i = 0; i < objects; ++i) {
        xml += "<CNode OId=\"{00000000-0000-0000-0000-" + std::to_string(100000000000 + i)
               + "}\" Width=\"120\" Height=\"40\" Text=\"Topic " + std::to_string(i)
               + "\" Rect=\"AQAAAAIAAAAeAAAA/P///w==\"/>";
    }
    return xml + "</Document>";
}

void LoadAndWrite(benchmark::State& state)
{
    BSTR text = MakeBstr(StoredMap(static_cast<int>(state.range(0))));
    IXMLDOMDocument2* document = platform::CreateXmlDocument();
    for (auto _ : state) {
        VARIANT_BOOL ok = VARIANT_FALSE;
        document->loadXML(text, &ok);
        BSTR xml = nullptr;
        document->get_xml(&xml);
        benchmark::DoNotOptimize(xml);
        SysFreeString(xml);
    }
    document->Release();
    SysFreeString(text);
}
BENCHMARK(LoadAndWrite)->Arg(100)->Arg(10000);

void WalkChildList(benchmark::State& state)
{
    BSTR text = MakeBstr(StoredMap(static_cast<int>(state.range(0))));
    IXMLDOMDocument2* document = platform::CreateXmlDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    document->loadXML(text, &ok);
    IXMLDOMElement* root = nullptr;
    document->get_documentElement(&root);
    for (auto _ : state) {
        IXMLDOMNodeList* children = nullptr;
        root->get_childNodes(&children);
        long length = 0;
        for (long i = 0; children->get_length(&length), i < length; ++i) {
            IXMLDOMNode* child = nullptr;
            children->get_item(i, &child);
            child->Release();
        }
        children->Release();
    }
    root->Release();
    document->Release();
    SysFreeString(text);
}
BENCHMARK(WalkChildList)->Arg(10000);

} // namespace
