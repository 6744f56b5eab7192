#pragma once

class CBaseNode;
class CMindMapDoc;

namespace nodara::internal {

/// Moves every selected object by the map distance (nodes with their branches) and records
/// one step "Move" when something changed.
void MoveSelectionBy(CMindMapDoc& document, int dx, int dy);
/// Makes the selected floating objects external objects of the node and moves selected nodes
/// under it, as one step "Move". `bInMapView`: floating objects change owner only there.
void AttachSelectionTo(CMindMapDoc& document, CBaseNode& target, bool bInMapView);

} // namespace nodara::internal
