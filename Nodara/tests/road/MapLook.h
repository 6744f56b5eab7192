#pragma once

// What a person sees of a map: its topics' rectangles and branch lines, and the faults a person
// would point at (topics on top of each other, a child on the wrong side of its parent, a line
// that ends away from its topic).

#include <gdiplus.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

class CBaseNode;
class CMindMapDoc;

namespace road {

struct Topic
{
    std::string path; // the texts from the central topic down, joined by " / "
    int nLevel = 0;   // 1 for the central topic
    int nParent = -1; // index of the parent topic
    Gdiplus::Rect rect;
    bool bBranch = false; // the line from its parent
    Gdiplus::Point branchStart;
    Gdiplus::Point branchEnd;
    CBaseNode* pNode = nullptr;
};

/// The text of a topic's first text view.
std::string TextOf(CBaseNode* pNode);
/// The topics of the map, parents before their children.
std::vector<Topic> Topics(CMindMapDoc& document);
/// The topic whose path is `path`, or null.
const Topic* Find(const std::vector<Topic>& topics, const std::string& path);
/// What a person would see wrong with the map's layout; empty when nothing.
std::vector<std::string> LayoutFaults(const std::vector<Topic>& topics);
/// Left, top, width and height.
using Box = std::tuple<int, int, int, int>;
/// The rectangles by path.
std::map<std::string, Box> Rectangles(const std::vector<Topic>& topics);

} // namespace road
