#pragma once

// Project maps for the benchmarks of the task and exchange code: a document with the few
// classes a map needs, and a plan of many linked tasks on it.

#include <memory>

class CMindMapDoc;

namespace projectplan {

/// An empty map with a central topic and nothing else.
std::unique_ptr<CMindMapDoc> Document();

/// A project map of `nTasks` tasks: phases of 99 tasks each, every task linked to the one
/// before it.
std::unique_ptr<CMindMapDoc> Plan(int nTasks);

} // namespace projectplan
