#pragma once
// The library's exports and its module state: the class-object table with the one cached framework
// singleton, and the module lock count.

#include "zaf/interfaces/ZafIds.h"

#include <string>

#define ZAFCORE_EXPORT __attribute__((visibility("default")))

extern "C" {
// CLSID_ZAFFrameWork: creates the singleton on the first call and keeps it (one reference) until the
// library leaves the process; every call asks that one object for iid. Other class ids:
// CLASS_E_CLASSNOTAVAILABLE; a null out pointer: E_POINTER.
ZAFCORE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void **out);
// Always S_FALSE: the library is never unloaded while the process runs.
ZAFCORE_EXPORT HRESULT DllCanUnloadNow();
// The library carries no registration script and no type library: both answer SELFREG_E_CLASS and
// write nothing. Clients bind the library by path.
ZAFCORE_EXPORT HRESULT DllRegisterServer();
ZAFCORE_EXPORT HRESULT DllUnregisterServer();
}

// Clients beyond the class-object table's own reference lock the module.
void ZafModuleLock();
void ZafModuleUnlock();
long ZafModuleLockCount();

// Full path of the library file that holds this code.
std::string ZafModulePath();
