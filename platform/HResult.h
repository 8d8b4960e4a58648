/*
 * Defines result codes whose sign carries the outcome: negative values are failures, zero and
 * above are successes. The two test functions look at the sign alone, and the errno mapping builds
 * values that follow the same rule.
 */
#pragma once
// HRESULT values used at the framework's interface boundaries.

#include "platform/Types.h"

constexpr HRESULT S_OK = 0;
// Counts as success for SUCCEEDED, so a caller that must tell it from S_OK has to compare the
// value.
constexpr HRESULT S_FALSE = 1;
// The cast turns a value with the top bit set into a negative HRESULT, which FAILED relies on.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201);

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Maps a POSIX errno value into the Win32 facility, as HRESULT_FROM_WIN32 does for system errors.
constexpr HRESULT HResultFromErrno(int error)
{
    // ENAMETOOLONG, 36 on Linux, gives 0x80070024. Zero stays S_OK, and a negative value passes
    // through unchanged as a failure.
    return error <= 0 ? static_cast<HRESULT>(error)
                      : static_cast<HRESULT>((static_cast<DWORD>(error) & 0xFFFF) | 0x80070000u);
}
