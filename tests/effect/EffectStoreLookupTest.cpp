// The effect store's lookups with arguments out of range or null, called on
// the store itself (the wrapper never passes most of them). Each gives null;
// under AddressSanitizer a read past the change list fails the test too.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "effect/My3DEffectConfig.h"
#include "tests/common/TestSupport.h"

using testsupport::WriteFile;

namespace {

// A store loaded from an effect named "fire" in every table and a change
// list of the given names, one a line.
class EffectStoreLookup : public testing::Test {
protected:
    void Load(const std::string& strChangeList)
    {
        WriteFile("ini/My3DEffect1024.ini", "[fire]\nTitle=fire_1024\n");
        WriteFile("ini/My3DEffect800.ini", "[fire]\nTitle=fire_800\n");
        WriteFile("ini/EffectChange.ini", strChangeList);
        m_store.Load();
    }

    CMy3DEffectConfig m_store;
};

} // namespace

TEST_F(EffectStoreLookup, ChangeNamesOutsideTheListAreNull)
{
    // Four names fill the list's storage exactly (it grows 1, 2, 4): the
    // entry after the last is outside the allocation. Three leave it inside,
    // where only the result shows a read past the end.
    for (const char* pszList : {"glow\nfire\nglow\nsmoke\n", "glow\nfire\nglow\n"}) {
        Load(pszList);
        const int nCount = m_store.GetChangeCount();
        SCOPED_TRACE(std::to_string(nCount) + " names");
        ASSERT_GE(nCount, 3);
        ASSERT_NE(m_store.GetChangeName(nCount - 1), nullptr);
        EXPECT_STREQ(m_store.GetChangeName(0), "glow");
        for (int nIndex : {-1, nCount, nCount + 1, INT_MIN, INT_MAX})
            EXPECT_EQ(m_store.GetChangeName(nIndex), nullptr) << "index " << nIndex;
    }
}

TEST_F(EffectStoreLookup, AnEmptyChangeListHasNoFirstName)
{
    EXPECT_EQ(m_store.GetChangeName(0), nullptr);   // never loaded
    Load("");
    EXPECT_EQ(m_store.GetChangeCount(), 0);
    EXPECT_EQ(m_store.GetChangeName(0), nullptr);
}

TEST_F(EffectStoreLookup, ANullNameOrATableOutside0To2FindsNothing)
{
    Load("fire\n");
    for (int nMode : {0, 1, 2}) {
        m_store.SetMode(nMode);
        ASSERT_NE(m_store.FindEffect("fire"), nullptr) << "mode " << nMode;
        EXPECT_EQ(m_store.FindEffect(nullptr), nullptr) << "mode " << nMode;
        ASSERT_NE(m_store.FindEffectIn(nMode, "fire"), nullptr) << "table " << nMode;
        EXPECT_EQ(m_store.FindEffectIn(nMode, nullptr), nullptr) << "table " << nMode;
    }
    for (int nTable : {-1, 3, 4, INT_MIN, INT_MAX})
        EXPECT_EQ(m_store.FindEffectIn(nTable, "fire"), nullptr) << "table " << nTable;
}
