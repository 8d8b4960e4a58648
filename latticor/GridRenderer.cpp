/*
 * Gives the default row label, which writes nothing to the stream.
 */
#include "latticor/GridRenderer.h"

namespace NKGrid {

void GridRenderer::GetRowLabel(int, std::ostream &) {}

} // namespace NKGrid
