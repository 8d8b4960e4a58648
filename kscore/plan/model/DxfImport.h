#pragma once
// Fills a drawing with the geometry of a DXF file (a venue's architectural plan, a truss drawing): its
// lines, circles, arcs and polylines become plan items in metres, scaled from the file's units.

#include "kscore/plan/model/Drawing.h"

#include <string>

// Reads the file whole first: a file that cannot be opened or read answers E_FAIL and leaves the drawing as
// it was. Otherwise the items join the drawing, which is then moved to its reference point (or the centre
// of its extent), and S_OK. Only the ENTITIES section is drawn; each INSERT places its block's entities
// where the insert puts them (moved, turned and scaled). `units` is a `DrawingUnits` code.
HRESULT ImportDxf(Drawing &drawing, const std::string &path, DWORD units);
