/*
 * Flattens a map's node tree into a list of topics with rectangles and branch lines, and checks
 * that list for layout errors. Topics starts Walk below the document node; Walk appends each topic
 * before its sub-topics and records the parent as an index into the same list. Find, LayoutFaults
 * and Rectangles then need only the list. Since nParent is a position, LayoutFaults must get the
 * list whole and in its original order.
 */
#include "MapLook.h"

#include "document/MindMapDoc.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchView.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <sstream>

namespace road {

namespace {

// A line drawn to a topic's edge may stop a pixel or two short of the rectangle.
const int kLineSlack = 3;

std::string Describe(const Gdiplus::Rect& rect)
{
    std::ostringstream text;
    text << "(" << rect.X << "," << rect.Y << " " << rect.Width << "x" << rect.Height << ")";
    return text.str();
}

std::string Describe(const Gdiplus::Point& point)
{
    std::ostringstream text;
    text << "(" << point.X << "," << point.Y << ")";
    return text.str();
}

// The strict comparisons let rectangles share an edge: one at X 0 with width 10 and one at X 10 do
// not overlap.
bool Overlap(const Gdiplus::Rect& a, const Gdiplus::Rect& b)
{
    return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

// With a slack of 3, a rectangle at X 100 and 50 wide accepts X from 97 to 153.
bool Near(const Gdiplus::Rect& rect, const Gdiplus::Point& point)
{
    return point.X >= rect.X - kLineSlack && point.X <= rect.GetRight() + kLineSlack
           && point.Y >= rect.Y - kLineSlack && point.Y <= rect.GetBottom() + kLineSlack;
}

int CentreX(const Gdiplus::Rect& rect)
{
    return rect.X + rect.Width / 2;
}

// parentPath may refer to a string inside `topics`, which push_back can move, so it is read only
// before the append; for the same reason the recursion keeps an index and not a reference. A node
// that is not a CNode is dropped with everything below it.
void Walk(CBaseNode* pNode, int nParent, int nLevel, const std::string& parentPath,
          std::vector<Topic>& topics)
{
    auto* pTopic = dynamic_cast<CNode*>(pNode);
    if (!pTopic)
        return;
    Topic topic;
    topic.pNode = pNode;
    topic.nLevel = nLevel;
    topic.nParent = nParent;
    const std::string text = TextOf(pNode);
    // An empty parent path adds no separator, so under a central topic without text the child Plan
    // is just "Plan".
    topic.path = parentPath.empty() ? text : parentPath + " / " + text;
    topic.rect = pNode->GetBoundingRect().GetRect();
    // A topic without a parent keeps bBranch false, even if it has a branch view.
    if (CBranchView* pBranch = pTopic->GetBranchView(); pBranch && nParent >= 0) {
        topic.bBranch = true;
        topic.branchStart = pBranch->GetStartPoint();
        topic.branchEnd = pBranch->GetEndPoint();
    }
    topics.push_back(topic);
    const int nIndex = static_cast<int>(topics.size()) - 1;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        Walk(pSub, nIndex, nLevel + 1, topics[static_cast<size_t>(nIndex)].path, topics);
}

} // namespace

std::string TextOf(CBaseNode* pNode)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

std::vector<Topic> Topics(CMindMapDoc& document)
{
    std::vector<Topic> topics;
    auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
    if (!pRoot)
        return topics;
    for (CBaseNode* pMain : pRoot->GetSubNodes())
        Walk(pMain, -1, 1, std::string(), topics);
    return topics;
}

const Topic* Find(const std::vector<Topic>& topics, const std::string& path)
{
    for (const Topic& topic : topics)
        if (topic.path == path)
            return &topic;
    return nullptr;
}

std::vector<std::string> LayoutFaults(const std::vector<Topic>& topics)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < topics.size(); ++i) {
        const Topic& topic = topics[i];
        if (topic.rect.Width <= 0 || topic.rect.Height <= 0)
            faults.push_back("'" + topic.path + "' has no area " + Describe(topic.rect));
        // Starting at i + 1 reports each pair once; a topic lying on its own parent counts too.
        for (size_t j = i + 1; j < topics.size(); ++j)
            if (Overlap(topic.rect, topics[j].rect))
                faults.push_back("'" + topic.path + "' " + Describe(topic.rect) + " overlaps '"
                                 + topics[j].path + "' " + Describe(topics[j].rect));
        if (topic.nParent < 0)
            continue;
        const Topic& parent = topics[static_cast<size_t>(topic.nParent)];
        // The side is the one the topic's main branch leaves the central topic on; every topic
        // further out lies beyond its parent on that side.
        const Topic* pCentral = &parent;
        // The climb ends because Walk gives a parent a smaller index than its children.
        while (pCentral->nParent >= 0)
            pCentral = &topics[static_cast<size_t>(pCentral->nParent)];
        // Equal centres count as right. With a parent from X 100 to 150, a topic on the right must
        // start at 150 or later, one on the left must end at 100 or earlier.
        const bool bRight = CentreX(topic.rect) >= CentreX(pCentral->rect);
        const bool bBeyond = bRight ? topic.rect.X >= parent.rect.GetRight()
                                    : topic.rect.GetRight() <= parent.rect.X;
        if (!bBeyond)
            faults.push_back("'" + topic.path + "' " + Describe(topic.rect)
                             + " is not beyond its parent " + Describe(parent.rect) + " on the "
                             + (bRight ? "right" : "left"));
        // A level 2 topic's parent is the central topic, which always compares as right of itself;
        // without this test each main topic on the left would be reported.
        if (topic.nLevel > 2) {
            const bool bParentRight = CentreX(parent.rect) >= CentreX(pCentral->rect);
            if (bParentRight != bRight)
                faults.push_back("'" + topic.path + "' is on the other side from its parent");
        }
        if (!topic.bBranch) {
            faults.push_back("'" + topic.path + "' has no line to its parent");
        } else {
            if (!Near(parent.rect, topic.branchStart))
                faults.push_back("the line to '" + topic.path + "' starts at "
                                 + Describe(topic.branchStart) + ", away from its parent "
                                 + Describe(parent.rect));
            if (!Near(topic.rect, topic.branchEnd))
                faults.push_back("the line to '" + topic.path + "' ends at "
                                 + Describe(topic.branchEnd) + ", away from the topic "
                                 + Describe(topic.rect));
        }
    }
    return faults;
}

std::map<std::string, Box> Rectangles(const std::vector<Topic>& topics)
{
    std::map<std::string, Box> rectangles;
    // Topics with the same path share one entry and the last one wins, while Find returns the
    // first.
    for (const Topic& topic : topics)
        rectangles[topic.path] =
            Box(topic.rect.X, topic.rect.Y, topic.rect.Width, topic.rect.Height);
    return rectangles;
}

} // namespace road
