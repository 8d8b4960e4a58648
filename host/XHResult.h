#pragma once
// A failed HRESULT thrown by the host's start-up code, with a text for the user.

#include "platform/HResult.h"

#include <stdexcept>
#include <string>

class XHResult : public std::runtime_error
{
public:
    XHResult(HRESULT code, const std::string &message) : std::runtime_error(message), mCode(code) {}
    HRESULT Code() const { return mCode; }

private:
    HRESULT mCode;
};
