/*
 * Turns stored record codes into expression nodes and reads whole trees from a stream. Load takes
 * a code, has Create make the empty node, and lets that node read its own body; an operand read
 * through LoadOperand comes back to Load by way of ReadNodeRecord, so a tree is read by recursion.
 * A thread-local count bounds that recursion. Some old codes need more work once the body is read,
 * which Load does last. MakeNode and ReadNodeRecord, at the end, give callers the same two steps
 * without this header.
 */
#include "ExpressionFactory.h"

#include "AbsExpression.h"
#include "AddExpression.h"
#include "AndExpression.h"
#include "ArcCosExpression.h"
#include "ArcSinExpression.h"
#include "ArcTanExpression.h"
#include "CosExpression.h"
#include "DivExpression.h"
#include "DotExpression.h"
#include "EquExpression.h"
#include "FalseExpression.h"
#include "FloatExpression.h"
#include "FloatNumber.h"
#include "FormatExpression.h"
#include "GtExpression.h"
#include "GteExpression.h"
#include "IntExpression.h"
#include "IntNumber.h"
#include "LenExpression.h"
#include "LogExpression.h"
#include "LowerExpression.h"
#include "LtExpression.h"
#include "LteExpression.h"
#include "MulExpression.h"
#include "NeqExpression.h"
#include "NodeMaker.h"
#include "NotExpression.h"
#include "ObjectConstant.h"
#include "OrExpression.h"
#include "ParExpression.h"
#include "Parser.h"
#include "PowExpression.h"
#include "RGBExpression.h"
#include "RndExpression.h"
#include "SinExpression.h"
#include "SqrExpression.h"
#include "StringConstant.h"
#include "StringExpression.h"
#include "SubExpression.h"
#include "SubPosExpression.h"
#include "SubStrExpression.h"
#include "TanExpression.h"
#include "TrueExpression.h"
#include "UpperExpression.h"
#include "VarReference.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>

#include <memory>

using namespace express;

namespace {

// Records nest nodes as deep as a parse can; deeper ones are damage, and would exhaust the
// stack.
thread_local int g_nodeLoadDepth = 0;

// Counts one Load in progress on this thread for as long as the object lives, so the count equals
// the current nesting and falls back on return and on a throw alike.
class CNodeLoadDepth
{
public:
    CNodeLoadDepth()
    {
        // A constructor that throws gets no destructor call, so the failed step is taken back by
        // hand. At a count of 3 * kMaxDepth the next Load goes one over, returns to the limit and
        // throws; the outer guards then unwind it to 0.
        if (++g_nodeLoadDepth > 3 * CParser::kMaxDepth) {
            --g_nodeLoadDepth;
            throw CHResultExcept(E_FAIL);
        }
    }
    ~CNodeLoadDepth() { --g_nodeLoadDepth; }
    // A copy would lower the count twice for one raise.
    CNodeLoadDepth(const CNodeLoadDepth&) = delete;
    CNodeLoadDepth& operator=(const CNodeLoadDepth&) = delete;
};

/// "( name.X + name.Width)", as older records stored an object's right or bottom edge.
CExpressionInternal* NodeEdgeSum(const CStringEx& name, const char* pszStart, const char* pszSize)
{
    // The parentheses hold the sum together when its text ends up beside a stronger operator such
    // as "*".
    return new CParExpression(
        new CAddExpression(new CDotExpression(new CObjectConstant(name.c_str()), pszStart),
                           new CDotExpression(new CObjectConstant(name.c_str()), pszSize)));
}

} // namespace

CExpressionInternal* CExpressionFactory::Load(CJInStreamWrapper& in, unsigned short version)
{
    // Taken before the first read and held to the end, so it also covers the nested records read
    // by the node's body.
    const CNodeLoadDepth depth;
    unsigned short code = 0;
    in >> code;
    // Held by a smart pointer because the reads below can throw, and the half-read node must then
    // be freed.
    std::unique_ptr<CExpressionInternal> pNode(Create(code));
    // A node that cannot be made leaves its body unread, and all that follows would be read
    // out of step.
    if (!pNode)
        throw CHResultExcept(E_FAIL);
    pNode->Load(in, version);
    // The body has been consumed by now; these codes need a replacement node or have further bytes
    // behind the body.
    switch (code) {
    case 0x101A:
    case 0x101B: {
        // Create makes a CDotExpression for both of these codes, which is what makes the static
        // cast valid.
        auto* pDot = static_cast<CDotExpression*>(pNode.get());
        // The object part may be absent or of another kind; either way the cast gives null and the
        // name stays empty.
        auto* pObject = dynamic_cast<CObjectConstant*>(pDot->GetObject());
        const CStringEx name = pObject ? pObject->GetName() : CStringEx();
        // The sum replaces the node that was read, which is freed on return. With the object
        // "Box", 0x101A gives "( Box.X + Box.Width)" and 0x101B the same with Y and Height.
        return code == 0x101A ? NodeEdgeSum(name, "X", "Width") : NodeEdgeSum(name, "Y", "Height");
    }
    // This code has a tail that 0x0010 and 0x13C9, which make the same node, lack: a flag byte
    // and, when it is set, a string. Both are dropped, but must be read so that the next record
    // starts at the right byte.
    case 0x12C9: {
        unsigned char bNamed = 0;
        in >> bNamed;
        if (bNamed) {
            CStringEx unused;
            in >> unused;
        }
        break;
    }
    default:
        break;
    }
    // Ownership passes to the caller.
    return pNode.release();
}

// Several codes share a node because they differ in the high byte alone: 0x000A, 0x110A, 0x120A
// and 0x130A all have the low byte 10, the index of ">=" in the keyword table. The node does not
// remember which was read, so a CGteExpression made from 0x110A is saved as 0x000A. Low bytes from
// 0xC8 up lie outside that table.
CExpressionInternal* CExpressionFactory::Create(int code)
{
    switch (code) {
    case 0x0001:
    case 0x1101:
    case 0x2201:
    case 0x3301:
        return new CAddExpression;
    case 0x0002:
    case 0x1102:
    case 0x3302:
        return new CSubExpression;
    case 0x0003:
    case 0x1103:
    case 0x3303:
        return new CMulExpression;
    case 0x0004:
    case 0x1104:
    case 0x3304:
        return new CDivExpression;
    case 0x0005:
    case 0x1105:
    case 0x1205:
    case 0x1305:
        return new CEquExpression;
    case 0x0006:
    case 0x1106:
    case 0x1206:
    case 0x1306:
        return new CNeqExpression;
    case 0x0007:
    case 0x1107:
        return new CAndExpression;
    case 0x0008:
    case 0x1108:
        return new COrExpression;
    case 0x0009:
    case 0x1109:
    case 0x1209:
    case 0x1309:
        return new CGtExpression;
    case 0x000A:
    case 0x110A:
    case 0x120A:
    case 0x130A:
        return new CGteExpression;
    case 0x000B:
    case 0x110B:
    case 0x120B:
    case 0x130B:
        return new CLtExpression;
    case 0x000C:
    case 0x110C:
    case 0x120C:
    case 0x130C:
        return new CLteExpression;
    case 0x000D:
    case 0x110D:
        return new CNotExpression;
    case 0x000E:
    case 0x110E:
    case 0x330E:
        return new CAbsExpression;
    case 0x000F:
    case 0x31C9:
    case 0x32C9:
        return new CFloatExpression;
    case 0x0010:
    case 0x12C9:
    case 0x13C9:
        return new CIntExpression;
    case 0x0017:
    case 0x21C9:
        return new CStringExpression;
    case 0x0022:
    case 0x23C9:
        return new CFormatExpression;
    case 0x00C8:
    case 0x11C8:
    case 0x33C8:
        return new CParExpression;
    case 0x00CB:
    case 0x10CB:
    case 0x20CB:
    case 0x30CB:
        return new CVarReference;
    case 0x1011:
        return new CRndExpression;
    case 0x1015:
        return new CSubPosExpression;
    case 0x10CA:
        return new CIntNumber;
    case 0x10CC:
        return new CTrueExpression;
    case 0x10CD:
        return new CFalseExpression;
    case 0x1128:
        return new CRGBExpression;
    case 0x1214:
        return new CLenExpression;
    case 0x2016:
        return new CSubStrExpression;
    case 0x20CA:
        return new CStringConstant;
    case 0x2212:
        return new CUpperExpression;
    case 0x2213:
        return new CLowerExpression;
    case 0x30CA:
        return new CFloatNumber;
    case 0x331D:
        return new CSqrExpression;
    case 0x331E:
        return new CSinExpression;
    case 0x331F:
        return new CCosExpression;
    case 0x3320:
        return new CLogExpression;
    case 0x3321:
        return new CPowExpression;
    case 0x3323:
        return new CTanExpression;
    case 0x3324:
        return new CArcSinExpression;
    case 0x3325:
        return new CArcCosExpression;
    case 0x3326:
        return new CArcTanExpression;
    case 0x4027:
        return new CDotExpression;
    case 0x40CA:
        return new CObjectConstant;
    case 0x00CE:
    case 0x1018:
    case 0x1019:
    case 0x101A:
    case 0x101B:
    case 0x101C: {
        // These old codes become a CDotExpression that is told its code before Load reads the
        // body. For 0x101A and 0x101B that node is temporary in Load, but a caller of Create gets
        // it as it is.
        auto* pDot = new CDotExpression;
        pDot->SetOldCode(static_cast<unsigned short>(code));
        return pDot;
    }
    default:
        return nullptr;
    }
}

namespace express {

CExpressionInternal* MakeNode(int code)
{
    return CExpressionFactory::Create(code);
}

CExpressionInternal* ReadNodeRecord(CJInStreamWrapper& in, unsigned short version)
{
    return CExpressionFactory::Load(in, version);
}

} // namespace express
