/*
 * Checks a writer that puts each diagnostic line at the start of one shared buffer and hands it to
 * the host's boot log. The fixture supplies that log as a recorder and can withdraw it, so the
 * tests compare what the host received with what the buffer holds.
 */
#include "zaf/client/Diagnostics.h"

#include "FakeFramework.h"

#include <gtest/gtest.h>

class DiagnosticsTest : public FrameworkTest
{
};

TEST_F(DiagnosticsTest, EachLineStartsAtTheBeginningOfTheBuffer)
{
    WriteDiagnosticLine("LightingEngine::Read, Reading Compartments");
    WriteDiagnosticLine("CyUSB::OpenDriver, ", 3);
    EXPECT_EQ(fw.bootLog.lines, (std::vector<std::string>{"LightingEngine::Read, Reading Compartments",
                                                          "CyUSB::OpenDriver, 3"}));
    EXPECT_STREQ(BootLogBuffer(), "CyUSB::OpenDriver, 3");
}

TEST_F(DiagnosticsTest, ALineLongerThanTheBufferIsCutAndStillEnded)
{
    const std::string longLine(5000, 'x');
    WriteDiagnosticLine(longLine);
    ASSERT_EQ(fw.bootLog.lines.size(), 1u);
    // Of the 5000 characters written, 4095 arrive.
    EXPECT_EQ(fw.bootLog.lines[0], std::string(4095, 'x'));
    WriteDiagnosticLine("short");
    EXPECT_EQ(fw.bootLog.lines.back(), "short") << "the stream recovers for the next line";
}

TEST_F(DiagnosticsTest, WithoutTheHostsBootLogALineGoesNowhere)
{
    WriteDiagnosticLine("first");
    fw.RevokeBootLog();
    WriteDiagnosticLine("after the host revoked its log");
    EXPECT_EQ(fw.bootLog.lines, (std::vector<std::string>{"first"}));
    EXPECT_STREQ(BootLogBuffer(), "after the host revoked its log");
}
