#pragma once

// The grid library is a shared library of its own: the host and the core link its classes, so every
// class they use is exported and the rest stays hidden.
#define LATTICOR_EXPORT __attribute__((visibility("default")))
