#pragma once
// The fixture model's editors that live here: the fixture-type editor behind a type's ShowEditor and the
// "Fixture Properties" sheet behind a light's ShowProperties. The program installs them at start.

#include "platform/OrxString.h"
#include "platform/Types.h"

struct IContainer;
struct IFixtureClass;
struct IUnknown;

void InstallFixtureEditors();

// What the show's windows open through their openers: the palette (the type chosen, borrowed, or null),
// the properties of several lights (a container of IFixtureComp) and the editor of one type.
IFixtureClass *RunFixturePalleteForShow(HWND parent, IUnknown *show, const ORX::String &caption,
                                        bool addEnabled, bool hideNameAndNumber, LONG startChannel);
void RunMultipleFixturePropertiesForShow(HWND parent, IUnknown *show, IContainer *lights);
// The fixture-type editor on the type, with the show's fixture library for its category list.
HRESULT RunFixtureTypeEditorForShow(HWND parent, IUnknown *show, IFixtureClass *type);
// The modeless palette for the show, its channel field on the channel after the last one the show's
// lights use.
void ShowFixturePalleteForShow(HWND parent, IUnknown *show);
