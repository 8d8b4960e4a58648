#pragma once
// Fills a drawing with the geometry of a DXF file (a venue's architectural plan, a truss drawing): its
// lines, circles, arcs and polylines become plan items in metres, scaled from the file's units.

#include "kscore/lib/util/WorkProgress.h"
#include "kscore/plan/model/Drawing.h"

#include <string>

// The file's items in metres, in file order, not yet in any drawing. The file is checked first for what
// the DXF reader and a plan can hold (DxfCheck.h): a file refused there, or one that cannot be opened or
// read, answers E_FAIL with the reason for the user; the user's stop answers E_ABORT. Only the ENTITIES
// section is drawn; each INSERT places its block's entities where the insert puts them (moved, turned and
// scaled). `units` is a `DrawingUnits` code. A drawing of only other entities gives S_OK and no items.
HRESULT ReadDxfItems(const std::string &path, DWORD units, DrawingItemContainer &items, std::string *reason,
                     WorkProgress *progress);

// Reads the file whole first: a file that is refused, cannot be opened or read answers E_FAIL (with the
// reason) and leaves the drawing as it was. Otherwise the items join the drawing, which is then moved to its
// reference point (or the centre of its extent), and S_OK.
HRESULT ImportDxf(Drawing &drawing, const std::string &path, DWORD units, std::string *reason = nullptr,
                  WorkProgress *progress = nullptr);
