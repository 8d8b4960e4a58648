/*
 * Checks MsgProcessor, a chain that offers a message to its processors in the order they were
 * added and then to the target. An answer of exactly 1 takes the message and ends the offer; after
 * other answers it goes on. Handlers write their names to a shared log, which shows who was asked
 * and when. The later tests change the chain from inside a handler and watch reference counts.
 */
#include "tests/zafcore/ZafTestObjects.h"

#include "zafcore/core/MsgProcessor.h"

#include <gtest/gtest.h>

namespace {
class MessageChain : public testing::Test
{
protected:
    // The answer is what the handler returns for each message it is offered, so a test decides up
    // front who takes the message.
    COMPtr<TestHandler> handler(const std::string &name, LONG answer)
    {
        return COMPtr<TestHandler>(new TestHandler(name, answer, &log));
    }

    std::vector<std::string> log;
    TestController controller;
    MsgProcessor chain{&controller};
    COMPtr<TestMessage> message{new TestMessage(0x80010007)};
};

TEST_F(MessageChain, AProcessorAnsweringOneTakesTheMessage)
{
    auto first = handler("first", 1), second = handler("second", 0), target = handler("target", 1);
    chain.AddProcessor(first.get());
    chain.AddProcessor(second.get());
    EXPECT_EQ(chain.ProcessMessage(message.get(), target.get()), 1);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(MessageChain, AnyOtherAnswerLetsTheMessageGoOnToTheTarget)
{
    // Neither other success codes nor failures stop the message. The target's answer of 0 is what
    // the caller gets back, not the processor's, so even E_FAIL from p ends in S_OK.
    const LONG answers[] = {0, 2, -1, static_cast<LONG>(E_FAIL)};
    for (LONG answer : answers)
    {
        log.clear();
        // A new chain for each answer; in a shared one the processors of earlier rounds would be
        // asked again.
        MsgProcessor own(&controller);
        auto p = handler("p", answer), target = handler("target", 0);
        own.AddProcessor(p.get());
        EXPECT_EQ(own.ProcessMessage(message.get(), target.get()), S_OK) << answer;
        EXPECT_EQ(log, (std::vector<std::string>{"p", "target"})) << answer;
    }
    // An empty chain without a target is allowed and counts as success.
    EXPECT_EQ(chain.ProcessMessage(message.get(), nullptr), S_OK);
}

TEST_F(MessageChain, ProcessorsAreOfferedTheMessageInTheOrderAdded)
{
    auto a = handler("a", 0), b = handler("b", 0), c = handler("c", 0);
    chain.AddProcessor(a.get());
    chain.AddProcessor(b.get());
    chain.AddProcessor(c.get());
    // Adding a processor twice is refused and must not take a reference; otherwise the count below
    // would not fall back to 1 after the single removal.
    EXPECT_EQ(chain.AddProcessor(b.get()), E_FAIL);
    EXPECT_EQ(chain.RemoveProcessor(b.get()), S_OK);
    EXPECT_EQ(chain.RemoveProcessor(b.get()), E_FAIL);
    EXPECT_EQ(CountOf(b.get()), 1u);
    chain.ProcessMessage(message.get(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(MessageChain, ChangesDuringAnOfferReachOnlyProcessorsNotYetAsked)
{
    auto a = handler("a", 0), b = handler("b", 0), c = handler("c", 0), late = handler("late", 0);
    chain.AddProcessor(a.get());
    chain.AddProcessor(b.get());
    chain.AddProcessor(c.get());
    a->onHandle = [&](IMessage *) {
        chain.RemoveProcessor(a.get()); // itself: it stays alive for the offer
        chain.RemoveProcessor(b.get()); // not yet asked: skipped
        chain.AddProcessor(late.get()); // joins for the next message
    };
    chain.ProcessMessage(message.get(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    a->onHandle = nullptr;
    // a and b are gone by now and late was added behind c, so the second message shows the chain
    // as the handler left it.
    chain.ProcessMessage(message.get(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "late"}));
}

TEST_F(MessageChain, AProcessorReleasedDuringTheOfferLivesUntilItEnds)
{
    bool gone = false;
    // Held by a raw pointer on purpose: a COMPtr would keep the handler alive and the flag could
    // not turn true.
    auto *a = new TestHandler("a", 0, &log, &gone);
    chain.AddProcessor(a); // the chain holds the only reference
    a->onHandle = [&](IMessage *) {
        chain.RemoveProcessor(a);
        EXPECT_FALSE(gone);
    };
    chain.ProcessMessage(message.get(), nullptr);
    EXPECT_TRUE(gone);
}

TEST_F(MessageChain, TheMessageAndTheTargetAreHeldForTheWholeOffer)
{
    auto target = handler("target", 0);
    target->onHandle = [&](IMessage *) {
        // One reference is the test's, the other is taken for the length of the offer, so a
        // handler can drop its own without destroying either object.
        EXPECT_EQ(CountOf(message.get()), 2u);
        EXPECT_EQ(CountOf(target.get()), 2u);
    };
    chain.ProcessMessage(message.get(), target.get());
    EXPECT_EQ(CountOf(message.get()), 1u);
    EXPECT_EQ(CountOf(target.get()), 1u);
}

TEST_F(MessageChain, DestructionReleasesTheProcessors)
{
    auto a = handler("a", 0);
    {
        MsgProcessor own(&controller);
        own.AddProcessor(a.get());
        EXPECT_EQ(CountOf(a.get()), 2u);
    }
    EXPECT_EQ(CountOf(a.get()), 1u);
}
} // namespace
