#include "internal/TaskGraph.h"

#include "internal/LinkCycleFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using ndbase::internal::CExecutionGraph;
using ndbase::internal::CLinkCycleFinder;
using ndbase::internal::CLinkGraph;

std::vector<unsigned> ExecutionOrder(const CExecutionGraph& graph)
{
    std::vector<unsigned> finished;
    EXPECT_TRUE(graph.FinishOrder(finished));
    return {finished.rbegin(), finished.rend()};
}

TEST(TaskGraph, ExecutionOrderPutsEveryVertexBeforeTheOnesItLeadsTo)
{
    // 0 is the document node; 1 and 3 its sub nodes, 2 a sub node of 1; a link 3 -> 1.
    CExecutionGraph graph(4);
    graph.AddEdge(0, 1);
    graph.AddEdge(1, 2);
    graph.AddEdge(0, 3);
    graph.AddEdge(3, 1);
    EXPECT_EQ(ExecutionOrder(graph), (std::vector<unsigned>{0, 3, 1, 2}));
}

TEST(TaskGraph, UnrelatedVerticesKeepTheOrderTheSearchFinishesThem)
{
    // The search starts from the lowest index and follows edges in the order added, so among
    // unrelated vertices the higher index comes first in the execution order.
    CExecutionGraph graph(3);
    EXPECT_EQ(ExecutionOrder(graph), (std::vector<unsigned>{2, 1, 0}));
    CExecutionGraph chain(3);
    chain.AddEdge(0, 2);
    chain.AddEdge(0, 1);
    EXPECT_EQ(ExecutionOrder(chain), (std::vector<unsigned>{0, 1, 2}));
}

TEST(TaskGraph, EdgesBeyondTheVerticesGrowTheGraph)
{
    CExecutionGraph graph(2);
    graph.AddEdge(1, 5);
    EXPECT_EQ(graph.VertexCount(), 6U);
}

TEST(TaskGraph, ACycleHasNoExecutionOrder)
{
    CExecutionGraph graph(3);
    graph.AddEdge(0, 1);
    graph.AddEdge(1, 2);
    graph.AddEdge(2, 0);
    std::vector<unsigned> finished;
    EXPECT_FALSE(graph.FinishOrder(finished));
}

TEST(TaskGraph, ExecutionGraphKeepsParallelEdgesLinkGraphDoesNot)
{
    CExecutionGraph order(2);
    EXPECT_TRUE(order.AddEdge(0, 1));
    EXPECT_TRUE(order.AddEdge(0, 1));
    EXPECT_EQ(order.EdgeCount(), 2U);

    CLinkGraph links(2);
    EXPECT_TRUE(links.AddEdge(0, 1));
    EXPECT_FALSE(links.AddEdge(0, 1));
    EXPECT_EQ(links.EdgeCount(), 1U);
}

TEST(TaskGraph, BackEdgesAreFoundAnywhereInTheGraph)
{
    CLinkGraph graph(5);
    graph.AddEdge(0, 1);
    graph.AddEdge(3, 4);
    EXPECT_FALSE(graph.HasCycle());
    graph.AddEdge(4, 3);
    EXPECT_TRUE(graph.HasCycle());

    CLinkGraph selfLoop(1);
    selfLoop.AddEdge(0, 0);
    EXPECT_TRUE(selfLoop.HasCycle());
}

// The execution graph keeps its own search; it must finish the vertices exactly as the
// general graph's search does, on acyclic graphs with parallel edges and grown vertices, and
// give up on the same graphs.
TEST(TaskGraph, ExecutionOrderMatchesTheGeneralSearch)
{
    for (unsigned seed = 0; seed < 400; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const unsigned vertices = 1 + random() % 40;
        const bool bAcyclic = random() % 4 != 0;
        CExecutionGraph graph(vertices);
        ndbase::internal::TaskGraph<boost::vecS> reference(vertices);
        const unsigned edges = random() % (3 * vertices);
        for (unsigned e = 0; e < edges; ++e) {
            unsigned from = random() % (vertices + 3); // now and then beyond the vertices
            unsigned to = random() % (vertices + 3);
            if (bAcyclic && from >= to) {
                if (from == to)
                    continue;
                std::swap(from, to); // only forward edges: no cycle
            }
            graph.AddEdge(from, to);
            reference.AddEdge(from, to);
            if (random() % 8 == 0) { // a parallel edge
                graph.AddEdge(from, to);
                reference.AddEdge(from, to);
            }
        }
        ASSERT_EQ(graph.VertexCount(), reference.VertexCount());
        std::vector<unsigned> finished;
        std::vector<unsigned> expected;
        const bool bOrdered = reference.FinishOrder(expected);
        ASSERT_EQ(graph.FinishOrder(finished), bOrdered);
        if (bOrdered)
            EXPECT_EQ(finished, expected);
    }
}

} // namespace

// The first link after whose edges the graph has a cycle, as a search after every link finds it.
TEST(LinkCycleFinder, NamesTheLinkASearchAfterEveryLinkNames)
{
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const unsigned vertices = 2 + random() % 30;
        CLinkCycleFinder finder;
        CLinkGraph graph(vertices);
        // A tree of fixed edges, and now and then a damaged one.
        for (unsigned v = 1; v < vertices; ++v) {
            const unsigned parent = random() % v;
            finder.AddFixedEdge(parent, v);
            graph.AddEdge(parent, v);
        }
        if (random() % 10 == 0) {
            finder.AddFixedEdge(vertices - 1, 0);
            graph.AddEdge(vertices - 1, 0);
        }
        long expected = -1;
        const unsigned links = random() % 40;
        for (unsigned link = 0; link < links; ++link) {
            finder.BeginLink();
            // A link's edges all lead into its successor, a summary's from each sub node.
            const unsigned to = random() % vertices;
            const unsigned edges = 1 + (random() % 4 == 0 ? random() % 3 : 0);
            for (unsigned e = 0; e < edges; ++e) {
                const unsigned from = random() % vertices;
                finder.AddLinkEdge(from, to);
                graph.AddEdge(from, to);
            }
            if (expected < 0 && graph.HasCycle())
                expected = link;
        }
        EXPECT_EQ(finder.FirstClosingLink(), expected);
    }
}
