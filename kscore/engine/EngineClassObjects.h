#pragma once
// The class objects of the lighting model that a show's reader needs: sequence steps, sequences, cue
// information, sub-scenes, fixture types, fixtures and lights. The show document class makes them when it
// is made; the core's module entry makes sure of them as well.

// Registers the seven class objects with the framework's object factory, in the order above, the effect
// classes through their persistent-class face. Once per framework: later calls do nothing, and nothing is
// registered (or remembered) while no framework can be reached. Registration results are not looked at.
void RegisterEngineClassObjects();
