/*
 * Tests the exception type of the client library, which joins a result code to a readable text.
 * Built from a code, it looks the text up, and FormatHResultText must give the same one; built
 * from a text, it takes E_FAIL as its code.
 */
#include "zaf/client/XORX.h"

#include "platform/HResult.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

TEST(XORX, CarriesTheCodeAndItsText)
{
    struct Case
    {
        HRESULT code;
        std::string text;
    };
    // Codes made from errno values are compared with strerror's own text, so no system wording is
    // fixed here. Two codes may share a text, and a code without one, S_OK included, gives an
    // empty string.
    const Case cases[] = {
        {E_FAIL, "Unspecified error"},
        {E_NOTIMPL, "Not implemented"},
        {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
        {HResultFromErrno(EACCES), std::strerror(EACCES)},
        {HResultFromErrno(ENOENT), std::strerror(ENOENT)},
        {static_cast<HRESULT>(0x80048205), "A stored object is of a newer version than this program reads."},
        {static_cast<HRESULT>(0x80048204), "A stored object is of a newer version than this program reads."},
        {static_cast<HRESULT>(0x80048206),
         "A stored message is of a version that this program does not read."},
        {static_cast<HRESULT>(0x80048209), ""},
        {S_OK, ""},
    };
    for (const Case &c : cases)
    {
        const XORX error(c.code, nullptr);
        EXPECT_EQ(error.hr, c.code) << std::hex << c.code;
        EXPECT_EQ(error.message.narrow(), c.text) << std::hex << c.code;
        EXPECT_EQ(FormatHResultText(c.code, nullptr).narrow(), c.text) << std::hex << c.code;
    }
}

TEST(XORX, AMessageAloneMeansEFail)
{
    const XORX error(ORX::String("An Error was encountered while reading the file"));
    EXPECT_EQ(error.hr, E_FAIL);
    EXPECT_EQ(error.message, "An Error was encountered while reading the file");
}

TEST(XORX, IsThrownAndCaughtByValue)
{
    try
    {
        throw XORX(static_cast<HRESULT>(0x80048205), nullptr);
    }
    catch (const XORX &caught)
    {
        EXPECT_EQ(caught.hr, static_cast<HRESULT>(0x80048205));
        // Returning from the handler makes the FAIL below reachable only if nothing was thrown.
        return;
    }
    FAIL() << "not caught";
}
