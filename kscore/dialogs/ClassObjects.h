#pragma once
// Helpers of the object lists: the class objects registered for a category, an object made by one of them,
// and whether a container holds an object of a name.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <vector>

// The class objects of the category, in the order the framework's object factory lists them, appended.
void EnumClassObjects(const GUID &category, std::vector<COMPtr<IZAFClassObject>> &out);
// A new object of the class: made for the context when the class object answers IContextClassObject, else a
// plain instance when it answers IGenericClassObject; null otherwise or when it makes none.
COMPtr<IUnknown> CreateObjectOf(IZAFClassObject *classObject, IUnknown *context);
// Whether an object of the container, asked through its INameableObject, has exactly that name.
bool ContainerHasName(IContainer *container, const ORX::String &name);
