#pragma once

// Project maps for the benchmarks of the task and exchange code: a document with the few
// classes a map needs, and a plan of many linked tasks on it.

#include <memory>
#include <string>

class CMindMapDoc;
class CNode;

namespace projectplan {

/// An empty map with a central topic and nothing else.
std::unique_ptr<CMindMapDoc> Document();

/// Fills `map` (made by Document) with a central topic and `nTopics` topics below it, in main
/// topics of `nPerBranch` topics each, every tenth topic with a short rich-text note; the
/// central topic, or null when the map has no document node.
CNode* NotedTopics(CMindMapDoc& map, int nTopics, int nPerBranch);

/// A project map of `nTasks` tasks: phases of 99 tasks each, every task linked to the one
/// before it.
std::unique_ptr<CMindMapDoc> Plan(int nTasks);

/// Writes a .docx through the word processor of the layer: `nHeadings` headings, every fifth a
/// Heading 1, four body paragraphs of about sixty words under each (about a page a heading).
bool WriteWordDocument(const std::string& path, int nHeadings);

/// Writes the task list of the layer's task application: `nTasks` tasks, each dated over two
/// days from March 2026 on, every third with a description and every fifth of high importance.
bool WriteTaskList(const std::string& path, int nTasks);

} // namespace projectplan
