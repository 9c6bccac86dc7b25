// The synthesised clips: all of SoundManager's names are there, audible, within full scale and of a
// length that fits their use; the musics loop without a seam and keep an even level; a second call
// makes nothing again.

#include "core/sound_clips.h"
#include "core/sound_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Synthesises the clips on a headless engine and judges them by their samples: peak, length, level
// per second and the join between end and start. Kind picks the length limits a clip is held to.
// The parameterised suites share one fixture, which builds the engine, adds the clips before the
// first test of a suite and drops the engine after the last; Peak and Rms turn raw samples into
// fractions of full scale. The final test uses an engine of its own to show that a second call
// leaves existing clips alone.
enum class Kind
{
    Music,
    Effect
};

struct ClipCase
{
    const char* name;
    Kind kind;
};

void PrintTo(const ClipCase& clip, std::ostream* out)
{
    *out << clip.name;
}

using S = SoundManager;
// The three musics must stay first: the music suite picks them by index 0 to 2.
const ClipCase kClips[] = {
    {S::bgmClip, Kind::Music},         {S::stageFdsSound, Kind::Music},    {S::stageVwSound, Kind::Music},
    {S::reward, Kind::Effect},         {S::unitSelect, Kind::Effect},      {S::popupOpen, Kind::Effect},
    {S::popupClose, Kind::Effect},     {S::levelUpBtnSound, Kind::Effect}, {S::stageClearSound, Kind::Effect},
    {S::stageFailSound, Kind::Effect}, {S::touchUnitSound, Kind::Effect},  {S::match3Sound, Kind::Effect},
    {S::match4Sound, Kind::Effect},    {S::match5Sound, Kind::Effect},     {S::bossWaveClip, Kind::Effect},
    {S::strikeCastle, Kind::Effect},   {S::iagAttackMotion, Kind::Effect}, {S::bcjAttackMotion, Kind::Effect},
    {S::cAttackMotion, Kind::Effect},  {S::dAttackMotion, Kind::Effect},   {S::kfeAttackMotion, Kind::Effect},
};

// The largest int16_t value, so that 1.0 means the loudest positive sample.
constexpr float kFullScale = 32767.0f;

// Widened to int before abs because -32768 has no positive counterpart in 16 bits. An empty clip
// gives 0, which fails the loudness check.
float Peak(const std::vector<int16_t>& samples)
{
    int loudest = 0;
    for (int16_t x : samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(x)));
    return static_cast<float>(loudest) / kFullScale;
}

// Of samples [from, from + count), as a fraction of full scale.
float Rms(const std::vector<int16_t>& samples, size_t from, size_t count)
{
    // A single square can reach about 1.07 billion, more than a float holds exactly, so the sum is
    // kept in double. The caller keeps count above zero and the range inside the samples.
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count))) / kFullScale;
}

// The clips are made once for the whole suite: making them is the slow part.
struct SoundClipsTest : ::testing::TestWithParam<ClipCase>
{
    static void SetUpTestSuite()
    {
        // The engine has to exist first, as the clips are added to its audio.
        engine = std::make_unique<Engine>(EngineSetup{}, std::make_unique<HeadlessBackend>());
        AddSoundClips();
    }
    static void TearDownTestSuite() { engine.reset(); }

    // A missing clip is recorded as a failure and replaced by an empty one, so the caller's checks
    // fail too instead of following a null pointer. It is static because a reference to it is
    // returned.
    static const AudioClip& Clip(const char* name)
    {
        const AudioClip* clip = GameAudio().Clip(name);
        EXPECT_NE(clip, nullptr) << name;
        static const AudioClip none("none", {});
        return clip ? *clip : none;
    }

    // Set up and dropped once for each suite name built on this fixture, so the MusicTest suite
    // makes the clips afresh.
    static std::unique_ptr<Engine> engine;
};
std::unique_ptr<Engine> SoundClipsTest::engine;

TEST_P(SoundClipsTest, IsAudibleWithinFullScaleAndFitsItsUse)
{
    const AudioClip& clip = Clip(GetParam().name);
    const float peak = Peak(clip.Samples());
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 0.9f) << "leaves headroom, so it never clips";
    if (GetParam().kind == Kind::Music)
    {
        EXPECT_GE(clip.Length(), 20.0f);
        EXPECT_LE(clip.Length(), 45.0f);
    }
    else
    {
        EXPECT_GT(clip.Length(), 0.03f);
        EXPECT_LT(clip.Length(), 3.5f);
    }
}

// The clip's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryClip, SoundClipsTest, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipCase>& testCase)
                         { return std::string(testCase.param.name); });

using MusicTest = SoundClipsTest;

TEST_P(MusicTest, LoopsWithoutASeam)
{
    const std::vector<int16_t>& samples = Clip(GetParam().name).Samples();
    // Also guards the subtraction below: with fewer than 441 samples the unsigned result would
    // wrap round.
    ASSERT_GT(samples.size(), 1000u);
    // Chords and echoes still ring at the end, so a loop that dropped its tail would step here.
    EXPECT_GT(Rms(samples, samples.size() - 441, 441), 0.02f) << "something rings across the seam";
    // The subtraction is done in int, so opposite extremes do not overflow. The limit of 0.02 is a
    // step of about 655 out of 32767.
    const float step = static_cast<float>(std::abs(samples.back() - samples.front())) / kFullScale;
    EXPECT_LT(step, 0.02f) << "the last sample runs on into the first";
}

TEST_P(MusicTest, KeepsAnEvenLevelSecondBySecond)
{
    const std::vector<int16_t>& samples = Clip(GetParam().name).Samples();
    std::vector<float> levels;
    // Takes whole seconds only; a shorter rest at the end is left out, as its level would not
    // compare with the others.
    for (size_t at = 0; at + kSampleRate <= samples.size(); at += kSampleRate)
        levels.push_back(Rms(samples, at, kSampleRate));
    // minmax_element on an empty range returns the end, which must not be dereferenced.
    ASSERT_FALSE(levels.empty());
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GT(*quietest, 0.08f) << "no hole of silence, second " << quietest - levels.begin();
    EXPECT_LT(*loudest, 0.3f) << "no blast, second " << loudest - levels.begin();
    EXPECT_LT(*loudest / *quietest, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryMusic, MusicTest, ::testing::Values(kClips[0], kClips[1], kClips[2]),
                         [](const ::testing::TestParamInfo<ClipCase>& testCase)
                         { return std::string(testCase.param.name); });

TEST(SoundClipsAgainTest, KeepsEveryClipAndMakesNothingNew)
{
    Engine engine{EngineSetup{}, std::make_unique<HeadlessBackend>()};
    // A clip that is already there stays as it is.
    const AudioClip& own = GameAudio().AddClip(S::popupOpen, std::vector<int16_t>(100, 1000));
    const uint64_t ownId = own.Id();
    AddSoundClips();
    EXPECT_EQ(GameAudio().Clip(S::popupOpen), &own);
    EXPECT_EQ(own.Id(), ownId);
    EXPECT_EQ(own.Samples().size(), 100u);

    // The address alone would not reveal a clip remade in place, so its id is kept beside it.
    std::vector<std::pair<const AudioClip*, uint64_t>> first;
    for (const ClipCase& c : kClips)
    {
        const AudioClip* clip = GameAudio().Clip(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        first.emplace_back(clip, clip->Id());
    }
    AddSoundClips();
    for (size_t i = 0; i < std::size(kClips); ++i)
    {
        EXPECT_EQ(GameAudio().Clip(kClips[i].name), first[i].first) << kClips[i].name;
        EXPECT_EQ(first[i].first->Id(), first[i].second) << kClips[i].name << " was made again";
    }
}
} // namespace
