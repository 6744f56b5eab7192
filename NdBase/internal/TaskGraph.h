#pragma once

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/depth_first_search.hpp>
#include <boost/graph/topological_sort.hpp>

#include <cstddef>
#include <iterator>
#include <vector>

namespace ndbase::internal {

/// A directed graph of node indices. With vecS out-edges every added edge is kept, in the
/// order added; with setS an edge that exists is not added again.
template <class OutEdges> class TaskGraph
{
public:
    explicit TaskGraph(std::size_t vertices)
        : m_graph(vertices)
    {}

    /// Grows the graph when an index lies beyond it. False when a set-based graph had the edge.
    bool AddEdge(unsigned from, unsigned to) { return boost::add_edge(from, to, m_graph).second; }

    std::size_t EdgeCount() const { return boost::num_edges(m_graph); }
    std::size_t VertexCount() const { return boost::num_vertices(m_graph); }

    /// A depth-first search from the vertices in index order finds a back edge.
    bool HasCycle() const
    {
        bool bFound = false;
        boost::depth_first_search(m_graph, boost::visitor(BackEdgeRecorder(&bFound)));
        return bFound;
    }

    /// The vertices in the order the depth-first search finishes them (the reverse of an
    /// execution order); false, with `finished` unspecified, when the graph has a cycle.
    bool FinishOrder(std::vector<unsigned>& finished) const
    {
        finished.clear();
        finished.reserve(VertexCount());
        try {
            boost::topological_sort(m_graph, std::back_inserter(finished));
        } catch (const boost::not_a_dag&) {
            return false;
        }
        return true;
    }

private:
    using Graph = boost::adjacency_list<OutEdges, boost::vecS, boost::directedS>;

    struct BackEdgeRecorder : boost::default_dfs_visitor
    {
        explicit BackEdgeRecorder(bool* pFlag)
            : pFound(pFlag)
        {}
        bool* pFound;
        template <class Edge, class G> void back_edge(Edge, const G&) { *pFound = true; }
    };

    Graph m_graph;
};

/// The execution-order graph: parallel edges are kept.
class CExecutionGraph : public ndbase::internal::TaskGraph<boost::vecS>
{
public:
    using TaskGraph::TaskGraph;
};

/// The validation and cycle-breaking graph: an edge is held once.
class CLinkGraph : public ndbase::internal::TaskGraph<boost::setS>
{
public:
    using TaskGraph::TaskGraph;
};

} // namespace ndbase::internal
