#pragma once
// A container tells its observers when an object goes in or out, but not when an object it holds changes. For
// a container of adjuster sites (the fixture library's types), or of objects that keep an observer list of
// their own (ISimpleObservers: a sequence's steps), the relay closes that gap: a change such an object tells
// its observers (an edit in any window, its undo or redo) reaches the container's observers as OnItemChanged
// at the object's position, so every list of the container follows it, and a sorted view moves the object to
// its new place. The container keeps the relay as one of its observers; the relay holds the objects it
// watches until they leave the container or the container lets its observers go. GUI thread.

struct IContainer;

// Installs the relay on the container, watching what it holds now and whatever comes in later; false when
// there is no container or it takes no observer.
bool RelayItemChanges(IContainer *container);
