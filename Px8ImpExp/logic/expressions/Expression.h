#pragma once

#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;
class CPageElement;

namespace express {
class CExpressionInternal;
}

/// A value a user writes as a formula. It keeps the text as written and builds the tree from
/// it when first needed, on the page of its owner. The object store keeps the text; records
/// keep the tree, from which the text is written again.
class PX8IMPEXP_EXPORT CExpression : public virtual CPersistentObject, public CJPersist
{
public:
    CExpression() = default;
    CExpression(const CExpression&) = delete;
    CExpression& operator=(const CExpression&) = delete;
    ~CExpression() override;

    static const char* _GetType() { return "Expression"; }

    /// Drops the tree; the text stays.
    virtual void Clear();
    /// Empty without a page element, or when the text does not parse.
    virtual CPx8Variant Evaluate(CPageElement* pElement);
    /// Parses the text unless a tree exists: 0 on success, 11 without a page element, else
    /// the parser's error.
    virtual int LazyUpdate(CPageElement* pElement);

    /// A new text, parsed when next needed.
    void SetExpression(const char* pszText);
    void SetConstInteger(long value);
    void SetConstFloat(double value);
    void SetConstString(const char* pszText);
    void SetConstObject(const char* pszName);
    bool IsConstInteger() const;
    bool IsConstFloat() const;
    bool IsConstString() const;
    CStringEx GetExpressionAsString() const { return m_text; }
    express::CExpressionInternal* GetInternalExpression() const { return m_pTree; }

    /// The text, as "Exp".
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    /// The tree's node record; an expression that holds only its text writes no data.
    int SaveM7(CJOutStream* pStream) override;
    /// A record that does not make a whole tree leaves no tree and the text as it was.
    int LoadM7(CJInStream* pStream, WORD version) override;

    /// An empty node of the kind the record code names, older codes included; null for any
    /// other code.
    static express::CExpressionInternal* CreateExp(int code);
    /// One node record and the nodes under it. An unknown code, or nesting deeper than a parse
    /// could make, fails the read.
    static express::CExpressionInternal* LoadExp(CJInStreamWrapper& in, unsigned short version);
    /// The node's code, then its body.
    static void SaveExp(CJOutStreamWrapper& out, express::CExpressionInternal* pNode);

private:
    void SetTree(express::CExpressionInternal* pTree);

    express::CExpressionInternal* m_pTree = nullptr;
    CStringEx m_text;
};
