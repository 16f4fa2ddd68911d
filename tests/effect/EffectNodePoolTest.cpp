// The pool that an effect table's nodes come from, called directly: nodes
// apart and aligned across its blocks, freed nodes taken again, the blocks
// kept while a node is live, and a copied table independent of the pool.
// Run under AddressSanitizer too, where a node handed out twice or a block
// given back too early fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "effect/My3DEffectConfig.h"

namespace {

const size_t kNodeBytes = 72;

// Fills a node with a pattern of its index.
void Stamp(void* p, size_t nIndex)
{
    std::memset(p, static_cast<int>(nIndex & 0xFF), kNodeBytes);
}

// Whether the node still holds the pattern of its index.
bool HoldsStamp(const void* p, size_t nIndex)
{
    const unsigned char* pb = static_cast<const unsigned char*>(p);
    return std::all_of(pb, pb + kNodeBytes, [nIndex](unsigned char b) { return b == (nIndex & 0xFF); });
}

} // namespace

TEST(EffectNodePool, NodesAreApartAlignedAndTakenAgainOnceFreed)
{
    EffectNodePool pool;
    std::vector<void*> nodes;
    for (size_t i = 0; i < 5000; ++i) {   // several blocks, the largest ones too
        nodes.push_back(pool.Allocate(kNodeBytes));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(nodes.back()) % alignof(void*), 0u);
        Stamp(nodes.back(), i);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        ASSERT_TRUE(HoldsStamp(nodes[i], i)) << "node " << i << " overlaps another";

    std::set<void*> freed;
    for (size_t i = 0; i < nodes.size(); i += 3) {
        pool.Deallocate(nodes[i], kNodeBytes);
        freed.insert(nodes[i]);
    }
    for (size_t k = 0; k < freed.size(); ++k)
        EXPECT_EQ(freed.count(pool.Allocate(kNodeBytes)), 1u) << "a freed node is taken first";
    for (size_t i = 1; i < nodes.size(); i += 3)
        EXPECT_TRUE(HoldsStamp(nodes[i], i));

    // Another size is the heap's, given back there.
    void* pOther = pool.Allocate(kNodeBytes * 2);
    std::memset(pOther, 1, kNodeBytes * 2);
    pool.Deallocate(pOther, kNodeBytes * 2);
    for (void* p : nodes)
        pool.Deallocate(p, kNodeBytes);
}

TEST(EffectNodePool, BlocksStayWhileANodeIsLiveAndGoBackAfter)
{
    EffectNodePool pool;
    void* pKept = pool.Allocate(kNodeBytes);
    void* pFreed = pool.Allocate(kNodeBytes);
    Stamp(pKept, 7);
    pool.Deallocate(pFreed, kNodeBytes);
    pool.ReleaseUnused();   // one node is live: nothing goes back
    EXPECT_TRUE(HoldsStamp(pKept, 7));
    EXPECT_EQ(pool.Allocate(kNodeBytes), pFreed);
    pool.Deallocate(pFreed, kNodeBytes);
    pool.Deallocate(pKept, kNodeBytes);
    pool.ReleaseUnused();
    void* pNew = pool.Allocate(kNodeBytes);   // a new first block, writable whole
    Stamp(pNew, 3);
    EXPECT_TRUE(HoldsStamp(pNew, 3));
    pool.Deallocate(pNew, kNodeBytes);
}

TEST(EffectNodePool, ACopiedTableOutlivesThePoolOfItsSource)
{
    // The copy is made while the pool lives; the pool and its table are gone
    // before the copy is read (a node of the copy in the pool: a read of
    // freed memory).
    const EffectTable copy = [] {
        EffectNodePool pool;
        EffectTable table{EffectTable::allocator_type(&pool)};
        for (int i = 0; i < 100; ++i)
            table[CVelString(("effect" + std::to_string(i)).c_str())].nOffsetX = i;
        return EffectTable(table);
    }();
    ASSERT_EQ(copy.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const auto it = copy.find(CVelString(("effect" + std::to_string(i)).c_str()));
        ASSERT_NE(it, copy.end());
        EXPECT_EQ(it->second.nOffsetX, i);
    }
}
