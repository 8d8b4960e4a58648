#pragma once
// The context-menu entries of the show's explorer nodes: new objects and copies, renaming, organising,
// clipboard copy and paste of scenes, properties and the deletion of macros. Each entry names the node class
// whose menu shows it; the host lists a node's entries in the order they were registered and runs the one
// chosen with the root document of the node's show. GUI thread only.

#include "zaf/interfaces/IExplorerNode.h"

// Registers the entries with the universal node class, in the order of their menus.
void RegisterExplorerMenuItems(IUniversalNodeClass &nodes);
