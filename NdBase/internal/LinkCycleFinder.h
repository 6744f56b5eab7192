#pragma once

#include <cstddef>
#include <vector>

namespace ndbase::internal {

/// The edges of the task graph in the order planning adds them: first the fixed ones (parent
/// to sub node), then one group per task link. Finds the first link after whose edges the graph
/// has a cycle, as a depth-first search after every link would, at the cost of one search for
/// strong components and a few sorts of what lies inside them.
class CLinkCycleFinder
{
public:
    void AddFixedEdge(unsigned from, unsigned to);
    /// Starts the next link's group of edges.
    void BeginLink();
    void AddLinkEdge(unsigned from, unsigned to);
    std::size_t LinkCount() const { return m_linkStarts.size(); }

    /// The index of that link in the order of BeginLink, or -1 when the whole graph has no
    /// cycle. A cycle among the fixed edges alone names the first link.
    long FirstClosingLink() const;

private:
    struct Edge
    {
        unsigned from;
        unsigned to;
    };

    /// The strong component of every vertex.
    std::vector<unsigned> Components(unsigned vertices) const;

    std::vector<Edge> m_edges;
    std::vector<std::size_t> m_linkStarts; // where each link's edges begin in m_edges
    unsigned m_nVertices = 0;
};

} // namespace ndbase::internal
