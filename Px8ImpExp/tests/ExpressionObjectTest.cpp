// Expression objects: text kept as written, trees built when needed, and the node records.
#include "PresentationFixture.h"

#include <Px8ImpExp/Expression.h>
#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a loaded page with one box of known size, and builds and reads expression
// records by hand so that old and broken ones can be tried. Expressions come from Make and stay
// owned by the fixture.
class ExpressionObjectTest : public px8test::PresentationTest
{
protected:
    ExpressionObjectTest()
    {
        // Make asks for the type by name, so the factory has to know CExpression before the first
        // call.
        m_factory.RegisterPlainFactoryClass<CExpression>(GUID{});
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("expressions.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
        m_pBox = m_pPage->CreateObject("TestBox", "Box", nullptr);
        // The edges are left, top, right and bottom, so X is 10, Y is 20, Width is 100 and Height
        // is 50. The expected values in the tests below follow from these numbers.
        m_pBox->SetRect({10, 20, 110, 70});
    }
    ~ExpressionObjectTest() override
    {
        // Expressions are deleted here, so a test must not delete what Make returned, or it would
        // be deleted twice.
        for (CExpression* p : m_made)
            p->Delete();
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    // A null text leaves the new expression untouched, for tests that load a record or set a
    // constant next.
    CExpression* Make(const char* pszText = nullptr)
    {
        auto* p = m_pDocument->GetPOM()->CreateTypedObject<CExpression>("Expression");
        m_made.push_back(p);
        if (pszText)
            p->SetExpression(pszText);
        return p;
    }
    /// The data of the expression's record, without its header.
    static std::vector<BYTE> Data(CExpression* pExpression)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObject(pExpression));
        // Skips the stream's leading mark of 1 byte and the header of 22: a length of 4 bytes, a
        // class id of 16 and a version of 2.
        return std::vector<BYTE>(stream.GetBuffer() + 1 + 22,
                                 stream.GetBuffer() + stream.GetSize());
    }
    /// Loads the data as a record of the version.
    static int Load(CExpression* pExpression, const std::vector<BYTE>& data, WORD version = 2)
    {
        // The vector starts zeroed, and byte 0 stays 0 to mark an uncompressed block. The header
        // fields therefore sit one byte later than in the record: length at 1, class id at 5,
        // version at 21, data from 23.
        std::vector<BYTE> block(1 + 22);
        // The length counts the data alone, without the 22 bytes of the header.
        const DWORD length = static_cast<DWORD>(data.size());
        std::memcpy(block.data() + 1, &length, 4);
        const GUID id = pExpression->GetClassID();
        std::memcpy(block.data() + 5, &id, 16);
        std::memcpy(block.data() + 21, &version, 2);
        block.insert(block.end(), data.begin(), data.end());
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObject(pExpression);
    }
    // Writes the low byte first, so the code 0x10CA is stored as CA 10.
    static void Put16(std::vector<BYTE>& data, unsigned short value)
    {
        data.push_back(static_cast<BYTE>(value));
        data.push_back(static_cast<BYTE>(value >> 8));
    }
    // A text is its length in 16 bits and then its characters with no closing zero, so "Box" is 3,
    // 0, 'B', 'o', 'x'.
    static void PutText(std::vector<BYTE>& data, const char* pszText)
    {
        Put16(data, static_cast<unsigned short>(std::strlen(pszText)));
        data.insert(data.end(), pszText, pszText + std::strlen(pszText));
    }

    CPage* m_pPage = nullptr;
    CLayoutObject* m_pBox = nullptr;
    std::vector<CExpression*> m_made;
};

TEST_F(ExpressionObjectTest, ConstantsNeedNoParseButAPageToEvaluate)
{
    CExpression* p = Make();
    p->SetConstInteger(500);
    EXPECT_STREQ(p->GetExpressionAsString().c_str(), "500");
    EXPECT_TRUE(p->IsConstInteger());
    // Even a constant evaluates to nothing without a page.
    EXPECT_EQ(p->Evaluate(nullptr).vt, VT_EMPTY);
    EXPECT_EQ(p->Evaluate(m_pPage).GetInteger(), 500);
    p->SetConstFloat(2.0);
    EXPECT_STREQ(p->GetExpressionAsString().c_str(), "2.");
    EXPECT_TRUE(p->IsConstFloat());
    EXPECT_FALSE(p->IsConstInteger());
    p->SetConstString("say \"hi\"");
    // A quote inside a text constant is written with a bar before it, and evaluating takes the
    // bars away again.
    EXPECT_STREQ(p->GetExpressionAsString().c_str(), "\"say |\"hi|\"\"");
    EXPECT_STREQ(p->Evaluate(m_pPage).GetString().c_str(), "say \"hi\"");
    p->SetConstObject("Box");
    EXPECT_EQ(p->Evaluate(m_pPage).vt, VT_DISPATCH);
    p->Clear();
    // Clear drops the tree but keeps the text, so the expression can still be shown.
    EXPECT_EQ(p->GetInternalExpression(), nullptr);
    EXPECT_STREQ(p->GetExpressionAsString().c_str(), "Box");
}

TEST_F(ExpressionObjectTest, TextsParseWhenFirstNeededAndAgainWhileTheyFail)
{
    CExpression* p = Make();
    // 11 is the answer when there is neither a tree nor a page to parse with. With a page, a text
    // that does not parse gives 1.
    EXPECT_EQ(p->LazyUpdate(nullptr), 11);
    EXPECT_EQ(p->Evaluate(m_pPage).vt, VT_EMPTY); // the empty text does not parse
    EXPECT_EQ(p->LazyUpdate(m_pPage), 1);
    p->SetExpression("1 +");
    EXPECT_EQ(p->LazyUpdate(m_pPage), 1);
    EXPECT_EQ(p->GetInternalExpression(), nullptr);
    p->SetExpression("Box.Width + 1");
    // Setting a text only stores it. The Evaluate call below builds the tree and gives 100 + 1.
    EXPECT_EQ(p->GetInternalExpression(), nullptr);
    EXPECT_EQ(p->Evaluate(m_pPage).GetInteger(), 101);
    EXPECT_NE(p->GetInternalExpression(), nullptr);
    EXPECT_EQ(p->LazyUpdate(nullptr), 0); // a tree exists
}

TEST_F(ExpressionObjectTest, TheObjectStoreKeepsTheTextOnly)
{
    CExpression* p = Make("Box.X * 2");
    ASSERT_EQ(p->LazyUpdate(m_pPage), 0);
    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(p);
    ASSERT_TRUE(p->Save(pStorage, false));
    CExpression* pCopy = Make();
    // The copy starts with another constant so that the load has to replace what it held.
    pCopy->SetConstInteger(1);
    ASSERT_TRUE(pCopy->Load(pStorage));
    EXPECT_STREQ(pCopy->GetExpressionAsString().c_str(), "Box.X * 2");
    EXPECT_EQ(pCopy->GetInternalExpression(), nullptr);
    // The tree is rebuilt from the loaded text, and Box.X is 10, so the result is 20.
    EXPECT_EQ(pCopy->Evaluate(m_pPage).GetInteger(), 20);
}

TEST_F(ExpressionObjectTest, TheNodeRecordOfATree)
{
    CExpression* p = Make("2 * (3 + 4)");
    ASSERT_EQ(p->LazyUpdate(m_pPage), 0);
    // Nodes are written parent first, each operand after a byte of 1. 0x0003 is the multiplication
    // and 0x10CA an integer with 4 bytes of value, here 2. 0x00C8 is the parenthesis, which holds
    // the addition 0x0001 with its integers 3 and 4.
    const std::vector<BYTE> expected = {0x03, 0x00, 1, 0xCA, 0x10, 2, 0,    0,    0, 1,
                                        0xC8, 0x00, 1, 0x01, 0x00, 1, 0xCA, 0x10, 3, 0,
                                        0,    0,    1, 0xCA, 0x10, 4, 0,    0,    0};
    EXPECT_EQ(Data(p), expected);
    CExpression* pCopy = Make();
    ASSERT_EQ(Load(pCopy, expected), 1);
    EXPECT_EQ(pCopy->Evaluate(m_pPage).GetInteger(), 14);
    // The record carries no text, so the copy's text is spelled from its tree and compared with
    // the spelling of the first tree, not with the text as typed.
    EXPECT_STREQ(pCopy->GetExpressionAsString().c_str(),
                 p->GetInternalExpression()->GetExpString().c_str());
}

TEST_F(ExpressionObjectTest, EveryKindOfNodeComesBackFromItsRecord)
{
    // Both trees are evaluated separately and must agree, so RND gets equal bounds that leave it
    // one possible result.
    for (const char* pszText : {"1 + 2 - 3 * 4 / 5",
                                "2 ^ 3 ^ 2",
                                "1 = 1 AND 2 <> 3 OR 4 > 5",
                                "6 >= 7 AND 8 < 9",
                                "10 <= 11",
                                "NOT(1)",
                                "ABS(-2.5)",
                                "FLOAT(\"3\")",
                                "INT(2.9)",
                                "STRING(1)",
                                "UPPER(\"a\") + LOWER(\"B\")",
                                "LEN(\"abc\")",
                                "SQR(4) + SIN(0) + COS(0) + LOG(1)",
                                "TAN(0) + ARCSIN(0) + ARCCOS(1) + ARCTAN(0)",
                                "RND(2, 2)",
                                "SUBPOS(\"abc\", \"c\")",
                                "FORMAT(2.5, \".1f\")",
                                "SUBSTR(\"hello\", 2, 3)",
                                "RGB(1, 2, 3)",
                                "TRUE + FALSE",
                                "\"a|\"b\"",
                                "1.25",
                                "Box.Y + Box.Height",
                                "(Box)"}) {
        SCOPED_TRACE(pszText);
        CExpression* p = Make(pszText);
        ASSERT_EQ(p->LazyUpdate(m_pPage), 0);
        const std::vector<BYTE> data = Data(p);
        CExpression* pCopy = Make();
        ASSERT_EQ(Load(pCopy, data), 1);
        EXPECT_STREQ(pCopy->GetExpressionAsString().c_str(),
                     p->GetInternalExpression()->GetExpString().c_str());
        EXPECT_STREQ(pCopy->Evaluate(m_pPage).GetString().c_str(),
                     p->Evaluate(m_pPage).GetString().c_str());
        // Writing the copy again must give the same bytes, which catches a detail lost in loading
        // that neither the text nor the value shows.
        EXPECT_EQ(Data(pCopy), data);
    }
}

TEST_F(ExpressionObjectTest, OlderRecordsConvert)
{
    CReference box;
    box.SetName("Box");
    CJOutStream refStream;
    ASSERT_TRUE(refStream.SaveObject(&box));
    // Only the leading mark is dropped. The reference keeps its own header because it is nested in
    // the expression's data as a whole record.
    const std::vector<BYTE> boxRef(refStream.GetBuffer() + 1,
                                   refStream.GetBuffer() + refStream.GetSize());
    // Builds the data of an old edge node: its code, a byte of 1, a 16-bit 0 and the reference to
    // the box.
    auto edge = [&](unsigned short code) {
        std::vector<BYTE> data;
        Put16(data, code);
        data.push_back(1);
        Put16(data, 0);
        data.insert(data.end(), boxRef.begin(), boxRef.end());
        return data;
    };
    const struct
    {
        unsigned short code;
        const char* pszText;
        long value;
    } edges[] = {
        {0x1018, "Box.X", 10},
        {0x1019, "Box.Y", 20},
        {0x101A, "( Box.X + Box.Width)", 110},
        {0x101B, "( Box.Y + Box.Height)", 70},
        {0x101C, "Box.Visible", 1},
    };
    for (const auto& c : edges) {
        SCOPED_TRACE(c.pszText);
        CExpression* p = Make();
        ASSERT_EQ(Load(p, edge(c.code)), 1);
        EXPECT_STREQ(p->GetExpressionAsString().c_str(), c.pszText);
        EXPECT_EQ(p->Evaluate(m_pPage).GetInteger(), c.value);
        // Written back in the current form.
        EXPECT_EQ(Data(p)[0], c.code == 0x101A || c.code == 0x101B ? 0xC8 : 0x27);
    }

    // The oldest dot names object and property as two texts.
    std::vector<BYTE> named;
    // Unlike the operands of other nodes, the two texts follow the code directly, with no byte of
    // 1 before them.
    Put16(named, 0x00CE);
    PutText(named, "Box");
    PutText(named, "Width");
    CExpression* pNamed = Make();
    ASSERT_EQ(Load(pNamed, named), 1);
    EXPECT_STREQ(pNamed->GetExpressionAsString().c_str(), "Box.Width");

    // The old INT of a text carries a variable name after its operand; what follows reads on.
    std::vector<BYTE> oldInt;
    Put16(oldInt, 0x1101); // an old addition
    oldInt.push_back(1);
    // This is the addition's first operand: the old INT, its operand 5, then a 1 and the name. The
    // loader has to read past the name although it keeps nothing of it, or the addition's second
    // operand would be read from the wrong place.
    Put16(oldInt, 0x12C9);
    oldInt.push_back(1);
    Put16(oldInt, 0x10CA);
    oldInt.insert(oldInt.end(), {5, 0, 0, 0});
    oldInt.push_back(1);
    PutText(oldInt, "Var");
    oldInt.push_back(1);
    Put16(oldInt, 0x10CA);
    oldInt.insert(oldInt.end(), {1, 0, 0, 0});
    CExpression* pOldInt = Make();
    ASSERT_EQ(Load(pOldInt, oldInt), 1);
    EXPECT_STREQ(pOldInt->GetExpressionAsString().c_str(), "INT( 5) + 1");

    // Floats took 4 bytes before the second version.
    std::vector<BYTE> single;
    Put16(single, 0x30CA);
    // 2.25 is exact in both 4 and 8 bytes, so the widened value can be compared for equality.
    const float quarter = 2.25f;
    const auto* pBytes = reinterpret_cast<const BYTE*>(&quarter);
    single.insert(single.end(), pBytes, pBytes + 4);
    CExpression* pSingle = Make();
    ASSERT_EQ(Load(pSingle, single, 1), 1);
    EXPECT_EQ(pSingle->Evaluate(m_pPage).GetFloat(), 2.25);
    // The same bytes under version 2 run out after 4 of the 8, so the load must fail.
    EXPECT_NE(Load(pSingle, single, 2), 1); // 8 bytes are asked for
}

TEST_F(ExpressionObjectTest, ARecordThatMakesNoWholeTreeLeavesNone)
{
    std::vector<BYTE> unknownInside;
    Put16(unknownInside, 0x0001);
    unknownInside.push_back(1);
    // The bad code is the first operand of an addition whose second operand is whole, so the test
    // shows that one bad node discards the entire tree.
    Put16(unknownInside, 0x7777);
    unknownInside.push_back(1);
    Put16(unknownInside, 0x10CA);
    unknownInside.insert(unknownInside.end(), {1, 0, 0, 0});
    std::vector<BYTE> tooDeep;
    // Each round opens one more level inside the last, and the integer after the loop ends the
    // chain. A loader that calls itself for each node needs a limit here, or it could exhaust the
    // stack.
    for (int i = 0; i < 5000; ++i) {
        Put16(tooDeep, 0x000D);
        tooDeep.push_back(1);
    }
    Put16(tooDeep, 0x10CA);
    tooDeep.insert(tooDeep.end(), {1, 0, 0, 0});
    CExpression* pScript = Make("MyFunc(1)");
    // The script call has to be parsed before Data is taken, since without a tree the record would
    // hold no data and repeat the case below it.
    ASSERT_EQ(pScript->LazyUpdate(m_pPage), 0);
    const struct
    {
        const char* pszLabel;
        std::vector<BYTE> data;
    } cases[] = {
        {"an unknown code inside", unknownInside},
        {"a script call, stored with no code of its own", Data(pScript)},
        {"no data: written while only text was held", {}},
        {"cut inside a value", {0xCA, 0x10, 1, 0}},
        {"nested far deeper than a parse allows", tooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        CExpression* p = Make();
        // Each case starts from a valid constant, so the checks can tell what a failed load leaves
        // behind: the old text "3" stays, but there is no tree.
        p->SetConstInteger(3);
        EXPECT_NE(Load(p, c.data), 1);
        EXPECT_EQ(p->GetInternalExpression(), nullptr);
        EXPECT_STREQ(p->GetExpressionAsString().c_str(), "3");
    }
}

} // namespace
