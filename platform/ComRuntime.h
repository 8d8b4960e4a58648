#pragma once
// In-process stand-in for the COM class-object table and OLE initialisation. The table lives in
// this shared library so that every module of the process sees one copy.

#include "platform/Unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Publishes a class object. The table holds one reference until the registration is revoked.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown *object, DWORD context, DWORD flags, DWORD *cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Finds the newest registration of the class whose context overlaps the one asked for and hands out
// the interface asked of it. REGDB_E_CLASSNOTREG when no registration matches.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void *serverInfo, REFIID iid, void **out);

// Nested initialisation: every successful call must be matched by one OleUninitialize.
// S_OK for the first level, S_FALSE for a nested one.
HRESULT OleInitialize(void *reserved);
void OleUninitialize();
int OleInitializeDepth();
