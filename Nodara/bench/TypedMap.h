#pragma once

// A map made the way a person makes one, for the benchmarks that open and show maps: File New
// on the stock mind-map template, topics added with the insert commands in a map view and
// named, saved by the program.

#include <memory>
#include <string>

class CBaseNode;
class CMindMapDoc;

namespace typedmap {

/// The map's file, made once per run: a central topic with `kBranches` main topics of
/// `kTopicsPerBranch` sub topics each. Empty when the stock template is missing.
const std::string& File();
constexpr int kBranches = 20;
constexpr int kTopicsPerBranch = 49; // with the branches and the central topic: 1,001 topics

/// Why the map below `pMain` is not readable (two topics overlap, or a topic lies on the wrong
/// side of its parent), or empty when every topic is where a layout puts it.
std::string Unreadable(CBaseNode* pMain);

/// A new map of the program's stock template `pszTemplate` (a path in its template folder), as
/// File New makes it, outside any window; null when the template is missing.
std::unique_ptr<CMindMapDoc> NewStockMap(const char* pszTemplate);

} // namespace typedmap
