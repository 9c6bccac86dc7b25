#pragma once
// The lobby scene built headless, as the game builds it, with a scripted ad service; the battle
// scene it may load is left empty.

#include "lobby/select_scene.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene.h"
#include "platform/store.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

struct LobbyTest : ::testing::Test
{
    // The lobby reads its quest table.
    Engine engine{
        EngineSetup{.savePath = {}, .assetsDir = TILEKEEP_SOURCE_ASSETS, .seed = 1, .analyticsPath = {}},
        std::make_unique<HeadlessBackend>()};
    FakeAdsService* ads = nullptr;

    void SetUp() override
    {
        auto fake = std::make_unique<FakeAdsService>();
        ads = fake.get();
        engine.SetAds(std::move(fake));
        Prefs().SetString("TutorialKey", "false");
        Scenes().Register(kSelectScene, BuildSelectScene);
        Scenes().Register(kBattleScene, [] {});
    }
    void Open()
    {
        Scenes().LoadScene(kSelectScene);
        Frames(1);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine.Frame(1.0f / 60.0f);
    }
};
