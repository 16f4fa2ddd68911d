// A hub, one 3D effect object and the stand-in host's journal, over effect
// files that each test writes first.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vellogic/My3DEffect.h>
#include <vellogic/VelLogic.h>

#include "standin/3d/Standin3D.h"
#include "tests/common/TestSupport.h"

typedef std::vector<std::string> Lines;

// The effect tables and change list most tests run on.
inline void WriteStandardEffectFiles()
{
    testsupport::WriteFile("ini/My3DEffect1024.ini",
                           "; effect table of the 1024-wide layout\n"
                           "[fire]\nTitle=fire_1024\nOffsetX=10\nOffsetY=-20\nOffsetZ=30\n"
                           "[smoke]\nOffsetX=4\nOffsetY=5\nOffsetZ=6\n"
                           "[plain]\nTitle=plain_1024\n"
                           "[shared]\nTitle=shared_1024\n");
    testsupport::WriteFile("ini/My3DEffect800.ini",
                           "[fire]\nTitle=fire_800\nOffsetX=8\nOffsetY=-16\nOffsetZ=24\n"
                           "[shared]\nTitle=shared_800\n"
                           "[untitled]\nOffsetX=1\n");
    testsupport::WriteFile("ini/EffectChange.ini", "; names as the host holds them\nglow\nfire\nglow\n");
}

class EffectTest : public testing::Test {
protected:
    void SetUp() override
    {
        Standin3DReset();
        // The hub also reads the animation selection file: an empty one logs nothing.
        testsupport::WriteFile("ini/AniSelection.ini", "");
    }

    void TearDown() override
    {
        if (m_pEffect != nullptr)
            m_pEffect->Release();
        DestroyVelLogic();
        Standin3DReset();
    }

    // Creates the hub (which loads the files) and an effect object; the
    // journal starts empty after that.
    void Start()
    {
        m_pLogic = QueryVelLogic();
        ASSERT_NE(m_pLogic, nullptr);
        CreateEffect();
    }

    void CreateEffect()
    {
        m_pEffect = My3DEffectCreate();
        ASSERT_NE(m_pEffect, nullptr);
        Standin3DJournal().Clear();
    }

    // The host calls since the last look.
    static Lines Calls() { return Standin3DJournal().Take(); }

    IVelLogic*   m_pLogic = nullptr;
    IMy3DEffect* m_pEffect = nullptr;
};
