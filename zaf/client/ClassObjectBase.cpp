/*
 * Builds a class object's name from the demangled type name, or from the raw name when demangling
 * fails.
 */
#include "zaf/client/ClassObjectBase.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

ORX::String ClassNameOf(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return ORX::String(std::string("class ") + (status == 0 && name ? name.get() : type.name()));
}
