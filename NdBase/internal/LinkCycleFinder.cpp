#include "LinkCycleFinder.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace ndbase::internal {

void CLinkCycleFinder::AddFixedEdge(unsigned from, unsigned to)
{
    // Fixed edges come before every link.
    if (!m_linkStarts.empty())
        return;
    m_edges.push_back({from, to});
    m_nVertices = std::max({m_nVertices, from + 1, to + 1});
}

void CLinkCycleFinder::BeginLink()
{
    m_linkStarts.push_back(m_edges.size());
}

void CLinkCycleFinder::AddLinkEdge(unsigned from, unsigned to)
{
    if (m_linkStarts.empty())
        BeginLink();
    m_edges.push_back({from, to});
    m_nVertices = std::max({m_nVertices, from + 1, to + 1});
}

std::vector<unsigned> CLinkCycleFinder::Components(unsigned vertices) const
{
    // Out-edges by vertex.
    std::vector<unsigned> first(vertices + 1, 0);
    for (const Edge& edge : m_edges)
        ++first[edge.from + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<unsigned> targets(m_edges.size());
    {
        std::vector<unsigned> next(first.begin(), first.end() - 1);
        for (const Edge& edge : m_edges)
            targets[next[edge.from]++] = edge.to;
    }
    // Tarjan's algorithm without recursion: a map of 50,000 tasks in a chain is that deep.
    constexpr unsigned kUnseen = ~0U;
    std::vector<unsigned> index(vertices, kUnseen);
    std::vector<unsigned> low(vertices, 0);
    std::vector<unsigned> component(vertices, kUnseen);
    std::vector<unsigned> stack;
    std::vector<std::pair<unsigned, unsigned>> path; // vertex and its next out-edge
    unsigned counter = 0;
    unsigned components = 0;
    for (unsigned root = 0; root < vertices; ++root) {
        if (index[root] != kUnseen)
            continue;
        path.push_back({root, first[root]});
        index[root] = low[root] = counter++;
        stack.push_back(root);
        while (!path.empty()) {
            auto& [v, edge] = path.back();
            if (edge < first[v + 1]) {
                const unsigned w = targets[edge++];
                if (index[w] == kUnseen) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    path.push_back({w, first[w]});
                } else if (component[w] == kUnseen) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            const unsigned done = v;
            path.pop_back();
            if (!path.empty())
                low[path.back().first] = std::min(low[path.back().first], low[done]);
            if (low[done] == index[done]) {
                unsigned w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    component[w] = components;
                } while (w != done);
                ++components;
            }
        }
    }
    return component;
}

long CLinkCycleFinder::FirstClosingLink() const
{
    if (m_linkStarts.empty())
        return -1;
    // A cycle lies inside one strong component of the whole graph, so only the edges inside
    // one can close it; they are few unless the map is full of cycles.
    const std::vector<unsigned> component = Components(m_nVertices);
    struct Inner
    {
        unsigned from;
        unsigned to;
        long link; // -1 for a fixed edge
    };
    std::vector<Inner> inner;
    long link = -1;
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        while (static_cast<std::size_t>(link + 1) < m_linkStarts.size()
               && m_linkStarts[static_cast<std::size_t>(link + 1)] <= i)
            ++link;
        const Edge& edge = m_edges[i];
        if (component[edge.from] == component[edge.to])
            inner.push_back({edge.from, edge.to, link});
    }
    if (inner.empty())
        return -1;
    // The inner vertices, numbered afresh.
    std::vector<unsigned> local(m_nVertices, ~0U);
    unsigned vertices = 0;
    for (Inner& edge : inner) {
        for (unsigned* p : {&edge.from, &edge.to}) {
            if (local[*p] == ~0U)
                local[*p] = vertices++;
            *p = local[*p];
        }
    }
    std::vector<unsigned> first(vertices + 1, 0);
    for (const Inner& edge : inner)
        ++first[edge.from + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<std::pair<unsigned, long>> out(inner.size()); // target and link
    {
        std::vector<unsigned> next(first.begin(), first.end() - 1);
        for (const Inner& edge : inner)
            out[next[edge.from]++] = {edge.to, edge.link};
    }
    // Whether the fixed edges and those of the links up to `last` hold a cycle: a topological
    // sort that cannot take every vertex.
    std::vector<unsigned> inDegree(vertices);
    std::vector<unsigned> ready;
    auto hasCycle = [&](long last) {
        std::fill(inDegree.begin(), inDegree.end(), 0U);
        for (const auto& [to, owner] : out) {
            if (owner <= last)
                ++inDegree[to];
        }
        ready.clear();
        for (unsigned v = 0; v < vertices; ++v) {
            if (inDegree[v] == 0)
                ready.push_back(v);
        }
        unsigned taken = 0;
        while (!ready.empty()) {
            const unsigned v = ready.back();
            ready.pop_back();
            ++taken;
            for (unsigned e = first[v]; e < first[v + 1]; ++e) {
                if (out[e].second <= last && --inDegree[out[e].first] == 0)
                    ready.push_back(out[e].first);
            }
        }
        return taken < vertices;
    };
    // Adding edges never removes a cycle: the first closing link is found by halving.
    long low = 0;
    long high = static_cast<long>(m_linkStarts.size()) - 1;
    if (!hasCycle(high))
        return -1;
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (hasCycle(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace ndbase::internal
