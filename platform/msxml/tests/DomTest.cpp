/*
 * Exercises an XML DOM through its COM interfaces and compares exact text, saved bytes and result
 * codes. The helpers carry strings across the border: Bstr owns an argument made from UTF-8, Take
 * converts and frees a returned string, and Ref releases an interface pointer. The DomTest fixture
 * gives each test a new document, which Load fills and DocXml writes out. Files go into a folder
 * that Path creates on demand and TearDown removes. Expected texts of whole documents end in
 * "\r\n", because the writer puts that after each top-level node.
 */
#include <msxml2.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Test-side helpers: UTF-8 in and out of BSTRs (the text under test is ASCII or UTF-8).
std::u16string Wide(const std::string& utf8)
{
    // The input must be well-formed UTF-8, since the length of a sequence is taken from its lead
    // byte alone.
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The mask leaves the lead byte's payload bits. For the euro sign, E2 82 AC: extra is 2,
        // the mask 0x0F and c starts as 2; the next bytes make it 0x82 and then 0x20AC.
        if (extra)
            c = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        // Above the 16-bit range a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, which
        // splits into D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The reverse of Wide. The length is passed in, so a zero character inside the text does not end
// it.
std::string Narrow(const char16_t* text, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // A high surrogate is joined with the unit after it, and the extra step skips that unit.
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // The size of the code point sets the number of bytes: U+00E9 is below 0x800 and becomes
        // C3 A9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Owns a BSTR made from UTF-8.
class Bstr
{
public:
    // A temporary Bstr lives to the end of the full expression, which is long enough for an
    // argument of the call it is written in.
    explicit Bstr(const std::string& utf8)
    {
        const std::u16string wide = Wide(utf8);
        m_bstr = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    ~Bstr() { SysFreeString(m_bstr); }
    // Two copies would free the same string.
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    // Hands out the string without giving up ownership, so the receiver must not free it.
    operator BSTR() const { return m_bstr; }

private:
    BSTR m_bstr;
};

// Takes ownership: the caller must not touch the string afterwards. Null gives an empty result,
// and SysFreeString accepts null.
std::string Take(BSTR text)
{
    std::string out = text ? Narrow(text, SysStringLen(text)) : std::string();
    SysFreeString(text);
    return out;
}

// Releases a COM pointer at the end of the scope.
template <class T> class Ref
{
public:
    Ref() = default;
    // Adopts the caller's reference without AddRef, which suits a pointer fresh from a create
    // function.
    explicit Ref(T* p)
        : m_p(p)
    {}
    ~Ref()
    {
        if (m_p)
            m_p->Release();
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Gives the address of the held pointer, for out parameters. It does not release what is
    // already held, so a Ref that is to be filled again must be released and nulled first.
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// The VARIANT borrows the string. The Bstr behind it must be a named variable that outlives the
// VARIANT, and VariantClear must not be called on the result.
VARIANT Text(BSTR text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text;
    return v;
}

VARIANT Long(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

std::string XmlOf(IXMLDOMNode* node)
{
    BSTR xml = nullptr;
    // EXPECT instead of ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_EQ(node->get_xml(&xml), S_OK);
    return Take(xml);
}

std::string NameOf(IXMLDOMNode* node)
{
    BSTR name = nullptr;
    node->get_nodeName(&name);
    return Take(name);
}

// Reads by index and leaves the nextNode position alone, which FragmentsAndLiveChildLists relies
// on.
std::vector<std::string> Names(IXMLDOMNodeList* list)
{
    std::vector<std::string> names;
    long length = 0;
    list->get_length(&length);
    for (long i = 0; i < length; ++i) {
        // Declared inside the loop, so that each round starts with a null pointer and releases its
        // node.
        Ref<IXMLDOMNode> node;
        list->get_item(i, &node);
        names.push_back(NameOf(node.get()));
    }
    return names;
}

// gtest builds a new fixture object for each test and runs TearDown even after a failed ASSERT, so
// neither document nor files carry over.
class DomTest : public ::testing::Test
{
protected:
    void SetUp() override { m_doc = platform::CreateXmlDocument(); }
    void TearDown() override
    {
        // Null when creation failed in SetUp.
        if (m_doc)
            m_doc->Release();
        // Removing a folder that does not exist is no error, so tests that write nothing need no
        // special case.
        std::filesystem::remove_all(m_dir);
    }

    // Reports the success flag alone; tests that care about the HRESULT call loadXML themselves.
    // The flag starts as false, so a call that leaves it unset counts as a failure.
    bool Load(const std::string& xml)
    {
        VARIANT_BOOL ok = VARIANT_FALSE;
        m_doc->loadXML(Bstr(xml), &ok);
        return ok == VARIANT_TRUE;
    }

    std::string DocXml() { return XmlOf(m_doc); }

    // Creates the folder on first use; creating it again does nothing.
    std::string Path(const std::string& name)
    {
        std::filesystem::create_directories(m_dir);
        return m_dir + "/" + name;
    }

    IXMLDOMDocument2* m_doc = nullptr;
    // The process id keeps test programs that run at the same time out of each other's folder.
    std::string m_dir = ::testing::TempDir() + "msxmlTest" + std::to_string(::getpid());
};

// Builds the tree by DOM calls alone, with no parsing, so the result depends on creation, linking
// and writing.
TEST_F(DomTest, BuildsADocumentAndWritesItExactly)
{
    Ref<IXMLDOMProcessingInstruction> pi;
    // The XML declaration is created as a processing instruction named xml.
    ASSERT_EQ(m_doc->createProcessingInstruction(Bstr("xml"),
                                                 Bstr("version=\"1.0\" encoding=\"UTF-8\""), &pi),
              S_OK);
    ASSERT_EQ(m_doc->appendChild(pi.get(), nullptr), S_OK);
    Ref<IXMLDOMElement> root;
    ASSERT_EQ(m_doc->createElement(Bstr("Document"), &root), S_OK);
    ASSERT_EQ(m_doc->appendChild(root.get(), nullptr), S_OK);
    Ref<IXMLDOMElement> node;
    m_doc->createElement(Bstr("CNode"), &node);
    // Named, not temporary, because Text borrows the string.
    Bstr id("{00000000-0000-0000-0000-000000000001}");
    ASSERT_EQ(node->setAttribute(Bstr("OId"), Text(id)), S_OK);
    ASSERT_EQ(node->setAttribute(Bstr("Width"), Long(120)), S_OK);
    // Holds the characters that need escaping in an attribute; the text node further down has no
    // quotes, which would stay unescaped there.
    Bstr tricky("a<b>&\"c\"");
    node->setAttribute(Bstr("Text"), Text(tricky));
    root->appendChild(node.get(), nullptr);
    Ref<IXMLDOMText> text;
    m_doc->createTextNode(Bstr("x < y & z > w"), &text);
    root->appendChild(text.get(), nullptr);
    Ref<IXMLDOMElement> empty;
    m_doc->createElement(Bstr("Empty"), &empty);
    root->appendChild(empty.get(), nullptr);

    // The xml property drops the encoding from the declaration. Width was set as a number and
    // comes out as its decimal text.
    EXPECT_EQ(DocXml(), "<?xml version=\"1.0\"?>\r\n"
                        "<Document><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
                        "Width=\"120\" Text=\"a&lt;b&gt;&amp;&quot;c&quot;\"/>"
                        "x &lt; y &amp; z &gt; w<Empty/></Document>\r\n");
    // A single node is written without the line break that follows a document's top-level nodes.
    EXPECT_EQ(XmlOf(node.get()), "<CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
                                 "Width=\"120\" Text=\"a&lt;b&gt;&amp;&quot;c&quot;\"/>");
}

TEST_F(DomTest, SavedDocumentReloadsEqual)
{
    // Mixes two- and three-byte characters, a newline in text, white space characters in an
    // attribute, a comment and a processing instruction.
    ASSERT_TRUE(
        Load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"1\" b=\"\xC3\xA9\xE2\x82\xAC\">"
             "<c>line1\nline2</c><d x=\"tab\tnl\ncr\r\"/><!--note--><?app go?></r>"));
    // Taken after parsing, so whatever the first parse normalised is already in it, and a
    // difference can come only from saving and loading again.
    const std::string before = DocXml();
    const std::string path = Path("saved.xml");
    Bstr file(path);
    ASSERT_EQ(m_doc->save(Text(file)), S_OK);

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind with position 0 tests for a prefix. Unlike the xml property, the saved file keeps its
    // encoding.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r", 0), 0u) << bytes;

    // A second document, so that nothing left in the first can hide a loss in the file.
    Ref<IXMLDOMDocument2> other(platform::CreateXmlDocument());
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(other->load(Text(file), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(XmlOf(other.get()), before);
}

TEST_F(DomTest, WhiteSpaceOnlyTextIsDroppedUnlessPreserved)
{
    const std::string xml = "<a>\n  <b> x </b>\n  <c>  </c>\n</a>";
    ASSERT_TRUE(Load(xml));
    // Nodes made up of white space alone vanish, which turns c into an empty element, while " x "
    // keeps its blanks.
    EXPECT_EQ(DocXml(), "<a><b> x </b><c/></a>\r\n");

    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    BSTR text = nullptr;
    root->get_text(&text);
    EXPECT_EQ(Take(text), "x"); // trimmed around, as without preserved white space
    Ref<IXMLDOMNode> b;
    root->get_firstChild(&b);
    Ref<IXMLDOMNode> inner;
    b->get_firstChild(&inner);
    inner->get_text(&text);
    EXPECT_EQ(Take(text), " x "); // a text node itself keeps it

    // The setting takes effect while parsing, so it is changed before the text is loaded again.
    m_doc->put_preserveWhiteSpace(VARIANT_TRUE);
    ASSERT_TRUE(Load(xml));
    EXPECT_EQ(DocXml(), xml + "\r\n");
    Ref<IXMLDOMElement> preserved;
    m_doc->get_documentElement(&preserved);
    preserved->get_text(&text);
    // The pieces in order are "\n  ", " x ", "\n  ", "  " from c, and "\n"; with white space
    // preserved, the ends are not trimmed.
    EXPECT_EQ(Take(text), "\n   x \n    \n");

    // With the property off, xml:space="preserve" in the document itself still keeps the blanks.
    m_doc->put_preserveWhiteSpace(VARIANT_FALSE);
    ASSERT_TRUE(Load("<a xml:space=\"preserve\"> <b/> </a>"));
    EXPECT_EQ(DocXml(), "<a xml:space=\"preserve\"> <b/> </a>\r\n");
}

// Uses the byte values 0 to 255, so that a sign, zero or padding mistake in either direction shows
// up.
TEST_F(DomTest, Base64TypedValueRoundTripsEveryByte)
{
    ASSERT_TRUE(Load("<r/>"));
    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    Ref<IXMLDOMNode> attribute;
    VARIANT type = Long(NODE_ATTRIBUTE);
    ASSERT_EQ(m_doc->createNode(type, Bstr("Data"), Bstr(""), &attribute), S_OK);
    ASSERT_EQ(attribute->put_dataType(Bstr("bin.base64")), S_OK);

    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 256);
    unsigned char* data = nullptr;
    SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data));
    for (int i = 0; i < 256; ++i)
        data[i] = static_cast<unsigned char>(i);
    // The lock has to be given back before VariantClear, because a locked array cannot be
    // destroyed.
    SafeArrayUnaccessData(bytes);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = bytes;
    ASSERT_EQ(attribute->put_nodeTypedValue(value), S_OK);
    // Destroys the array as well. The attribute must hold its own copy by now, since its text is
    // read further down.
    VariantClear(&value);
    Ref<IXMLDOMNamedNodeMap> attributes;
    root->get_attributes(&attributes);
    ASSERT_EQ(attributes->setNamedItem(attribute.get(), nullptr), S_OK);

    BSTR text = nullptr;
    attribute->get_text(&text);
    const std::string base64 = Take(text);
    // The first line is 76 characters long, so its line break has index 76.
    EXPECT_EQ(base64.find('\n'), 76u);
    // 256 bytes make 86 groups of three, the last one padded, and so 344 characters. They fill
    // four lines of 76 and one of 40, with four breaks between and none at the end.
    EXPECT_EQ(base64.size(), 344u + 4u); // 344 characters in lines of 76

    // Read back through a reloaded document, as a stored map is.
    ASSERT_TRUE(Load(DocXml()));
    // The writer turns the line breaks of the value into &#10;, so attribute normalisation does
    // not change them to blanks on reload.
    Ref<IXMLDOMNode> loaded;
    ASSERT_EQ(m_doc->selectSingleNode(Bstr("/r/@Data"), &loaded), S_OK);
    // The type is set again, because an attribute cannot carry a dt:dt attribute of its own as an
    // element does.
    loaded->put_dataType(Bstr("bin.base64"));
    VARIANT typed;
    ASSERT_EQ(loaded->get_nodeTypedValue(&typed), S_OK);
    // Fatal, because parray may be read only if the VARIANT really holds a byte array.
    ASSERT_EQ(typed.vt, VT_ARRAY | VT_UI1);
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(typed.parray, 1, &lower);
    SafeArrayGetUBound(typed.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    // The upper bound is inclusive, so 255 means 256 elements. It is fatal too, as the loop reads
    // that many.
    ASSERT_EQ(upper, 255);
    SafeArrayAccessData(typed.parray, reinterpret_cast<void**>(&data));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(data[i], i);
    SafeArrayUnaccessData(typed.parray);
    VariantClear(&typed);
}

TEST_F(DomTest, TypedElementsCarryTheirDataTypeAttribute)
{
    ASSERT_TRUE(Load("<r/>"));
    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    // On an element the type is stored in the tree as a dt:dt attribute, together with the
    // declaration of its namespace.
    ASSERT_EQ(root->put_dataType(Bstr("bin.base64")), S_OK);
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 5);
    unsigned char* data = nullptr;
    SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data));
    std::memcpy(data, "Hello", 5);
    SafeArrayUnaccessData(bytes);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_UI1;
    value.parray = bytes;
    ASSERT_EQ(root->put_nodeTypedValue(value), S_OK);
    VariantClear(&value);
    // Five bytes give eight Base64 characters, the last of them padding.
    EXPECT_EQ(DocXml(), "<r xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                        "dt:dt=\"bin.base64\">SGVsbG8=</r>\r\n");

    VARIANT type;
    ASSERT_EQ(root->get_dataType(&type), S_OK);
    EXPECT_EQ(Take(type.bstrVal), "bin.base64");

    // The dollar sign is outside the Base64 alphabet and g is no hexadecimal digit. Setting such
    // text is possible; reading it as a typed value must fail.
    const std::pair<const char*, const char*> bad[] = {{"bin.base64", "SGV$"}, {"bin.hex", "0g"}};
    for (const auto& [dataType, text] : bad) {
        SCOPED_TRACE(dataType);
        root->put_dataType(Bstr(dataType));
        root->put_text(Bstr(text));
        VARIANT typed;
        EXPECT_TRUE(FAILED(root->get_nodeTypedValue(&typed)));
    }
    root->put_dataType(Bstr("i4"));
    root->put_text(Bstr("-42"));
    VARIANT number;
    ASSERT_EQ(root->get_nodeTypedValue(&number), S_OK);
    EXPECT_EQ(number.vt, VT_I4);
    EXPECT_EQ(number.lVal, -42);
    // An unknown type name is refused when it is set, not when the value is read.
    EXPECT_EQ(root->put_dataType(Bstr("no.such.type")), E_FAIL);
}

TEST_F(DomTest, ElementsByTagNameAndXPathComeInDocumentOrder)
{
    // The n values follow document order, so the joined numbers show both which nodes were found
    // and in what order.
    ASSERT_TRUE(Load("<r><a n=\"1\"><b n=\"2\"/><a n=\"3\"/></a><b n=\"4\"><a n=\"5\"/></b></r>"));
    // Walks the list until nextNode stops returning S_OK and strings the n attributes together.
    auto numbers = [](IXMLDOMNodeList* list) {
        std::string out;
        Ref<IXMLDOMNode> node;
        while (list->nextNode(&node) == S_OK) {
            Ref<IXMLDOMElement> element;
            // Lists hand out plain nodes; getAttribute belongs to the element interface, so that
            // has to be asked for.
            node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
            VARIANT n;
            element->getAttribute(Bstr("n"), &n);
            out += Take(n.bstrVal);
            // Ref does not release on refill. The node is released by hand and then nulled, or the
            // destructor would release it a second time.
            node.get()->Release();
            *&node = nullptr;
        }
        return out;
    };
    Ref<IXMLDOMNodeList> byTag;
    ASSERT_EQ(m_doc->getElementsByTagName(Bstr("a"), &byTag), S_OK);
    EXPECT_EQ(numbers(byTag.get()), "135");
    Ref<IXMLDOMNodeList> all;
    m_doc->getElementsByTagName(Bstr("*"), &all);
    long length = 0;
    all->get_length(&length);
    // The star matches the root as well: r and the five numbered elements.
    EXPECT_EQ(length, 6);
    Ref<IXMLDOMNodeList> selected;
    ASSERT_EQ(m_doc->selectNodes(Bstr("//*[@n > 1]"), &selected), S_OK);
    // The root has no n attribute, so the comparison is false for it.
    EXPECT_EQ(numbers(selected.get()), "2345");

    Ref<IXMLDOMNode> none;
    // Finding nothing is S_FALSE with a null node, unlike the malformed expression below, which is
    // an error.
    EXPECT_EQ(m_doc->selectSingleNode(Bstr("/r/zzz"), &none), S_FALSE);
    EXPECT_EQ(none.get(), nullptr);
    Ref<IXMLDOMNodeList> broken;
    EXPECT_TRUE(FAILED(m_doc->selectNodes(Bstr("//*[@n >"), &broken)));
}

// Malformed text is reported through S_FALSE, the flag and the parse error object, not through a
// failing HRESULT.
TEST_F(DomTest, ParseErrorsTellLineAndPosition)
{
    EXPECT_FALSE(Load("<a>\n  <b></c>\n</a>"));
    // Starts as true, so that the check below shows the call really set it to false.
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(m_doc->loadXML(Bstr("<a>\n  <b></c>\n</a>"), &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    Ref<IXMLDOMParseError> error;
    ASSERT_EQ(m_doc->get_parseError(&error), S_OK);
    long code = 0, line = 0, position = 0;
    error->get_errorCode(&code);
    error->get_line(&line);
    error->get_linepos(&position);
    BSTR source = nullptr, reason = nullptr;
    error->get_srcText(&source);
    error->get_reason(&reason);
    EXPECT_NE(code, 0);
    EXPECT_EQ(line, 2);
    EXPECT_GT(position, 0);
    // The source text is the whole line with its indentation, without the line break.
    EXPECT_EQ(Take(source), "  <b></c>");
    EXPECT_FALSE(Take(reason).empty());
    Ref<IXMLDOMElement> root;
    EXPECT_EQ(m_doc->get_documentElement(&root), S_FALSE); // a failed load leaves it empty

    for (const char* bad : {"", "   ", "<", "<a", "<a></b>", "text", "<a/><b/>", "<a x='1' x='2'/>",
                            "<?xml version=\"1.0\"?>", "<a>&undeclared;</a>"}) {
        // Names the input in the failure message, since the checks are the same for each case.
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Load(bad));
        // The code has to be set for each kind of mistake: unfinished tags, text outside the root,
        // two roots, a repeated attribute, a declaration alone or an undeclared entity.
        Ref<IXMLDOMParseError> e;
        m_doc->get_parseError(&e);
        long c = 0;
        e->get_errorCode(&c);
        EXPECT_NE(c, 0);
    }
    // External entities are never read.
    ASSERT_TRUE(Load("<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>"));
    // The document loads in spite of the external entity, and the reference to it contributes no
    // text.
    Ref<IXMLDOMElement> a;
    m_doc->get_documentElement(&a);
    BSTR text = nullptr;
    a->get_text(&text);
    EXPECT_EQ(Take(text), "");

    EXPECT_TRUE(Load("<ok/>"));
    Ref<IXMLDOMParseError> cleared;
    m_doc->get_parseError(&cleared);
    // Starts as a nonzero value, so that the zero must come from the call. A successful load wipes
    // the earlier error.
    long c = -1;
    cleared->get_errorCode(&c);
    EXPECT_EQ(c, 0);
}

TEST_F(DomTest, TransformsWithAStyleSheet)
{
    // One keep is empty and one filled, so the sheet's rule for empty attributes has a case for
    // each outcome.
    ASSERT_TRUE(Load("<list><item name=\"b\" keep=\"\"/><item name=\"a\" keep=\"yes\"/></list>"));
    Ref<IXMLDOMDocument2> sheet(platform::CreateXmlDocument());
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Copies the source with two exceptions: empty attributes are dropped by the test in the @*
    // template, and the name of an item by the empty template, whose more specific pattern has the
    // higher priority.
    sheet->loadXML(
        Bstr("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
             "<xsl:stylesheet version=\"1.0\" "
             "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
             "<xsl:template match=\"/ | node()\"><xsl:copy>"
             "<xsl:apply-templates select=\"@*\"/><xsl:apply-templates select=\"node()\"/>"
             "</xsl:copy></xsl:template>"
             "<xsl:template match=\"@*\"><xsl:if test=\".!=''\"><xsl:copy/></xsl:if>"
             "</xsl:template>"
             "<xsl:template match=\"item/@name\"/>\n"
             "</xsl:stylesheet>"),
        &ok);
    ASSERT_EQ(ok, VARIANT_TRUE);
    BSTR output = nullptr;
    ASSERT_EQ(m_doc->transformNode(sheet.get(), &output), S_OK);
    // The result is a UTF-16 string, and its declaration says so whatever encoding the sheet
    // itself names.
    EXPECT_EQ(Take(output), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
                            "<list><item/><item keep=\"yes\"/></list>\r\n");

    Ref<IXMLDOMDocument2> text(platform::CreateXmlDocument());
    text->loadXML(Bstr("<xsl:stylesheet version=\"1.0\" "
                       "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:output method=\"text\"/><xsl:template match=\"item\">"
                       "<xsl:value-of select=\"@name\"/>;</xsl:template></xsl:stylesheet>"),
                  &ok);
    ASSERT_EQ(m_doc->transformNode(text.get(), &output), S_OK);
    // With the text method there is neither a declaration nor a closing line break.
    EXPECT_EQ(Take(output), "b;a;");

    // Well-formed XML that is no style sheet loads, but the transformation must fail.
    Ref<IXMLDOMDocument2> notXslt(platform::CreateXmlDocument());
    notXslt->loadXML(Bstr("<a/>"), &ok);
    EXPECT_TRUE(FAILED(m_doc->transformNode(notXslt.get(), &output)));
}

// The variable holds a result tree fragment, which XSLT 1.0 cannot walk until node-set turns it
// into nodes.
TEST_F(DomTest, ASheetWalksAFragmentThroughNodeSet)
{
    ASSERT_TRUE(Load("<list><item>b</item><item>a</item></list>"));
    Ref<IXMLDOMDocument2> sheet(platform::CreateXmlDocument());
    VARIANT_BOOL ok = VARIANT_FALSE;
    // key() searches the document that holds the context node. The for-each over the node set
    // makes that the fragment, so the rows are found there and not in the source.
    sheet->loadXML(Bstr("<xsl:stylesheet version=\"1.0\" "
                        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                        "xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\">"
                        "<xsl:output method=\"text\"/>"
                        "<xsl:key name=\"row\" match=\"row\" use=\"@name\"/>"
                        "<xsl:variable name=\"rows\"><xsl:for-each select=\"list/item\">"
                        "<row name=\"{.}\" at=\"{position()}\"/></xsl:for-each></xsl:variable>"
                        "<xsl:template match=\"/\">"
                        "<xsl:for-each select=\"msxsl:node-set($rows)\">"
                        "<xsl:value-of select=\"count(row)\"/>;"
                        "<xsl:value-of select=\"key('row', 'a')/@at\"/>"
                        "</xsl:for-each></xsl:template></xsl:stylesheet>"),
                   &ok);
    ASSERT_EQ(ok, VARIANT_TRUE);
    BSTR output = nullptr;
    ASSERT_EQ(m_doc->transformNode(sheet.get(), &output), S_OK);
    // There are two rows, and the item a was the second, so its row has at="2".
    EXPECT_EQ(Take(output), "2;2");
}

TEST_F(DomTest, LoadsAnUndeclaredWindows1252File)
{
    const std::string path = Path("latin.xml");
    // These bytes are not valid UTF-8. The 0x80 tells the code pages apart: it is the euro sign in
    // Windows-1252 but a control character in ISO-8859-1. The temporary stream closes the file at
    // the end of the statement, before it is loaded.
    std::ofstream(path, std::ios::binary) << "<r a=\"caf\xE9\">na\xEFve \x80</r>";
    Bstr file(path);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(m_doc->load(Text(file), &ok), S_OK);
    // The same characters in UTF-8; the euro sign takes three bytes.
    EXPECT_EQ(DocXml(), "<r a=\"caf\xC3\xA9\">na\xC3\xAFve \xE2\x82\xAC</r>\r\n");

    // A declared encoding is used as declared; UTF-16 without a byte-order mark is read too.
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>";
    ASSERT_EQ(m_doc->load(Text(file), &ok), S_OK);
    EXPECT_EQ(DocXml(), "<?xml version=\"1.0\"?>\r\n<r>\xC3\xA9</r>\r\n");
    const char16_t wide[] = u"<r>\u00E9\u20AC</r>";
    // Leaves out the terminating zero unit. The text is written in the machine's own byte order,
    // with neither a mark nor a declaration.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(wide), sizeof wide - sizeof wide[0]);
    ASSERT_EQ(m_doc->load(Text(file), &ok), S_OK);
    EXPECT_EQ(DocXml(), "<r>\xC3\xA9\xE2\x82\xAC</r>\r\n");

    Bstr missing(Path("missing.xml"));
    // A missing file counts as a failed load, not as a failing call.
    EXPECT_EQ(m_doc->load(Text(missing), &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
}

TEST_F(DomTest, SaveWritesTheDeclaredEncodingAtomically)
{
    // loadXML gets a string that is already decoded, so the declared encoding does not affect how
    // these characters are read; it matters when saving.
    ASSERT_TRUE(Load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA9\xE2\x82\xAC</r>"));
    const std::string path = Path("latin.xml");
    // An older file is in place, so saving has to replace it.
    std::ofstream(path) << "old";
    Bstr file(path);
    ASSERT_EQ(m_doc->save(Text(file)), S_OK);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ISO-8859-1 has the e with acute as the byte E9 but no euro sign, which becomes a reference
    // to its code point, 0x20AC or 8364.
    EXPECT_EQ(bytes, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r>\xE9&#8364;</r>\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1); // no temporary copy left behind

    // UTF-16 goes out with its byte-order mark and comes back equal.
    ASSERT_TRUE(Load(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\xE2\x82\xAC\">\xF0\x9F\x98\x80</r>"));
    // The last character lies beyond 16 bits, so the file must carry a surrogate pair.
    const std::string before = DocXml();
    ASSERT_EQ(m_doc->save(Text(file)), S_OK);
    std::ifstream wide(path, std::ios::binary);
    const std::string utf16((std::istreambuf_iterator<char>(wide)),
                            std::istreambuf_iterator<char>());
    // The mark FF FE, then the less-than sign in little-endian order. The length is given because
    // the literal contains a zero byte.
    EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(m_doc->load(Text(file), &ok), S_OK);
    EXPECT_EQ(DocXml(), before);

    // Saving into a folder that does not exist is an error; the folder is not created.
    Bstr unwritable("/nonexistent-folder/x.xml");
    EXPECT_TRUE(FAILED(m_doc->save(Text(unwritable))));
}

TEST_F(DomTest, SaveNamesUtf8WhereTheDeclarationNamesNoEncoding)
{
    // The xml property drops the encoding, so a document taken through it and loaded again
    // still has to say in its file what it is written in.
    const std::pair<const char*, const char*> cases[] = {
        {"<?xml version=\"1.0\"?><r>\xC3\xA9</r>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\xC3\xA9</r>\r\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\"?><r/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<r/>\r\n"},
        {"<r/>", "<r/>\r\n"}, // no declaration is added where there was none
    };
    const std::string path = Path("named.xml");
    Bstr file(path);
    // The same file is written again for each case, so what an earlier case left behind must be
    // replaced in full.
    for (const auto& [text, saved] : cases) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Load(text));
        ASSERT_EQ(m_doc->save(Text(file)), S_OK);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            saved);
    }

    // A declaration made by the program keeps its encoding through xml, loadXML and save.
    Ref<IXMLDOMProcessingInstruction> pi;
    // A separate document, since the one under test is meant to receive its text.
    Ref<IXMLDOMDocument2> built(platform::CreateXmlDocument());
    ASSERT_EQ(built->createProcessingInstruction(Bstr("xml"),
                                                 Bstr("version=\"1.0\" encoding=\"UTF-8\""), &pi),
              S_OK);
    built->appendChild(pi.get(), nullptr);
    Ref<IXMLDOMElement> root;
    built->createElement(Bstr("m"), &root);
    built->appendChild(root.get(), nullptr);
    BSTR xml = nullptr;
    // The text taken here names no encoding any more. The UTF-8 in the saved file comes from save
    // filling it in.
    ASSERT_EQ(built->get_xml(&xml), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(m_doc->loadXML(xml, &ok), S_OK);
    // loadXML does not take over the string, so it is freed here.
    SysFreeString(xml);
    ASSERT_EQ(m_doc->save(Text(file)), S_OK);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<m/>\r\n");
}

TEST_F(DomTest, NodesKeepTheirDocumentAlive)
{
    Ref<IXMLDOMElement> root;
    {
        // A raw pointer, so that it can be released while root is held; from then on the element
        // alone keeps the document going.
        IXMLDOMDocument2* doc = platform::CreateXmlDocument();
        VARIANT_BOOL ok;
        doc->loadXML(Bstr("<r><c/></r>"), &ok);
        doc->get_documentElement(&root);
        doc->Release();
    }
    Ref<IXMLDOMNode> child;
    ASSERT_EQ(root->get_firstChild(&child), S_OK);
    EXPECT_EQ(NameOf(child.get()), "c");
    Ref<IXMLDOMDocument> owner;
    // The document can be reached again from a node after its creator has let it go.
    ASSERT_EQ(root->get_ownerDocument(&owner), S_OK);
    EXPECT_EQ(XmlOf(owner.get()), "<r><c/></r>\r\n");

    // A node held across a reload stays usable, detached from the new tree, and nodes move
    // between the two trees as copies.
    VARIANT_BOOL ok;
    // Loads into the document while root and child still point into its old tree.
    owner->loadXML(Bstr("<other><n/></other>"), &ok);
    EXPECT_EQ(XmlOf(root.get()), "<r><c/></r>");
    Ref<IXMLDOMElement> fresh;
    owner->createElement(Bstr("fresh"), &fresh);
    // The fresh element belongs to the new tree and root to the old one, so a copy is linked in.
    EXPECT_EQ(root->appendChild(fresh.get(), nullptr), S_OK);
    Ref<IXMLDOMElement> other;
    owner->get_documentElement(&other);
    EXPECT_EQ(other->appendChild(child.get(), nullptr), S_OK);
    // The old tree still has its c, which shows that the append to the new tree did not move it.
    EXPECT_EQ(XmlOf(root.get()), "<r><c/><fresh/></r>");
    EXPECT_EQ(XmlOf(owner.get()), "<other><n/><c/></other>\r\n");

    // The same node gives the same object.
    Ref<IXMLDOMNode> again;
    root->get_firstChild(&again);
    // Callers may compare pointers to tell whether two nodes are the same.
    EXPECT_EQ(again.get(), child.get());
}

TEST_F(DomTest, TreeEditsAndTheirRefusals)
{
    ASSERT_TRUE(Load("<r><a/><b/><c/></r>"));
    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    Ref<IXMLDOMNode> a, b, c;
    root->get_firstChild(&a);
    a->get_nextSibling(&b);
    root->get_lastChild(&c);

    // The node to insert before travels in a VARIANT, which borrows the pointer here and therefore
    // must not be cleared.
    VARIANT before;
    VariantInit(&before);
    before.vt = VT_UNKNOWN;
    before.punkVal = a.get();
    // Inserting a node that already has a parent moves it: c goes from the last place to the first
    // and does not appear twice.
    ASSERT_EQ(root->insertBefore(c.get(), before, nullptr), S_OK);
    EXPECT_EQ(XmlOf(root.get()), "<r><c/><a/><b/></r>");
    Ref<IXMLDOMNode> removed;
    ASSERT_EQ(root->removeChild(a.get(), &removed), S_OK);
    EXPECT_EQ(removed.get(), a.get());
    Ref<IXMLDOMNode> replaced;
    // The tree is <r><c/><b/></r> at this point, and the removed a takes the place of b.
    ASSERT_EQ(root->replaceChild(a.get(), b.get(), &replaced), S_OK);
    EXPECT_EQ(XmlOf(root.get()), "<r><c/><a/></r>");
    Ref<IXMLDOMNode> parent;
    // A node that was replaced stays usable but has no parent, which is answered with S_FALSE.
    EXPECT_EQ(b->get_parentNode(&parent), S_FALSE);

    // Adjacent text nodes stay separate nodes, so a held one is never merged away.
    Ref<IXMLDOMText> t1, t2;
    m_doc->createTextNode(Bstr("x"), &t1);
    m_doc->createTextNode(Bstr("y"), &t2);
    // Two neighbouring text nodes are appended on purpose; their count must stay two while the
    // text reads as one.
    c->appendChild(t1.get(), nullptr);
    c->appendChild(t2.get(), nullptr);
    Ref<IXMLDOMNodeList> children;
    c->get_childNodes(&children);
    long length = 0;
    children->get_length(&length);
    EXPECT_EQ(length, 2);
    BSTR text = nullptr;
    c->get_text(&text);
    EXPECT_EQ(Take(text), "xy");

    EXPECT_TRUE(FAILED(a->appendChild(root.get(), nullptr))); // its own ancestor
    // A node cannot become its own child either, which would close the tree into a loop.
    EXPECT_TRUE(FAILED(root->appendChild(root.get(), nullptr)));
    Ref<IXMLDOMElement> second;
    m_doc->createElement(Bstr("second"), &second);
    EXPECT_TRUE(FAILED(m_doc->appendChild(second.get(), nullptr))); // one root only
    EXPECT_TRUE(FAILED(root->removeChild(second.get(), nullptr)));  // not a child
    EXPECT_TRUE(FAILED(root->appendChild(nullptr, nullptr)));

    // Nodes of another document come in as copies.
    Ref<IXMLDOMDocument2> other(platform::CreateXmlDocument());
    VARIANT_BOOL ok;
    other->loadXML(Bstr("<x y=\"1\"><z/></x>"), &ok);
    Ref<IXMLDOMElement> foreign;
    other->get_documentElement(&foreign);
    Ref<IXMLDOMNode> copy;
    ASSERT_EQ(root->appendChild(foreign.get(), &copy), S_OK);
    // The cast brings both pointers to the same interface type, so that the comparison is one of
    // node objects.
    EXPECT_NE(copy.get(), static_cast<IXMLDOMNode*>(foreign.get()));
    EXPECT_EQ(XmlOf(root.get()), "<r><c>xy</c><a/><x y=\"1\"><z/></x></r>");
    // Copying leaves the source document as it was.
    EXPECT_EQ(XmlOf(other.get()), "<x y=\"1\"><z/></x>\r\n");

    // A failed replacement of the root keeps the root.
    Ref<IXMLDOMText> notARoot;
    m_doc->createTextNode(Bstr("t"), &notARoot);
    // Text is not allowed at the top level, so the call must fail, and the old root must still be
    // in place afterwards.
    EXPECT_TRUE(FAILED(m_doc->replaceChild(notARoot.get(), root.get(), nullptr)));
    Ref<IXMLDOMElement> stillRoot;
    m_doc->get_documentElement(&stillRoot);
    EXPECT_EQ(stillRoot.get(), root.get());

    Ref<IXMLDOMNode> clone;
    ASSERT_EQ(root->cloneNode(VARIANT_TRUE, &clone), S_OK);
    // A deep clone writes the same text but is a different object.
    EXPECT_EQ(XmlOf(clone.get()), XmlOf(root.get()));
    EXPECT_NE(clone.get(), static_cast<IXMLDOMNode*>(root.get()));
}

// Attributes are written in the order in which they were set or read, so expected texts can be
// compared literally.
TEST_F(DomTest, AttributesKeepTheirOrderAndAnswerAbsence)
{
    ASSERT_TRUE(Load("<r z=\"1\" a=\"2\" m=\"3\"/>"));
    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    Bstr four("4");
    root->setAttribute(Bstr("a"), Text(four)); // replaced in its place
    root->setAttribute(Bstr("b"), Text(four));
    EXPECT_EQ(XmlOf(root.get()), "<r z=\"1\" a=\"4\" m=\"3\" b=\"4\"/>");

    VARIANT value;
    // A missing attribute gives S_FALSE and a null VARIANT, which callers can tell from an
    // attribute with empty text.
    EXPECT_EQ(root->getAttribute(Bstr("missing"), &value), S_FALSE);
    EXPECT_EQ(value.vt, VT_NULL);

    Ref<IXMLDOMNamedNodeMap> attributes;
    root->get_attributes(&attributes);
    long length = 0;
    attributes->get_length(&length);
    EXPECT_EQ(length, 4);
    Ref<IXMLDOMNode> m;
    ASSERT_EQ(attributes->getNamedItem(Bstr("m"), &m), S_OK);
    Ref<IXMLDOMNode> removed;
    ASSERT_EQ(attributes->removeNamedItem(Bstr("m"), &removed), S_OK);
    // Removal hands back the same object that getNamedItem gave, not a copy.
    EXPECT_EQ(removed.get(), m.get());
    EXPECT_EQ(root->removeAttribute(Bstr("nothing")), S_FALSE);
    Ref<IXMLDOMNode> none;
    EXPECT_EQ(attributes->getNamedItem(Bstr("m"), &none), S_FALSE);

    VARIANT truth;
    VariantInit(&truth);
    truth.vt = VT_BOOL;
    truth.boolVal = VARIANT_FALSE;
    root->setAttribute(Bstr("f"), truth);
    truth.boolVal = VARIANT_TRUE;
    root->setAttribute(Bstr("t"), truth);
    // A boolean is stored as its number, and VARIANT_TRUE is -1.
    EXPECT_EQ(XmlOf(root.get()), "<r z=\"1\" a=\"4\" b=\"4\" f=\"0\" t=\"-1\"/>");
}

TEST_F(DomTest, NamespacedNodesDeclareTheirNamespaces)
{
    const std::string map = "http://example.org/map";
    const std::string xsi = "http://www.w3.org/2001/XMLSchema-instance";
    Ref<IXMLDOMNode> root;
    // The prefix comes from the qualified name and the URI from the last argument; no declaration
    // is set by hand.
    ASSERT_EQ(m_doc->createNode(Long(NODE_ELEMENT), Bstr("tvnd:Map"), Bstr(map), &root), S_OK);
    m_doc->appendChild(root.get(), nullptr);
    Ref<IXMLDOMNode> child;
    m_doc->createNode(Long(NODE_ELEMENT), Bstr("tvnd:Topic"), Bstr(map), &child);
    root->appendChild(child.get(), nullptr);
    Ref<IXMLDOMNode> location;
    m_doc->createNode(Long(NODE_ATTRIBUTE), Bstr("xsi:schemaLocation"), Bstr(xsi), &location);
    location->put_text(Bstr(map));
    Ref<IXMLDOMNamedNodeMap> attributes;
    root->get_attributes(&attributes);
    ASSERT_EQ(attributes->setNamedItem(location.get(), nullptr), S_OK);

    // Both declarations stand on the root, ahead of its attribute, and Topic does not repeat the
    // one it inherits.
    EXPECT_EQ(DocXml(), "<tvnd:Map xmlns:tvnd=\"" + map + "\" xmlns:xsi=\"" + xsi
                            + "\" xsi:schemaLocation=\"" + map + "\"><tvnd:Topic/></tvnd:Map>\r\n");
    BSTR text = nullptr;
    child->get_baseName(&text);
    EXPECT_EQ(Take(text), "Topic");
    child->get_namespaceURI(&text);
    EXPECT_EQ(Take(text), map);
    // Written alone, Topic has no ancestor in the output to lean on and must declare the prefix
    // itself.
    EXPECT_EQ(XmlOf(child.get()), "<tvnd:Topic xmlns:tvnd=\"" + map + "\"/>");

    // The query uses the prefix m where the document uses tvnd: XPath compares the URIs, not the
    // prefixes.
    Bstr namespaces("xmlns:m='" + map + "'");
    m_doc->setProperty(Bstr("SelectionNamespaces"), Text(namespaces));
    Ref<IXMLDOMNode> found;
    ASSERT_EQ(m_doc->selectSingleNode(Bstr("/m:Map/m:Topic"), &found), S_OK);
    EXPECT_EQ(found.get(), child.get());
}

// The names with and without a version must both lead to a class that can be created.
TEST_F(DomTest, CreatedThroughComByProgId)
{
    const char* const progIds[] = {"Msxml2.DOMDocument.4.0", "MSXML2.DOMDocument",
                                   "Microsoft.XMLDOM"};
    for (const char* progId : progIds) {
        SCOPED_TRACE(progId);
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(Bstr(progId), &clsid), S_OK);
        Ref<IXMLDOMDocument> doc;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                                   reinterpret_cast<void**>(&doc)),
                  S_OK);
        Ref<IXMLDOMDocument2> doc2;
        // The newer document interface must be there as well, while a document must refuse to pass
        // for an element.
        EXPECT_EQ(doc->QueryInterface(IID_IXMLDOMDocument2, reinterpret_cast<void**>(&doc2)), S_OK);
        Ref<IXMLDOMElement> notAnElement;
        EXPECT_EQ(doc->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&notAnElement)),
                  E_NOINTERFACE);
    }
}

// The declaration that the nodes need must appear once on the root, not again on the child, after
// a clone and after either kind of transformation.
TEST_F(DomTest, CopiesAndTransformsKeepNamespacesDeclaredOnce)
{
    const std::string map = "http://example.org/map";
    Ref<IXMLDOMNode> root;
    m_doc->createNode(Long(NODE_ELEMENT), Bstr("m:Map"), Bstr(map), &root);
    m_doc->appendChild(root.get(), nullptr);
    Ref<IXMLDOMNode> child;
    m_doc->createNode(Long(NODE_ELEMENT), Bstr("m:Topic"), Bstr(map), &child);
    root->appendChild(child.get(), nullptr);
    const std::string expected = "<m:Map xmlns:m=\"" + map + "\"><m:Topic/></m:Map>\r\n";
    ASSERT_EQ(DocXml(), expected);

    Ref<IXMLDOMNode> clone;
    ASSERT_EQ(m_doc->cloneNode(VARIANT_TRUE, &clone), S_OK);
    EXPECT_EQ(XmlOf(clone.get()), expected);

    Ref<IXMLDOMDocument2> sheet(platform::CreateXmlDocument());
    VARIANT_BOOL ok = VARIANT_FALSE;
    // An identity sheet; with the declaration omitted, its output can be compared directly with
    // the source's own text.
    sheet->loadXML(
        Bstr("<xsl:stylesheet version=\"1.0\" "
             "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
             "<xsl:output omit-xml-declaration=\"yes\"/>"
             "<xsl:template match=\"/ | node()\"><xsl:copy>"
             "<xsl:apply-templates select=\"@*\"/><xsl:apply-templates select=\"node()\"/>"
             "</xsl:copy></xsl:template></xsl:stylesheet>"),
        &ok);
    BSTR output = nullptr;
    ASSERT_EQ(m_doc->transformNode(sheet.get(), &output), S_OK);
    EXPECT_EQ(Take(output), expected);

    Ref<IXMLDOMDocument2> target(platform::CreateXmlDocument());
    VARIANT object;
    VariantInit(&object);
    // Borrows target, which its Ref releases, so the VARIANT must not be cleared.
    object.vt = VT_UNKNOWN;
    object.punkVal = target.get();
    ASSERT_EQ(m_doc->transformNodeToObject(sheet.get(), object), S_OK);
    EXPECT_EQ(XmlOf(target.get()), expected);
}

TEST_F(DomTest, FragmentsAndLiveChildLists)
{
    ASSERT_TRUE(Load("<r><a/></r>"));
    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    // Taken before the edits, to show that the list follows the tree and is no snapshot.
    Ref<IXMLDOMNodeList> children;
    root->get_childNodes(&children);

    Ref<IXMLDOMDocumentFragment> fragment;
    m_doc->createDocumentFragment(&fragment);
    Ref<IXMLDOMComment> comment;
    m_doc->createComment(Bstr("c"), &comment);
    Ref<IXMLDOMCDATASection> cdata;
    m_doc->createCDATASection(Bstr("x<y"), &cdata);
    Ref<IXMLDOMProcessingInstruction> pi;
    m_doc->createProcessingInstruction(Bstr("app"), Bstr("go"), &pi);
    fragment->appendChild(comment.get(), nullptr);
    fragment->appendChild(cdata.get(), nullptr);
    fragment->appendChild(pi.get(), nullptr);
    // Appending a fragment moves its children, in order, and leaves the fragment empty, as the
    // next check shows.
    ASSERT_EQ(root->appendChild(fragment.get(), nullptr), S_OK);
    VARIANT_BOOL has = VARIANT_TRUE;
    EXPECT_EQ(fragment->hasChildNodes(&has), S_FALSE);

    // The list held from before sees the new children.
    EXPECT_EQ(Names(children.get()),
              (std::vector<std::string>{"a", "#comment", "#cdata-section", "app"}));
    EXPECT_EQ(XmlOf(root.get()), "<r><a/><!--c--><![CDATA[x<y]]><?app go?></r>");
    Ref<IXMLDOMNode> first;
    // This list has not been walked yet, so the first nextNode gives a, which is then removed:
    // three of the four children remain.
    children->nextNode(&first);
    root->removeChild(first.get(), nullptr);
    long length = 0;
    children->get_length(&length);
    EXPECT_EQ(length, 3);
    Ref<IXMLDOMNode> second;
    // Puts the position back to the start, where the comment is now the first child.
    children->reset();
    children->nextNode(&second);
    EXPECT_EQ(NameOf(second.get()), "#comment");
}

TEST_F(DomTest, StyleSheetsCannotWriteFiles)
{
    ASSERT_TRUE(Load("<r/>"));
    // Path creates the folder, so a missing folder cannot be the reason why the file is absent.
    const std::string written = Path("written.txt");
    Ref<IXMLDOMDocument2> sheet(platform::CreateXmlDocument());
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The xsl:document element, which libxslt supports, names a file as the place for its output.
    sheet->loadXML(Bstr("<xsl:stylesheet version=\"1.1\" "
                        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:template match=\"/\"><xsl:document href=\""
                        + written
                        + "\" method=\"text\">x</xsl:document><done/></xsl:template>"
                          "</xsl:stylesheet>"),
                   &ok);
    ASSERT_EQ(ok, VARIANT_TRUE);
    BSTR output = nullptr;
    // The result code is ignored on purpose: the transformation may fail or go on, as long as no
    // file appears.
    m_doc->transformNode(sheet.get(), &output);
    SysFreeString(output);
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(DomTest, LargeDocumentsLoadButEntityBombsDoNot)
{
    // A picture stored as Base64 easily passes the parser's default limits.
    const std::string big(12 * 1024 * 1024, 'A');
    // Both values are 12,582,912 characters long, above libxml2's default limit of ten million
    // bytes for one text.
    ASSERT_TRUE(Load("<r Data=\"" + big + "\"><t>" + big + "</t></r>"));
    Ref<IXMLDOMElement> root;
    m_doc->get_documentElement(&root);
    VARIANT value;
    ASSERT_EQ(root->getAttribute(Bstr("Data"), &value), S_OK);
    // Compares the length, as a truncated value would be the likely failure and printing both
    // texts would be of no use.
    EXPECT_EQ(SysStringLen(value.bstrVal), big.size());
    VariantClear(&value);

    // A thousand nested elements must load too.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<n>";
    for (int i = 0; i < 1000; ++i)
        deep += "</n>";
    EXPECT_TRUE(Load(deep));

    std::string bomb = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    // Each level refers ten times to the one before it: e0 holds ten of a, e1 a hundred, and e9
    // ten thousand million. The input itself stays tiny, so a limit on its length could not stop
    // it.
    std::string previous = "a";
    for (int level = 0; level < 10; ++level) {
        const std::string name = "e" + std::to_string(level);
        bomb += "<!ENTITY " + name + " \"";
        for (int k = 0; k < 10; ++k)
            bomb += "&" + previous + ";";
        bomb += "\">";
        previous = name;
    }
    // The last entity is used both in an attribute and in text, and the load must be refused
    // instead of expanding it.
    EXPECT_FALSE(Load(bomb + "]><r v=\"&" + previous + ";\">&" + previous + ";</r>"));
    // Past the default limits, a document may declare no entities at all.
    EXPECT_FALSE(Load("<!DOCTYPE r [<!ENTITY a \"x\">]><r>" + big + "</r>"));
}

} // namespace
