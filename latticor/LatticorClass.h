#pragma once

#include "latticor/LatticorExport.h"

namespace NKGrid {

// A column's cell class: paints a value of one kind and makes its in-place editor. The column owns it.
class LATTICOR_EXPORT LatticorClass
{
public:
    LatticorClass() = default;
    LatticorClass(const LatticorClass &) = default;
    LatticorClass &operator=(const LatticorClass &) = default;
    virtual ~LatticorClass();
};

} // namespace NKGrid
