/*
 * Keeps an expression as text and as a tree of nodes, and evaluates it against a page element.
 * Text set or loaded from a CStorage drops the tree, which is parsed again on first use; constants
 * and M7 data build the tree first and take the text from it. Named storage holds the text, while
 * the M7 stream holds the nodes.
 */
#include "Expression.h"

#include "FloatNumber.h"
#include "IntNumber.h"
#include "NodeMaker.h"
#include "ObjectConstant.h"
#include "StringConstant.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PageElement.h>
#include <Vault/Storage.h>

#include <afxstr.h>

#include <memory>

using namespace express;

namespace {

// {8F012940-7910-11D0-89C5-444553540000}
const GUID CLSID_Expression = {
    0x8F012940, 0x7910, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

CExpression::~CExpression()
{
    delete m_pTree;
}

void CExpression::SetTree(CExpressionInternal* pTree)
{
    if (pTree != m_pTree)
        delete m_pTree;
    m_pTree = pTree;
}

void CExpression::Clear()
{
    SetTree(nullptr);
}

// Returns 0 if a tree is already there, 11 if there is no element to parse against, and otherwise
// the parser's error code. If parsing yields no tree, the next call tries again.
int CExpression::LazyUpdate(CPageElement* pElement)
{
    if (m_pTree)
        return 0;
    if (!pElement)
        return 11;
    int error = 0;
    SetTree(ParseNodes(pElement, m_text.c_str(), error));
    return error;
}

CPx8Variant CExpression::Evaluate(CPageElement* pElement)
{
    LazyUpdate(pElement);
    if (!m_pTree || !pElement)
        return CPx8Variant();
    // The node returns a new value that the caller owns; the pointer deletes it after the copy.
    std::unique_ptr<CPx8Variant> pValue(m_pTree->Evaluate(pElement->GetPage()));
    return pValue ? *pValue : CPx8Variant();
}

// The old tree has to go, or LazyUpdate would keep it and the new text would be ignored.
void CExpression::SetExpression(const char* pszText)
{
    Clear();
    m_text = pszText ? pszText : "";
}

// The tree is made directly, so no parsing or element is needed, and the text is taken from it to
// keep the two in step.
void CExpression::SetConstInteger(long value)
{
    SetTree(new CIntNumber(static_cast<int32_t>(value)));
    m_text = m_pTree->GetExpString();
}

void CExpression::SetConstFloat(double value)
{
    SetTree(new CFloatNumber(value));
    m_text = m_pTree->GetExpString();
}

void CExpression::SetConstString(const char* pszText)
{
    SetTree(new CStringConstant(pszText ? pszText : ""));
    m_text = m_pTree->GetExpString();
}

void CExpression::SetConstObject(const char* pszName)
{
    SetTree(new CObjectConstant(pszName ? pszName : ""));
    m_text = m_pTree->GetExpString();
}

// Looks at the tree alone: the text "5" given to SetExpression does not count until it has been
// parsed.
bool CExpression::IsConstInteger() const
{
    return dynamic_cast<const CIntNumber*>(m_pTree) != nullptr;
}

bool CExpression::IsConstFloat() const
{
    return dynamic_cast<const CFloatNumber*>(m_pTree) != nullptr;
}

bool CExpression::IsConstString() const
{
    return dynamic_cast<const CStringConstant*>(m_pTree) != nullptr;
}

bool CExpression::Save(CStorage* pStorage, bool)
{
    if (!pStorage)
        return false;
    pStorage->Save("Exp", m_text.c_str());
    return true;
}

bool CExpression::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    Clear();
    CString text;
    if (pStorage->Load("Exp", text))
        m_text = text.GetString();
    return true;
}

GUID CExpression::GetClassID()
{
    return CLSID_Expression;
}

// Works from the tree, so text has to be parsed, for instance by LazyUpdate, before it can be
// written here.
int CExpression::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        if (m_pTree)
            SaveExp(out, m_pTree);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CExpression::LoadM7(CJInStream* pStream, WORD version)
{
    Clear();
    try {
        CJInStreamWrapper in(pStream);
        CExpressionInternal* pTree = LoadExp(in, version);
        // A record that yields no node is reported as E_FAIL, and the expression stays empty.
        if (!pTree)
            throw CHResultExcept(E_FAIL);
        m_pTree = pTree;
        m_text = m_pTree->GetExpString();
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// The type code goes ahead of the node's body, since the body does not say which kind of node it
// belongs to.
void CExpression::SaveExp(CJOutStreamWrapper& out, CExpressionInternal* pNode)
{
    out << pNode->GetExpType();
    pNode->Save(out);
}

CExpressionInternal* CExpression::LoadExp(CJInStreamWrapper& in, unsigned short version)
{
    return ReadNodeRecord(in, version);
}

CExpressionInternal* CExpression::CreateExp(int code)
{
    return MakeNode(code);
}
