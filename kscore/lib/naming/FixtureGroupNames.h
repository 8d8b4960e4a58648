#pragma once
// The names under which the fixture library's lists file a type whose category or manufacturer is empty.

inline constexpr const char *kNoCategoryGroup = "<No Category>";
inline constexpr const char *kNoManufacturerGroup = "<No Manufacturer>";
