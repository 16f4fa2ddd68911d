/*
 * Drives the message registry with receivers that record what reaches them. Each test starts from
 * the registry that QueryMyMsgHandler gives, registers receivers under lists of ids ended by 0,
 * dispatches messages, and checks the returned 1 or 0 and, where delivery matters, the recorded
 * pairs. The registry is one shared object behind global functions, so it is destroyed after each
 * test to keep registrations from leaking into the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <vellogic/MyMsgHandler.h>

namespace {

// A host receiver that notes every message and may run an action inside it.
class RecordingReceiver final : public IMyMsgReceiver {
public:
    // The call is noted before the action runs, so it is already on record when the action changes
    // the registry or dispatches again.
    void OnMessage(unsigned int nMsgId, int nParam) override
    {
        m_calls.emplace_back(nMsgId, nParam);
        // Calling an empty std::function throws, so receivers without an action must skip it.
        if (m_fnDuring)
            m_fnDuring();
    }

    std::vector<std::pair<unsigned int, int>> m_calls;
    std::function<void()>                     m_fnDuring;
};

// The receivers are members of the fixture and are destroyed only after TearDown, so the registry
// is gone before the objects it points to.
class MsgHandler : public testing::Test {
protected:
    void SetUp() override
    {
        m_pHandler = QueryMyMsgHandler();
        ASSERT_NE(m_pHandler, nullptr);
    }
    void TearDown() override { DestroyMyMsgHandler(); }

    IMyMsgHandler*    m_pHandler = nullptr;
    RecordingReceiver m_a;
    RecordingReceiver m_b;
};

using Calls = std::vector<std::pair<unsigned int, int>>;

TEST_F(MsgHandler, RoutesEachRegisteredIdToItsReceiverOnly)
{
    m_pHandler->Register(&m_a, 5u, 7u, 0u);
    m_pHandler->Register(&m_b, 9u, 0u);
    EXPECT_EQ(m_pHandler->Dispatch(7, 42), 1);
    EXPECT_EQ(m_pHandler->Dispatch(9, -3), 1);
    // 6 lies between the registered 5 and 7: the list names single ids, not a range. 0 is the end
    // marker and so never becomes an id of its own.
    EXPECT_EQ(m_pHandler->Dispatch(6, 1), 0);
    EXPECT_EQ(m_pHandler->Dispatch(0, 1), 0);
    EXPECT_EQ(m_a.m_calls, (Calls{{7u, 42}}));
    EXPECT_EQ(m_b.m_calls, (Calls{{9u, -3}}));
}

TEST_F(MsgHandler, FirstRegistrationOfAnIdWinsAndRepeatsAreHarmless)
{
    m_pHandler->Register(&m_a, 5u, 5u, 6u, 0u);
    // 5 already belongs to m_a and is passed over, but the list is read on, so 8 still goes to
    // m_b.
    m_pHandler->Register(&m_b, 5u, 8u, 0u);
    EXPECT_EQ(m_pHandler->Dispatch(5, 1), 1);
    EXPECT_EQ(m_pHandler->Dispatch(8, 2), 1);
    EXPECT_EQ(m_a.m_calls, (Calls{{5u, 1}}));
    EXPECT_EQ(m_b.m_calls, (Calls{{8u, 2}}));
}

TEST_F(MsgHandler, UnregisterRemovesTheIdWhoeverHoldsIt)
{
    m_pHandler->Register(&m_a, 5u, 6u, 0u);
    // The receiver argument is not compared with the holder: m_b is passed, yet m_a loses 5. The
    // unknown 77 is skipped, and 6 stays because the list does not name it.
    m_pHandler->Unregister(&m_b, 5u, 77u, 0u);   // 77 was never registered
    EXPECT_EQ(m_pHandler->Dispatch(5, 1), 0);
    EXPECT_EQ(m_pHandler->Dispatch(6, 1), 1);
    EXPECT_EQ(m_a.m_calls, (Calls{{6u, 1}}));
}

TEST_F(MsgHandler, NullReceiverOrAnEmptyListChangesNothing)
{
    m_pHandler->Register(&m_a, 5u, 0u);
    m_pHandler->Register(nullptr, 6u, 0u);
    m_pHandler->Register(&m_a, 0u, 7u, 0u);      // 0 first: the list is empty
    // A null receiver stops the removal, although any other receiver, even one that does not hold
    // 5, would have removed it.
    m_pHandler->Unregister(nullptr, 5u, 0u);
    m_pHandler->Unregister(&m_a, 0u, 5u, 0u);
    m_pHandler->Reserved();
    EXPECT_EQ(m_pHandler->Dispatch(5, 1), 1);
    EXPECT_EQ(m_pHandler->Dispatch(6, 1), 0);
    EXPECT_EQ(m_pHandler->Dispatch(7, 1), 0);
    // While a registry exists, a query returns that same object rather than a new one.
    EXPECT_EQ(m_pHandler, QueryMyMsgHandler());
}

TEST_F(MsgHandler, OnlyTheFirstHundredIdsOfAListAreRead)
{
    // 150 ids 1..150, then the end marker: only 1..100 register.
    m_pHandler->Register(&m_a, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u,
                         15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u,
                         29u, 30u, 31u, 32u, 33u, 34u, 35u, 36u, 37u, 38u, 39u, 40u, 41u, 42u,
                         43u, 44u, 45u, 46u, 47u, 48u, 49u, 50u, 51u, 52u, 53u, 54u, 55u, 56u,
                         57u, 58u, 59u, 60u, 61u, 62u, 63u, 64u, 65u, 66u, 67u, 68u, 69u, 70u,
                         71u, 72u, 73u, 74u, 75u, 76u, 77u, 78u, 79u, 80u, 81u, 82u, 83u, 84u,
                         85u, 86u, 87u, 88u, 89u, 90u, 91u, 92u, 93u, 94u, 95u, 96u, 97u, 98u,
                         99u, 100u, 101u, 102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u, 110u,
                         111u, 112u, 113u, 114u, 115u, 116u, 117u, 118u, 119u, 120u, 121u, 122u,
                         123u, 124u, 125u, 126u, 127u, 128u, 129u, 130u, 131u, 132u, 133u, 134u,
                         135u, 136u, 137u, 138u, 139u, 140u, 141u, 142u, 143u, 144u, 145u, 146u,
                         147u, 148u, 149u, 150u, 0u);
    // The limit shows between two neighbours: 100 is delivered and gives 1, 101 gives 0.
    for (unsigned int nId = 1; nId <= 150; ++nId)
        EXPECT_EQ(m_pHandler->Dispatch(nId, 0), nId <= 100 ? 1 : 0) << "id " << nId;

    // Unregister reads the same way: ids 1..100 go, nothing behind them is read.
    m_pHandler->Unregister(&m_a, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u,
                           15u, 16u, 17u, 18u, 19u, 20u, 21u, 22u, 23u, 24u, 25u, 26u, 27u,
                           28u, 29u, 30u, 31u, 32u, 33u, 34u, 35u, 36u, 37u, 38u, 39u, 40u,
                           41u, 42u, 43u, 44u, 45u, 46u, 47u, 48u, 49u, 50u, 51u, 52u, 53u,
                           54u, 55u, 56u, 57u, 58u, 59u, 60u, 61u, 62u, 63u, 64u, 65u, 66u,
                           67u, 68u, 69u, 70u, 71u, 72u, 73u, 74u, 75u, 76u, 77u, 78u, 79u,
                           80u, 81u, 82u, 83u, 84u, 85u, 86u, 87u, 88u, 89u, 90u, 91u, 92u,
                           93u, 94u, 95u, 96u, 97u, 98u, 99u, 1u, 100u, 0u);
    // The list holds 1 to 99, then 1 again in the hundredth place, then 100. The repeated 1
    // removes nothing but still uses up a place, so reading stops just before 100.
    EXPECT_EQ(m_pHandler->Dispatch(99, 0), 0);
    EXPECT_EQ(m_pHandler->Dispatch(100, 0), 1);   // it was the 101st id of that list
}

TEST_F(MsgHandler, ReceiverMayChangeTheRegistryWhileItIsCalled)
{
    m_pHandler->Register(&m_a, 5u, 0u);
    // Removes the entry being dispatched, adds another and dispatches to it, all inside the outer
    // call. Dispatch therefore must not touch its entry after calling the receiver, nor hold a
    // lock that the same thread cannot take again.
    m_a.m_fnDuring = [&] {
        m_pHandler->Unregister(&m_a, 5u, 0u);
        m_pHandler->Register(&m_b, 6u, 0u);
        EXPECT_EQ(m_pHandler->Dispatch(6, 9), 1);
    };
    // Still 1: the message was delivered, even though its registration was gone when the receiver
    // returned.
    EXPECT_EQ(m_pHandler->Dispatch(5, 1), 1);
    // Without the action, a wrong second delivery would only add a record, which the comparison of
    // m_a's calls would show.
    m_a.m_fnDuring = nullptr;
    EXPECT_EQ(m_pHandler->Dispatch(5, 2), 0);
    EXPECT_EQ(m_a.m_calls, (Calls{{5u, 1}}));
    EXPECT_EQ(m_b.m_calls, (Calls{{6u, 9}}));
}

TEST_F(MsgHandler, DestroyForgetsEveryRegistrationAndAQueryMakesAnEmptyRegistry)
{
    m_pHandler->Register(&m_a, 5u, 0u);
    // From here on m_pHandler points to a destroyed object, so the rest of the test works through
    // pNew alone.
    DestroyMyMsgHandler();
    DestroyMyMsgHandler();                       // without a registry: nothing
    // Destroying the registry sends its receivers no message.
    EXPECT_TRUE(m_a.m_calls.empty());
    IMyMsgHandler* pNew = QueryMyMsgHandler();
    ASSERT_NE(pNew, nullptr);
    // Emptiness is checked by behaviour, not by comparing pointers, since a new object may get the
    // old address. TearDown destroys this one.
    EXPECT_EQ(pNew->Dispatch(5, 1), 0);
    EXPECT_TRUE(m_a.m_calls.empty());
}

} // namespace
