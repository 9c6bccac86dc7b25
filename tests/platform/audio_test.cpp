/*
 * Exercises sound from raw samples up to playing sources, with no sound card needed. Synthesis
 * tests render tones, chords and looping songs into float buffers, then measure peaks, jumps and
 * zero crossings. Source tests run against a device that records each request, while timing tests
 * use a null device that just lets clip time pass. The recording device numbers voices from 1 in
 * order of Play calls, so checks on a given voice number depend on the order of calls in that
 * test. The SDL test runs on whatever driver opens and is skipped if none does.
 */
#include "platform/audio.h"
#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>

using namespace Synth;

namespace
{
// An empty buffer also gives 0, so a peak of 0 alone does not prove that there are samples.
float Peak(const Buffer& buffer)
{
    float peak = 0;
    for (float x : buffer)
        peak = std::max(peak, std::abs(x));
    return peak;
}

// The biggest jump between neighbouring samples serves as the yardstick for the loop seam: a
// larger jump there would be heard as a click.
float LargestStep(const Buffer& buffer)
{
    float step = 0;
    for (size_t i = 1; i < buffer.size(); ++i)
        step = std::max(step, std::abs(buffer[i] - buffer[i - 1]));
    return step;
}

// Counts moves from below zero to zero or above, one for each cycle of a simple tone, so the count
// over one second is close to the pitch in hertz. A rise that begins exactly at zero on the first
// sample is not counted, which is why callers allow a difference of one.
int RisingZeroCrossings(const Buffer& buffer, size_t from, size_t to)
{
    int count = 0;
    for (size_t i = from + 1; i < to; ++i)
        count += buffer[i - 1] < 0 && buffer[i] >= 0;
    return count;
}

// Short effects of the kinds the game makes at start-up.
Buffer Blip()
{
    return Render({.wave = Wave::Sine, .frequency = 880, .endFrequency = 1320, .duration = 0.08f});
}

// The notes start 0.06 s apart and overlap. The last starts at 0.18 s and lasts 0.3 s, which gives
// the 0.48 s expected in the case table.
Buffer MergeChime()
{
    Buffer out;
    const float notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        MixInto(out,
                Render({.wave = Wave::Triangle,
                        .frequency = MidiToFrequency(notes[i]),
                        .duration = 0.3f,
                        .envelope = {.attack = 0.002f, .decay = 0.1f, .sustain = 0.3f, .release = 0.15f}}),
                0.5f, 0.06f * i);
    return out;
}

Buffer Hit()
{
    return Render({.wave = Wave::Noise,
                   .duration = 0.12f,
                   .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.2f, .release = 0.06f},
                   .lowPass = 3000,
                   .lowPassEnd = 400,
                   .seed = 7});
}

Buffer Whoosh()
{
    // Attack and release add up to the whole 0.35 s, so the level swells and fades with no steady
    // part between, while the cutoff climbs from 300 to 4000.
    return Render({.wave = Wave::Noise,
                   .duration = 0.35f,
                   .envelope = {.attack = 0.15f, .decay = 0, .sustain = 1, .release = 0.2f},
                   .lowPass = 300,
                   .lowPassEnd = 4000,
                   .seed = 3});
}

Buffer BossHorn()
{
    Buffer out = Chord({.wave = Wave::Saw,
                        .frequency = 110,
                        .endFrequency = 116,
                        .duration = 1.2f,
                        .envelope = {.attack = 0.2f, .decay = 0.3f, .sustain = 0.8f, .release = 0.4f},
                        .lowPass = 900},
                       {MidiToFrequency(45), MidiToFrequency(52), MidiToFrequency(57)});
    // Append places sound after what is already there, so the lengths add: 1.2 + 0.1 + 0.08 s.
    Append(out, Silence(0.1f));
    Append(out, Blip(), 0.5f);
    return out;
}

Buffer SquareCoin()
{
    Buffer out = Render({.wave = Wave::Square, .frequency = 988, .duration = 0.07f, .gain = 0.5f});
    Append(out, Render({.wave = Wave::Square, .frequency = 1319, .duration = 0.2f, .gain = 0.5f}));
    return out;
}
} // namespace

struct EffectCase
{
    const char* name;
    std::function<Buffer()> make;
    // Compared as a sample count, so the parts of a joined recipe must add up to the same number
    // of samples as the total.
    float seconds;
};
// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the type. It makes failures show the name instead of raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os)
{
    *os << c.name;
}

class SynthEffects : public testing::TestWithParam<EffectCase>
{
};

TEST_P(SynthEffects, HasItsLengthStaysUnclippedAndEndsInSilence)
{
    Buffer buffer = GetParam().make();
    EXPECT_EQ(static_cast<int>(buffer.size()), SampleCount(GetParam().seconds));
    // This must come before Normalize, which would lift even a nearly silent buffer to full level
    // and hide the fault.
    EXPECT_GT(Peak(buffer), 0.05f) << "audible before normalising";

    Normalize(buffer);
    const std::vector<int16_t> pcm = ToPcm(buffer);
    // The largest sample may be negative, so the comparison goes by magnitude.
    const int loudest = *std::max_element(pcm.begin(), pcm.end(),
                                          [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
    // The default target is 0.9 of full scale, 0.9 * 32767 = 29490.3, and the tolerance of 1
    // covers rounding to a whole sample.
    EXPECT_NEAR(std::abs(loudest), 0.9 * 32767, 1);
    EXPECT_EQ(pcm.front(), 0) << "starts without a click";
    EXPECT_EQ(pcm.back(), 0) << "ends at silence";
}

// The lambda turns the case name into part of the test name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Recipes, SynthEffects,
                         testing::Values(EffectCase{"Blip", Blip, 0.08f},
                                         EffectCase{"MergeChime", MergeChime, 0.18f + 0.3f},
                                         EffectCase{"Hit", Hit, 0.12f}, EffectCase{"Whoosh", Whoosh, 0.35f},
                                         EffectCase{"BossHorn", BossHorn, 1.2f + 0.1f + 0.08f},
                                         EffectCase{"SquareCoin", SquareCoin, 0.27f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct EnvelopeCase
{
    const char* name;
    Envelope envelope;
    float seconds;
};
void PrintTo(const EnvelopeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SynthEnvelope : public testing::TestWithParam<EnvelopeCase>
{
};

TEST_P(SynthEnvelope, RisesFromZeroAndFallsToExactSilence)
{
    // With every input sample at 1, the output is the envelope's own curve and each sample can be
    // read directly as a level.
    Buffer buffer(SampleCount(GetParam().seconds), 1.0f);
    ApplyEnvelope(buffer, GetParam().envelope);
    ASSERT_FALSE(buffer.empty());
    EXPECT_EQ(buffer.front(), 0.0f);
    EXPECT_EQ(buffer.back(), 0.0f);
    EXPECT_LE(Peak(buffer), 1.0f);
    EXPECT_GT(Peak(buffer), 0.99f) << "the attack still reaches full level";
    const auto top = std::max_element(buffer.begin(), buffer.end());
    // Sorting by greater accepts equal neighbours, so a flat sustain passes and just a rise after
    // the first maximum fails.
    EXPECT_TRUE(std::is_sorted(top, buffer.end(), std::greater<>())) << "never rises again after the attack";
}

// The braces give attack, decay, sustain and release in that order. Two shapes do not fit their
// tone: a 0.5 s release on 0.1 s, and a 0.3 s attack on 0.2 s. They must still reach full level
// and end at zero.
INSTANTIATE_TEST_SUITE_P(Shapes, SynthEnvelope,
                         testing::Values(EnvelopeCase{"Pluck", {0.002f, 0.05f, 0.3f, 0.1f}, 0.3f},
                                         EnvelopeCase{"Pad", {0.2f, 0.1f, 0.8f, 0.3f}, 1.0f},
                                         EnvelopeCase{
                                             "ReleaseLongerThanTone", {0.01f, 0.0f, 1.0f, 0.5f}, 0.1f},
                                         EnvelopeCase{"NoDecay", {0.01f, 0.0f, 0.6f, 0.05f}, 0.2f},
                                         EnvelopeCase{"AttackPastRelease", {0.3f, 0.0f, 1.0f, 0.1f}, 0.2f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SynthEnvelopeLevels, ReachesFullAtAttackEndAndHoldsSustain)
{
    Buffer buffer(SampleCount(1.0f), 1.0f);
    // The attack ends at 0.1 s, the decay at 0.2 s, and the release starts at 1.0 - 0.2 = 0.8 s.
    // At 0.9 s half of the 0.5 sustain is left, hence 0.25.
    ApplyEnvelope(buffer, {.attack = 0.1f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f});
    EXPECT_NEAR(buffer[SampleCount(0.1f)], 1.0f, 1e-3f);
    EXPECT_NEAR(buffer[SampleCount(0.5f)], 0.5f, 1e-6f);
    EXPECT_NEAR(buffer[SampleCount(0.9f)], 0.25f, 1e-3f); // halfway through the release
}

TEST(SynthPitch, MidiNotesMapToConcertPitch)
{
    // Twelve notes double the frequency, so 81 is twice 69 and 57 is half of it. The 69.5 case
    // shows that fractions of a note count: 440 * 2^(0.5/12) is about 452.893.
    const std::pair<float, float> cases[] = {
        {69, 440.0f}, {81, 880.0f}, {57, 220.0f}, {60, 261.626f}, {69.5f, 452.893f}};
    for (auto [midi, hz] : cases)
        EXPECT_NEAR(MidiToFrequency(midi), hz, 0.01f) << midi;
}

TEST(SynthPitch, ToneHasItsFrequencyAndGlideReachesTheEnd)
{
    // The envelope {0, 0, 1, 0} has no attack, decay or release and holds full level, so it does
    // not disturb the measurement.
    const Buffer steady = Render({.frequency = 441, .duration = 1.0f, .envelope = {0, 0, 1, 0}});
    EXPECT_NEAR(RisingZeroCrossings(steady, 0, steady.size()), 441, 1);

    // 200 Hz to 800 Hz: the last tenth runs at about 3.5 times the first tenth's pitch.
    const Buffer glide =
        Render({.frequency = 200, .endFrequency = 800, .duration = 1.0f, .envelope = {0, 0, 1, 0}});
    const size_t tenth = glide.size() / 10;
    const int first = RisingZeroCrossings(glide, 0, tenth);
    // Both windows are equally long, so the ratio of their counts is the ratio of their average
    // frequencies.
    const int last = RisingZeroCrossings(glide, glide.size() - tenth, glide.size());
    // A glide by equal ratios gains 4^0.9, about 3.48, over nine tenths of its length. One by
    // equal steps in hertz would give about 770 / 230 = 3.35, which the tolerance also accepts.
    EXPECT_NEAR(static_cast<float>(last) / first, 3.5f, 0.4f);
}

TEST(SynthPitch, ChordHoldsEveryNoteWithinTheToneGain)
{
    const Buffer chord = Chord({.frequency = 220, .duration = 0.5f, .gain = 0.8f}, {220, 277.18f, 329.63f});
    EXPECT_EQ(chord.size(), size_t(SampleCount(0.5f)));
    // Three notes at gain 0.8 could add up to 2.4, so the chord has to scale its notes to stay
    // within the gain of one tone.
    EXPECT_LE(Peak(chord), 0.8f);
    EXPECT_GT(Peak(chord), 0.3f);
    // A chord without notes is still as long as its tone, so sounds appended after it keep their
    // place.
    EXPECT_EQ(Chord({.duration = 0.2f}, {}), Silence(0.2f));
}

TEST(SynthNoise, SeedDecidesTheSound)
{
    const Tone tone{.wave = Wave::Noise, .duration = 0.1f, .envelope = {0, 0, 1, 0}, .seed = 5};
    Tone other = tone;
    other.seed = 6;
    const Buffer a = Render(tone);
    // Buffers are compared sample for sample, so the same seed must give exactly the same noise on
    // each render.
    EXPECT_EQ(a, Render(tone));
    EXPECT_NE(a, Render(other));

    double sum = 0;
    for (float x : a)
    {
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
    }
    // A mean near zero shows that the noise is centred, and the peak check below shows that it
    // uses nearly the whole range.
    EXPECT_NEAR(sum / a.size(), 0.0, 0.05);
    EXPECT_GT(Peak(a), 0.9f);
}

TEST(SynthFilter, LowPassDampsHighPitchAndKeepsLowOnes)
{
    const Tone bright{.wave = Wave::Square, .frequency = 5000, .duration = 0.2f, .envelope = {0, 0, 1, 0}};
    Buffer high = Render(bright);
    LowPass(high, 300);
    // Measuring the second half leaves out the filter's start. An unfiltered square wave swings to
    // about 1, so a peak under 0.2 is the five-fold drop.
    EXPECT_LT(Peak(Buffer(high.begin() + high.size() / 2, high.end())), 0.2f) << "at least five-fold";

    // The tone lies far below the 3000 cutoff, so its peak should come through almost unchanged.
    Buffer low = Render({.frequency = 50, .duration = 0.2f, .envelope = {0, 0, 1, 0}});
    LowPass(low, 3000);
    EXPECT_GT(Peak(low), 0.9f);

    // A sweep up opens the filter: the end is brighter than the start.
    Buffer sweep = Render(bright);
    // The third argument is the cutoff at the end of the buffer, so the filter moves from 200 to
    // 20000 along the way.
    LowPass(sweep, 200, 20000);
    const size_t tenth = sweep.size() / 10;
    EXPECT_LT(Peak(Buffer(sweep.begin(), sweep.begin() + tenth)),
              Peak(Buffer(sweep.end() - tenth, sweep.end())));
}

TEST(SynthBuffers, MixAppendNormalizeAndConvert)
{
    Buffer target(10, 0.25f);
    // The offset is in seconds, so 5.0f / kSampleRate means five samples. Samples 0 to 4 keep
    // 0.25, 5 to 9 become 0.25 + 0.5 = 0.75, and 10 to 14 are new ground holding 0.5, since the
    // target grows to fit.
    MixInto(target, Buffer(10, 1.0f), 0.5f, 5.0f / kSampleRate);
    ASSERT_EQ(target.size(), 15u);
    EXPECT_FLOAT_EQ(target[4], 0.25f);
    EXPECT_FLOAT_EQ(target[5], 0.75f);
    EXPECT_FLOAT_EQ(target[14], 0.5f);

    // The negative gain makes the loudest sample negative, so the normalising below is also tested
    // on a negative peak.
    Append(target, Buffer(3, 1.0f), -2.0f);
    ASSERT_EQ(target.size(), 18u);
    EXPECT_FLOAT_EQ(target[17], -2.0f);

    // The requested 1.5 is capped at 1, so everything is halved: sample 17 goes from -2 to -1 and
    // converts to -32767.
    Normalize(target, 1.5f); // never past full scale
    EXPECT_FLOAT_EQ(Peak(target), 1.0f);
    EXPECT_EQ(ToPcm(target)[17], -32767);

    Buffer silent = Silence(0.01f);
    // Silence has no peak to scale by, so it must stay zero and not become the result of a
    // division by zero.
    Normalize(silent);
    EXPECT_EQ(Peak(silent), 0.0f);

    // Values beyond full scale are clamped, and the rest are scaled by 32767 and rounded: 0.5
    // gives 16383.5, which becomes 16384.
    EXPECT_EQ(ToPcm({2.0f, -2.0f, 0.5f, 0.0f}), (std::vector<int16_t>{32767, -32767, 16384, 0}));
}

namespace
{
// Pitch and duration are left out because each note of a line supplies them, as the wrap test
// below does by hand on a copy.
const Tone kLead{.wave = Wave::Triangle,
                 .gain = 0.5f,
                 .envelope = {.attack = 0.01f, .decay = 0.05f, .sustain = 0.6f, .release = 0.05f}};
const Tone kBass{.wave = Wave::Sine,
                 .gain = 0.7f,
                 .envelope = {.attack = 0.01f, .decay = 0.1f, .sustain = 0.8f, .release = 0.08f},
                 .lowPass = 800};
const Tone kHat{.wave = Wave::Noise,
                .duration = 0.05f,
                .gain = 0.2f,
                .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.2f, .release = 0.02f},
                .lowPass = 8000,
                .seed = 11};

Song March()
{
    // Two bars of four beats make 8 beats. The lead's notes add up to 8 and play once, the bass
    // phrase of 4 plays twice, and the hat's half beat sixteen times.
    return {.tempo = 120,
            .beatsPerBar = 4,
            .bars = 2,
            .lines = {{kLead, {{72, 1}, {74, 1}, {76, 1}, {kRest, 0.5f}, {79, 0.5f}, {77, 2}, {76, 2}}},
                      {kBass, {{48, 2}, {43, 2}}},
                      {kHat, {{90, 0.5f}}}}};
}

Song Waltz()
{
    // Four bars of three beats make 12 beats, which hold the lead's 3-beat phrase four times and
    // the 6-beat bass phrase twice.
    return {.tempo = 90,
            .beatsPerBar = 3,
            .bars = 4,
            .lines = {{kLead, {{69, 1.5f}, {72, 0.5f}, {76, 1}}}, {kBass, {{45, 3}, {40, 3}}}}};
}

// A five-beat phrase over four-beat bars: its last note starts before the end and rings over the seam.
Song Ragged()
{
    return {.tempo = 100, .beatsPerBar = 4, .bars = 1, .lines = {{kLead, {{67, 1.5f}, {71, 1.5f}, {74, 2}}}}};
}
} // namespace

struct SongCase
{
    const char* name;
    std::function<Song()> make;
    bool repeatsWhole; // every line fits the song a whole number of times
};
void PrintTo(const SongCase& c, std::ostream* os)
{
    *os << c.name;
}

class SynthMusic : public testing::TestWithParam<SongCase>
{
};

TEST_P(SynthMusic, LoopIsBarsLongAndSeamless)
{
    const Song song = GetParam().make();
    const Buffer loop = RenderLoop(song);
    // For March this is 2 * 4 * 60 / 120 = 4 s. A tail that rings past the end must not lengthen
    // the buffer.
    const float seconds = song.bars * song.beatsPerBar * 60.0f / song.tempo;
    ASSERT_EQ(static_cast<int>(loop.size()), SampleCount(seconds));
    ASSERT_GT(Peak(loop), 0.1f);

    // Going round the seam moves no further than the music moves anywhere inside the loop.
    EXPECT_LE(std::abs(loop.front() - loop.back()), LargestStep(loop));

    // Ragged is left out because its five-beat phrase would carry on across the bar line in a
    // longer song, whereas the short loop cuts back to the phrase's start after four beats.
    if (GetParam().repeatsWhole)
    {
        // Played round twice, the loop is the song written out twice.
        Song twice = song;
        // Just the bar count changes: the lines are left alone and have to repeat by themselves to
        // fill the added bars.
        twice.bars *= 2;
        const Buffer longer = RenderLoop(twice);
        ASSERT_EQ(longer.size(), 2 * loop.size());
        for (size_t i = 0; i < longer.size(); ++i)
            ASSERT_NEAR(longer[i], loop[i % loop.size()], 1e-5f) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Songs, SynthMusic,
                         testing::Values(SongCase{"March", March, true}, SongCase{"Waltz", Waltz, true},
                                         SongCase{"Ragged", Ragged, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SynthMusicEdges, RaggedLineWrapsItsTailToTheStart)
{
    // The third note runs from beat 3 to beat 5: its second half sounds over the first note.
    const Buffer loop = RenderLoop(Ragged());
    // At a tempo of 100 one beat lasts 60 / 100 = 0.6 s.
    const size_t beat = static_cast<size_t>(SampleCount(0.6f));
    auto note = [](float midi, size_t samples)
    {
        Tone tone = kLead;
        tone.frequency = MidiToFrequency(midi);
        // Working back from a sample count keeps the rendered note as long as the song's own, so
        // both can be compared index by index.
        tone.duration = static_cast<float>(samples) / kSampleRate;
        return Render(tone);
    };
    const Buffer first = note(67, beat * 3 / 2);
    const Buffer third = note(74, beat * 2);
    // The loop is four beats long, so sample beat + i of the note that began on beat 3 lands on
    // sample i. The second note starts at beat 1.5, so just these two notes sound in the first
    // beat.
    for (size_t i = 0; i < beat; ++i)
        ASSERT_NEAR(loop[i], first[i] + third[beat + i], 1e-6f) << "sample " << i;
}

TEST(SynthMusicEdges, DegenerateSongsRenderNothingOrSilence)
{
    // A tempo of 0 gives a beat no length and zero bars give the song none, so both must return an
    // empty buffer.
    EXPECT_TRUE(RenderLoop({.tempo = 0, .lines = {{kLead, {{60, 1}}}}}).empty());
    EXPECT_TRUE(RenderLoop({.bars = 0}).empty());
    // The three lines hold a lone rest, no notes at all, and a note of zero beats. Repeating the
    // last two would never fill a bar, so the renderer has to leave them and still return the full
    // two seconds of silence.
    const Buffer rests =
        RenderLoop({.bars = 1, .lines = {{kLead, {{kRest, 1}}}, {kBass, {}}, {kBass, {{40, 0}}}}});
    EXPECT_EQ(rests.size(), size_t(SampleCount(2.0f)));
    EXPECT_EQ(Peak(rests), 0.0f);
}

namespace
{
AudioClip ClipOf(float seconds, const char* name = "clip")
{
    // The sample value does not matter here, because these tests depend on the clip's length
    // alone.
    return AudioClip(name, std::vector<int16_t>(SampleCount(seconds), 100));
}
} // namespace

TEST(AudioClipTest, LengthAndIdentity)
{
    const AudioClip clip = ClipOf(0.5f);
    EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
    EXPECT_EQ(clip.Name(), "clip");
    // Two clips with equal name and samples still differ in id, so the id stands for the object
    // and not for its contents.
    EXPECT_NE(clip.Id(), ClipOf(0.5f).Id());
}

struct FrameCase
{
    float seconds;
    int frames; // frames of 1/60 s after which the voice has ended
};
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.seconds << " s";
}

class NullDeviceTiming : public testing::TestWithParam<FrameCase>
{
};

TEST_P(NullDeviceTiming, VoiceEndsAfterItsClipAtSixtyFramesASecond)
{
    NullAudioDevice device;
    const AudioClip clip = ClipOf(GetParam().seconds);
    const int voice = device.Play(clip, false, 1.0f);
    ASSERT_GE(voice, 0);
    // The loop runs one update fewer than the expected count and the voice must survive each of
    // them. The single update after it must end the voice.
    for (int frame = 1; frame < GetParam().frames; ++frame)
    {
        device.Update(1.0f / 60.0f);
        ASSERT_TRUE(device.IsPlaying(voice)) << "frame " << frame;
    }
    device.Update(1.0f / 60.0f);
    EXPECT_FALSE(device.IsPlaying(voice));
}

// 0.51 s is 30.6 frames, so that voice ends on frame 31. The exact multiples, such as 0.5 s and 30
// frames, check that rounding errors from adding up frame times do not cost an extra frame.
INSTANTIATE_TEST_SUITE_P(Lengths, NullDeviceTiming,
                         testing::Values(FrameCase{1.0f, 60}, FrameCase{0.5f, 30}, FrameCase{0.51f, 31},
                                         FrameCase{1.0f / 60.0f, 1}, FrameCase{3.0f, 180}));

TEST(NullDevice, LoopsPlayUntilStoppedAndIdsAreNeverReused)
{
    NullAudioDevice device;
    EXPECT_TRUE(device.IsSilent());
    const AudioClip clip = ClipOf(0.1f);
    const int loop = device.Play(clip, true, 1.0f);
    // 600 frames are ten seconds, a hundred times the clip's length.
    for (int frame = 0; frame < 600; ++frame)
        device.Update(1.0f / 60.0f);
    EXPECT_TRUE(device.IsPlaying(loop));
    device.Stop(loop);
    EXPECT_FALSE(device.IsPlaying(loop));

    // Starting with the stopped loop's id also catches a device that hands out freed ids again,
    // since insert reports false for a duplicate.
    std::set<int> ids{loop};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(ids.insert(device.Play(clip, false, 1.0f)).second);
    // A clip without samples gets no voice, and the -1 returned for it can be passed to IsPlaying
    // without harm.
    EXPECT_EQ(device.Play(AudioClip("empty", {}), false, 1.0f), -1);
    EXPECT_FALSE(device.IsPlaying(-1));
}

namespace
{
// Records what sources ask of the device; voices end only when a test says so.
class RecordingDevice : public AudioDevice
{
public:
    struct Voice
    {
        std::string clip;
        bool loop;
        float volume;
    };

    RecordingDevice() = default;
    // Lets a test see what was still playing when a source's owner let the device go.
    explicit RecordingDevice(std::set<int>* playingAtEnd) : _playingAtEnd(playingAtEnd) {}
    ~RecordingDevice() override
    {
        // This runs as the device is destroyed, so the copy holds just the voices that its owner
        // had not stopped by then.
        if (_playingAtEnd)
            *_playingAtEnd = playing;
    }

    int Play(const AudioClip& clip, bool loop, float volume) override
    {
        // Entries stay here after a voice stops, so tests can still read its clip and last volume,
        // while playing holds the live voices alone.
        voices[_next] = {clip.Name(), loop, volume};
        playing.insert(_next);
        return _next++;
    }
    void Stop(int voice) override
    {
        // Recorded even if the voice is not playing, so a needless second stop shows up in the
        // count.
        stops.push_back(voice);
        playing.erase(voice);
    }
    void SetVolume(int voice, float volume) override
    {
        volumeChanges.push_back(voice);
        // at() throws for an unknown id, so a volume change sent to a voice that was never started
        // fails the test.
        voices.at(voice).volume = volume;
    }
    bool IsPlaying(int voice) const override { return playing.count(voice) > 0; }
    void Update(float) override {}
    bool IsSilent() const override { return false; }

    std::map<int, Voice> voices;
    std::set<int> playing;
    std::vector<int> stops;
    std::vector<int> volumeChanges;

private:
    std::set<int>* _playingAtEnd = nullptr;
    int _next = 1;
};

class AudioSourceTest : public testing::Test
{
protected:
    AudioSourceTest()
    {
        auto device = std::make_unique<RecordingDevice>(&playingAtEnd);
        // Taken before the move, since audio owns the device from then on. The pointer is valid
        // until the next SetDevice call replaces that device.
        fake = device.get();
        audio.SetDevice(std::move(device));
        music = &audio.AddClip("music", std::vector<int16_t>(SampleCount(2.0f), 1));
        blip = &audio.AddClip("blip", std::vector<int16_t>(SampleCount(0.1f), 1));
        source = &audio.CreateSource("bgm");
        source->SetClip(music);
    }

    // The starting value -1 is no real voice, so finding the set empty later proves that the old
    // device's destructor ran.
    std::set<int> playingAtEnd{-1}; // declared before audio, so it outlives the device
    Audio audio;
    RecordingDevice* fake;
    const AudioClip* music;
    const AudioClip* blip;
    AudioSource* source;
};
} // namespace

TEST_F(AudioSourceTest, PlayRestartsAndStopEnds)
{
    source->SetLoop(true);
    source->SetVolume(0.4f);
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    EXPECT_EQ(fake->voices.at(1).clip, "music");
    EXPECT_TRUE(fake->voices.at(1).loop);
    EXPECT_FLOAT_EQ(fake->voices.at(1).volume, 0.4f);

    source->Play();
    // A second Play stops the source's earlier voice first, so the clip starts over and is not
    // heard twice.
    EXPECT_EQ(fake->stops, std::vector<int>{1});
    EXPECT_EQ(fake->playing, std::set<int>{2});

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(fake->playing.empty());
    source->Stop(); // stopping twice asks nothing more of the device
    EXPECT_EQ(fake->stops.size(), 2u);
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays)
{
    AudioSource& empty = audio.CreateSource("empty");
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_TRUE(fake->voices.empty());
}

TEST_F(AudioSourceTest, FinishedClipIsNoLongerPlaying)
{
    source->Play();
    // Emptying the set behind the source's back imitates a clip that has run out. The source must
    // ask the device and not trust its own memory.
    fake->playing.clear();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MuteKeepsPlayingSilentlyAndUnmuteRestoresVolume)
{
    source->SetVolume(0.6f);
    source->Play();
    // Muting sends volume 0 to the running voice and does not stop it, so the music keeps its
    // place.
    source->SetMute(true);
    EXPECT_TRUE(source->Mute());
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(fake->voices.at(1).volume, 0.0f);
    EXPECT_TRUE(fake->stops.empty());

    source->SetMute(false);
    EXPECT_FLOAT_EQ(fake->voices.at(1).volume, 0.6f);

    source->SetMute(true);
    source->Play(); // started while muted: silent from the first sample
    EXPECT_FLOAT_EQ(fake->voices.at(2).volume, 0.0f);
    source->SetVolume(0.3f); // remembered, not heard
    EXPECT_FLOAT_EQ(fake->voices.at(2).volume, 0.0f);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(fake->voices.at(2).volume, 0.3f);
}

TEST_F(AudioSourceTest, VolumeChangesAtOnceAndStaysInRange)
{
    source->Play();
    // Requests are clamped to the range 0 to 1. All of them must reach voice 1, which shows that a
    // volume change does not restart the clip.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.8f, 0.8f}};
    for (auto [asked, got] : cases)
    {
        source->SetVolume(asked);
        EXPECT_FLOAT_EQ(source->Volume(), got);
        EXPECT_FLOAT_EQ(fake->voices.at(1).volume, got) << asked;
    }
}

TEST_F(AudioSourceTest, ClipAndLoopChangesWaitForTheNextPlay)
{
    source->Play();
    source->SetClip(blip);
    source->SetLoop(true);
    EXPECT_EQ(fake->voices.size(), 1u);
    EXPECT_FALSE(fake->voices.at(1).loop);
    source->Play();
    EXPECT_EQ(fake->voices.at(2).clip, "blip");
    EXPECT_TRUE(fake->voices.at(2).loop);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFollowMuteAndVolume)
{
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(*blip, 0.5f);
    source->PlayOneShot(*blip);
    EXPECT_EQ(fake->playing, (std::set<int>{1, 2, 3}));
    EXPECT_FALSE(fake->voices.at(2).loop);
    // A one-shot plays at the source's volume times its own scale: 0.5 * 0.5 = 0.25. Without a
    // scale it plays at the source's 0.5.
    EXPECT_FLOAT_EQ(fake->voices.at(2).volume, 0.25f);
    EXPECT_FLOAT_EQ(fake->voices.at(3).volume, 0.5f);

    source->Stop(); // the clip only; one-shots run out by themselves
    EXPECT_EQ(fake->playing, (std::set<int>{2, 3}));

    source->SetVolume(1.0f);
    // The scale is remembered for each one-shot, so raising the source to 1.0 gives 1.0 * 0.5 =
    // 0.5 here and not 1.0.
    EXPECT_FLOAT_EQ(fake->voices.at(2).volume, 0.5f);
    EXPECT_FLOAT_EQ(fake->voices.at(3).volume, 1.0f);

    // A one-shot that has ended is forgotten at the next update and not touched again.
    fake->playing.erase(2);
    audio.Update(1.0f / 60.0f);
    // Earlier volume changes are dropped so that the list shows just what SetMute sends. The
    // source's own voice was stopped above, which leaves voice 3.
    fake->volumeChanges.clear();
    source->SetMute(true);
    EXPECT_EQ(fake->volumeChanges, std::vector<int>{3});
    EXPECT_FLOAT_EQ(fake->voices.at(3).volume, 0.0f);
}

TEST_F(AudioSourceTest, NewDeviceResumesPlayingSourcesAndDropsOneShots)
{
    AudioSource& stopped = audio.CreateSource("stopped");
    stopped.SetClip(blip);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(*blip);

    auto next = std::make_unique<RecordingDevice>();
    RecordingDevice* second = next.get();
    // The old device is destroyed in this call, so fake must not be used from here on;
    // playingAtEnd carries its final state instead.
    audio.SetDevice(std::move(next));
    EXPECT_TRUE(playingAtEnd.empty()) << "nothing left running on the old device";
    // The one voice is the looping clip started afresh. The one-shot is not replayed, and the
    // source that was not playing stays quiet.
    ASSERT_EQ(second->voices.size(), 1u);
    EXPECT_EQ(second->voices.begin()->second.clip, "music");
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(stopped.IsPlaying());

    // A null device is replaced by a silent one, so Device() can still be called and the source
    // goes on playing there.
    audio.SetDevice(nullptr);
    EXPECT_TRUE(audio.Device().IsSilent());
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ClearStopsEverythingAndRemovesSources)
{
    source->Play();
    source->PlayOneShot(*blip);
    audio.Clear();
    EXPECT_TRUE(fake->playing.empty());
    EXPECT_EQ(audio.Source("bgm"), nullptr);
    // Clips outlive Clear, so sounds need not be made again for the next set of sources.
    EXPECT_NE(audio.Clip("music"), nullptr);
}

TEST(AudioTest, ClipsAndSourcesByName)
{
    Audio audio;
    EXPECT_TRUE(audio.Device().IsSilent());
    AudioClip& clip = audio.AddClip("tap", {1, 2, 3});
    const uint64_t firstId = clip.Id();
    EXPECT_EQ(audio.Clip("tap"), &clip);
    EXPECT_EQ(audio.Clip("nothing"), nullptr);

    // Adding a clip under a known name swaps the samples inside the same object, so pointers that
    // sources hold stay good. The new id is what tells a cache that its stored data is out of
    // date.
    AudioClip& again = audio.AddClip("tap", {4, 5});
    EXPECT_EQ(&again, &clip);
    EXPECT_EQ(clip.Samples(), (std::vector<int16_t>{4, 5}));
    EXPECT_NE(clip.Id(), firstId) << "caches of the old samples must miss";

    AudioSource& first = audio.CreateSource("sfx");
    std::vector<AudioSource*> made;
    // A hundred more sources make the container grow, and the references and pointers taken before
    // that must still be valid.
    for (int i = 0; i < 100; ++i)
        made.push_back(&audio.CreateSource("sfx" + std::to_string(i)));
    AudioSource& second = audio.CreateSource("sfx");
    // Names may repeat, and a lookup returns the source created first.
    EXPECT_EQ(audio.Source("sfx"), &first);
    EXPECT_NE(&second, &first);
    EXPECT_EQ(audio.Source("sfx42"), made[42]);
    EXPECT_EQ(audio.Source("none"), nullptr);
}

TEST(AudioTest, SilentDeviceKeepsSourceTimingHeadless)
{
    Audio audio;
    AudioSource& source = audio.CreateSource("sfx");
    source.SetClip(&audio.AddClip("hit", std::vector<int16_t>(SampleCount(0.25f), 1)));
    source.Play();
    // 0.25 s is 15 frames, so the source is still playing after these 14 updates and ends with the
    // next one.
    for (int frame = 1; frame < 15; ++frame)
        audio.Update(1.0f / 60.0f);
    EXPECT_TRUE(source.IsPlaying());
    audio.Update(1.0f / 60.0f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(SdlMixerDeviceTest, OpensOnTheDummyDriverOrDeclinesCleanly)
{
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<AudioDevice> device = SdlMixerDevice::Open();
    if (!device)
        GTEST_SKIP() << "no sound output here";

    EXPECT_FALSE(device->IsSilent());
    EXPECT_EQ(SdlMixerDevice::Open(), nullptr) << "one mixer at a time";

    const AudioClip tone("tone", ToPcm(Render({.duration = 0.2f})));
    const int voice = device->Play(tone, true, 0.5f);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(device->IsPlaying(voice));
    device->SetVolume(voice, 0.1f);
    device->Update(1.0f / 60.0f);
    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    EXPECT_EQ(device->Play(AudioClip("empty", {}), false, 1.0f), -1);

    // Channels run out rather than cutting a playing sound short; stale ids never reach new voices.
    std::set<int> voices;
    // Looping voices do not end by themselves, so all 32 stay busy, and the set size proves that
    // their ids differ. The next request must be refused with -1.
    for (int i = 0; i < 32; ++i)
        voices.insert(device->Play(tone, true, 0.0f));
    EXPECT_EQ(voices.size(), 32u);
    EXPECT_EQ(voices.count(-1), 0u);
    EXPECT_EQ(device->Play(tone, true, 0.0f), -1);
    EXPECT_FALSE(device->IsPlaying(voice));
    // This id belongs to a voice stopped earlier. With all channels taken again, the call must not
    // silence whichever voice now uses its old channel.
    device->Stop(voice);
    for (int v : voices)
        EXPECT_TRUE(device->IsPlaying(v));

    // The mixer has to be closed first, because Open returns null while another device holds it.
    device.reset();
    EXPECT_NE(SdlMixerDevice::Open(), nullptr) << "opens again once closed";
}
