#include "latticor/LatticorClass.h"

namespace NKGrid {

LatticorClass::~LatticorClass() = default;

} // namespace NKGrid
