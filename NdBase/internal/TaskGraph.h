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

/// The execution-order graph: parallel edges are kept. It orders as TaskGraph<vecS> does (a
/// depth-first search from the vertices in index order, edges in the order added) but keeps
/// its edges in one array, since a plan builds it anew for every object of the map.
class CExecutionGraph
{
public:
    explicit CExecutionGraph(std::size_t vertices)
        : m_nVertices(vertices)
    {}

    /// Grows the graph when an index lies beyond it; always true.
    bool AddEdge(unsigned from, unsigned to)
    {
        m_edges.push_back({from, to});
        const std::size_t needed = std::size_t{from > to ? from : to} + 1;
        if (needed > m_nVertices)
            m_nVertices = needed;
        return true;
    }

    std::size_t EdgeCount() const { return m_edges.size(); }
    std::size_t VertexCount() const { return m_nVertices; }

    /// The vertices in the order the depth-first search finishes them (the reverse of an
    /// execution order); false, with `finished` unspecified, when the graph has a cycle. The
    /// search starts from the vertices of `first` in their order, then from the others in
    /// index order.
    bool FinishOrder(std::vector<unsigned>& finished, const std::vector<unsigned>& first = {}) const
    {
        const std::size_t n = m_nVertices;
        // Out-edges grouped by vertex, each group in the order its edges were added.
        std::vector<std::size_t> begin(n + 1, 0);
        for (const Edge& edge : m_edges)
            ++begin[edge.from + 1];
        for (std::size_t v = 0; v < n; ++v)
            begin[v + 1] += begin[v];
        std::vector<unsigned> targets(m_edges.size());
        {
            std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
            for (const Edge& edge : m_edges)
                targets[next[edge.from]++] = edge.to;
        }
        finished.clear();
        finished.reserve(n);
        enum : unsigned char { kWhite, kGray, kBlack };
        std::vector<unsigned char> colour(n, kWhite);
        struct Frame
        {
            unsigned vertex;
            std::size_t edge;
        };
        std::vector<Frame> stack;
        const auto search = [&](std::size_t root) {
            if (root >= n || colour[root] != kWhite)
                return true;
            colour[root] = kGray;
            stack.push_back({static_cast<unsigned>(root), begin[root]});
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (top.edge == begin[top.vertex + 1]) {
                    colour[top.vertex] = kBlack;
                    finished.push_back(top.vertex);
                    stack.pop_back();
                    continue;
                }
                const unsigned to = targets[top.edge++];
                if (colour[to] == kGray)
                    return false;
                if (colour[to] == kWhite) {
                    colour[to] = kGray;
                    stack.push_back({to, begin[to]});
                }
            }
            return true;
        };
        for (const unsigned root : first) {
            if (!search(root))
                return false;
        }
        for (std::size_t root = 0; root < n; ++root) {
            if (!search(root))
                return false;
        }
        return true;
    }

private:
    struct Edge
    {
        unsigned from;
        unsigned to;
    };
    std::vector<Edge> m_edges;
    std::size_t m_nVertices;
};

/// The validation and cycle-breaking graph: an edge is held once.
class CLinkGraph : public ndbase::internal::TaskGraph<boost::setS>
{
public:
    using TaskGraph::TaskGraph;
};

} // namespace ndbase::internal
