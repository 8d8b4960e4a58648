#pragma once
// What a name that the user gives an object must have: at least one character that is not white space,
// so that the name can be seen in lists, menus and the explorer. The refusal's text is the one every
// prompt for a name shows.

#include "platform/OrxString.h"

bool HasVisibleCharacter(const ORX::String &name);

inline constexpr const char *kNameWithoutVisibleCharacters =
    "This name cannot be used because it does not contain any visible characters";
