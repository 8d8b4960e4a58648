// The question every write a user names a file for asks: answered by whoever set it (the program's document
// manager), no file while none is set, and never an empty name.

#include "platform/OpenDocumentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(OpenDocumentFiles, TheQuestionSetAnswersAndNoFileIsKeptWithoutOne)
{
    EXPECT_FALSE(IsOpenDocumentFile("/shows/a.ksshow")) << "no question set";
    std::vector<std::string> asked;
    SetOpenDocumentFileQuestion([&](const std::string &path) {
        asked.push_back(path);
        return path == "/shows/a.ksshow";
    });
    EXPECT_TRUE(IsOpenDocumentFile("/shows/a.ksshow"));
    EXPECT_FALSE(IsOpenDocumentFile("/shows/b.ksshow"));
    EXPECT_FALSE(IsOpenDocumentFile(""));
    EXPECT_EQ(asked, (std::vector<std::string>{"/shows/a.ksshow", "/shows/b.ksshow"}))
        << "an empty name is no file";
    SetOpenDocumentFileQuestion({});
    EXPECT_FALSE(IsOpenDocumentFile("/shows/a.ksshow")) << "the question taken away";
}
