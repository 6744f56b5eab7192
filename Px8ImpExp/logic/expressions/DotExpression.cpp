/*
 * Reads a named property of an object through IDispatch, and loads the node from its current
 * record or from older ones. Evaluate works out the object operand, looks up the property's id and
 * invokes it. Load is steered by the old code, which has to be set beforehand; Save writes the
 * current form alone.
 */
#include "DotExpression.h"

#include "ObjectConstant.h"
#include "Reference.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

#include <oleauto.h>

#include <memory>
#include <string>

namespace express {

CPx8Variant* CDotExpression::Evaluate(CPage* pPage)
{
    if (!m_pObject)
        return new CPx8Variant();
    const CPx8Variant object = EvaluateOperand(m_pObject, pPage);
    if (object.vt != VT_DISPATCH || !object.pdispVal)
        return new CPx8Variant();
    // The length -1 makes the size count the closing null, so "X" needs 2. A failed conversion
    // leaves an empty name.
    const int size = MultiByteToWideChar(CP_ACP, 0, m_property.c_str(), -1, nullptr, 0);
    std::u16string name(static_cast<size_t>(size > 0 ? size : 1), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, m_property.c_str(), -1, name.data(), size);
    LPOLESTR names[1] = {name.data()};
    DISPID id = 0;
    if (FAILED(object.pdispVal->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        return new CPx8Variant(0L);
    DISPPARAMS noArguments = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    // Properties and methods without arguments read alike; the call's status tells nothing
    // the result does not.
    object.pdispVal->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &noArguments,
                            &result, nullptr, nullptr);
    // The result is cleared only after the new value has been built from it.
    auto* pValue = new CPx8Variant(result);
    VariantClear(&result);
    return pValue;
}

CStringEx CDotExpression::GetExpString() const
{
    CStringEx text = OperandText(m_pObject);
    text += ".";
    text += m_property;
    return text;
}

void CDotExpression::Load(CJInStreamWrapper& in, unsigned short version)
{
    // Set to null at once, so that a read that throws below leaves no pointer to the deleted
    // operand.
    delete m_pObject;
    m_pObject = nullptr;
    // This form holds just two strings, the object's name and the property.
    if (m_oldCode == 0x00CE) {
        CStringEx name;
        in >> name >> m_property;
        m_pObject = new CObjectConstant(name.c_str());
        return;
    }
    if (m_oldCode >= 0x1018 && m_oldCode <= 0x101C) {
        unsigned char bPresent = 0;
        in >> bPresent;
        if (bPresent) {
            unsigned short unused = 0;
            in >> unused;
            // The reference serves only to read the record; its name goes into a constant and it
            // is then deleted.
            const auto pRef = std::make_unique<CReference>();
            in.Load(pRef.get());
            m_pObject = new CObjectConstant(pRef->GetName());
        }
        // The right and bottom edges become sums once the node is read.
        m_property = m_oldCode == 0x1018 ? "X" : m_oldCode == 0x1019 ? "Y" : "Visible";
        return;
    }
    m_pObject = LoadOperand(in, version);
    in >> m_property;
}

void CDotExpression::Save(CJOutStreamWrapper& out)
{
    SaveOperand(out, m_pObject);
    out << m_property;
}

} // namespace express
