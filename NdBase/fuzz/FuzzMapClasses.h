#pragma once

class CFactory;

/// Registers every class a map file may name: the map model's, the planning engine's and the
/// stand-ins of the program's own (document node, icon view, shapes, time types).
void RegisterFuzzMapClasses(CFactory& factory);
