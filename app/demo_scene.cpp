/*
 * Builds one screen of moving emblems, labels and a button, and counts launches and presses in the
 * store. BuildDemoScene makes everything once; after that the shield is turned by DemoDirector's
 * Update, the star is moved by tweens that the Glide routine awaits, and the gem is placed each
 * frame by the Orbit routine. The director's pointers must be set before its first Update or
 * button press, because they are used without a null check.
 */
#include "app/demo_scene.h"

#include "platform/art.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"

#include <cmath>
#include <string>

namespace
{
constexpr int kEmblemPixels = 128; // one world unit

PictureRef Backdrop()
{
    // Half the view's pixels, stretched: a soft gradient needs no more.
    Bitmap bmp(270, 480);
    Painter p(bmp);
    p.FillRect({0, 0, 270, 480}, Paint::Linear({0, 0}, {0, 480}, Color::Hex(0x16324f), Color::Hex(0x2a7f7a)));
    const struct
    {
        float x, y, r;
        uint32_t color;
    } glows[] = {
        {40, 90, 60, 0x9ad1ff}, {230, 160, 45, 0xffe29a}, {70, 380, 80, 0x7fffd4}, {220, 420, 50, 0xffffff}};
    // Each glow fades from an alpha of 0.18 at its centre to 0 at its radius, so the circle shows
    // no rim.
    for (const auto& g : glows)
        p.FillCircle({g.x, g.y}, g.r,
                     Paint::Radial({g.x, g.y}, g.r, Color::Hex(g.color, 0.18f), Color::Hex(g.color, 0)));
    // At 48 pixels a unit the bitmap covers 5.625 by 10 units, which is the full height seen with
    // the camera's orthographicSize of 5.
    return MakePicture(std::move(bmp), 48.0f);
}

// An emblem filled with a top-lit gradient, outlined and shadowed, one world unit across.
PictureRef EmblemPicture(const Contour& shape, Color light, Color dark)
{
    Bitmap bmp(kEmblemPixels, kEmblemPixels);
    Painter p(bmp);
    p.FillPolygon(shape, Paint::Linear({0, 20}, {0, 108}, light, dark));
    // The outline comes before the shadow, so that the shadow is cast by the shape with its rim.
    Outline(bmp, 4, Color::Hex(0x10141c));
    DropShadow(bmp, {0, 5}, 3, Color::Hex(0x000000, 0.45f));
    return MakePicture(std::move(bmp), static_cast<float>(kEmblemPixels));
}

void PlayTouch()
{
    Audio& audio = GameAudio();
    const AudioClip* clip = audio.Clip("demo_touch");
    AudioSource* source = audio.Source("demo_effects");
    // Without the clip or the source, which MakeSounds registers under these names, a press is
    // simply silent.
    if (clip && source)
        source->PlayOneShot(*clip);
}

void MakeSounds()
{
    Audio& audio = GameAudio();
    // The clip and the source are each looked up first, so building the scene again does not add
    // them twice.
    if (!audio.Clip("demo_touch"))
    {
        Synth::Tone blip;
        blip.wave = Synth::Wave::Triangle;
        blip.frequency = Synth::MidiToFrequency(76);
        // Twelve semitones above the start: the blip rises one octave, from about 659 Hz to about
        // 1319 Hz.
        blip.endFrequency = Synth::MidiToFrequency(88);
        blip.duration = 0.12f;
        blip.envelope = {0.003f, 0.04f, 0.5f, 0.06f};
        Synth::Buffer sound = Synth::Render(blip);
        // Starts as a copy of the blip, so whatever is not set again below, such as the frequency,
        // carries over.
        Synth::Tone chime = blip;
        chime.wave = Synth::Wave::Sine;
        chime.endFrequency = 0;
        chime.duration = 0.3f;
        chime.envelope = {0.005f, 0.1f, 0.3f, 0.2f};
        Synth::MixInto(sound, Synth::Chord(chime, {Synth::MidiToFrequency(84), Synth::MidiToFrequency(88)}),
                       0.6f, 0.05f);
        // Done after the mix, so that the level is set for the sum of both sounds.
        Synth::Normalize(sound, 0.8f);
        audio.AddClip("demo_touch", Synth::ToPcm(sound));
    }
    if (!audio.Source("demo_effects"))
        audio.CreateSource("demo_effects");
}

class DemoDirector : public GameObject
{
public:
    DemoDirector() : GameObject("DemoDirector") {}

    GameObject* star = nullptr;
    GameObject* heart = nullptr;
    GameObject* gem = nullptr;
    GameObject* shield = nullptr;
    Text* pressesText = nullptr;

    void Update() override
    {
        // A per-frame handler turns the shield, in game time.
        shield->localRotation += 90.0f * Time().deltaTime;
    }

    void Pressed()
    {
        int presses = Prefs().GetInt(kDemoPressesKey) + 1;
        // Stored before ShowPresses, which reads the count back from the store; the other way
        // round the label would lag one press behind.
        Prefs().SetInt(kDemoPressesKey, presses);
        ShowPresses();
        PlayTouch();
        // Ends the tween of an earlier press first; on quick presses two tweens would otherwise
        // write the same scale.
        Tweens().Kill(*heart, true);
        // Jumps to 1.4 and shrinks back. OutBack overshoots its target, so the heart dips a little
        // below 1 before it settles.
        heart->localScale = {1.4f, 1.4f, 1};
        DoScale(*heart, 1.0f, 0.35f).SetEase(Ease::OutBack);
    }

    void ShowPresses()
    {
        int presses = Prefs().GetInt(kDemoPressesKey);
        pressesText->text = "Button presses: " + std::to_string(presses);
    }
};

// Tweens chained by a routine: the star glides from side to side for ever.
Routine Glide(GameObject* star)
{
    for (;;)
    {
        // The star already stands at -1.6, so the first leg has the full 3.2 units to cover, and a
        // round trip takes 2.4 seconds. Without the wait this endless loop would never hand
        // control back.
        co_await DoMove(*star, {1.6f, 1.2f, 0}, 1.2f).SetEase(Ease::InOutSine).WaitForCompletion();
        co_await DoMove(*star, {-1.6f, 1.2f, 0}, 1.2f).SetEase(Ease::InOutSine).WaitForCompletion();
    }
}

// A routine alone: the gem circles, one small step a frame.
Routine Orbit(GameObject* gem)
{
    float angle = 0;
    for (;;)
    {
        // At 1.5 radians a second a round takes about 4.2 seconds. Angle 0 puts the gem near (1.2,
        // -1), where BuildDemoScene placed it, so it starts without a jump.
        angle += 1.5f * Time().deltaTime;
        gem->localPosition = {1.2f * std::cos(angle), -1.0f + 0.6f * std::sin(angle), 0};
        co_await NextFrame();
    }
}

GameObject* SpriteObject(const char* name, PictureRef picture, Vec3 at, int order)
{
    auto* obj = Instantiate<GameObject>(name);
    obj->localPosition = at;
    Sprite& s = obj->AddSprite();
    s.picture = std::move(picture);
    s.sortingOrder = order;
    return obj;
}

Text* Label(const char* name, std::string text, Vec2 at, int size, Color color)
{
    // The box is 1.6 times as high as the text, and the outline thickens from size 40 on: the
    // title at 64 gets 3, the labels at 24 and 26 get 2.
    return MakeText(name, text, nullptr, at, {500, static_cast<float>(size) * 1.6f},
                    {.pixelSize = size,
                     .color = color,
                     .outlineWidth = size >= 40 ? 3.0f : 2.0f,
                     .outlineColor = Color::Hex(0x0b1420)});
}
} // namespace

void BuildDemoScene()
{
    MakeSounds();
    Camera& camera = MainCamera();
    camera.position = {0, 0};
    camera.orthographicSize = 5.0f;
    camera.backgroundColor = Color::Hex(0x16324f);

    // Counts each build of the scene, so loading it again within one run adds to the launches too.
    int launches = Prefs().GetInt(kDemoLaunchesKey) + 1;
    Prefs().SetInt(kDemoLaunchesKey, launches);

    SpriteObject("Backdrop", Backdrop(), {0, 0, 0}, -100);
    const Vec2 c{64, 64};
    auto* director = Instantiate<DemoDirector>();
    director->star = SpriteObject(
        "Star", EmblemPicture(Emblem::Star(c, 56, 24, 5), Color::Hex(0xffe066), Color::Hex(0xf08c00)),
        {-1.6f, 1.2f, 0}, 1);
    director->heart = SpriteObject(
        "Heart", EmblemPicture(Emblem::Heart(c, {104, 96}), Color::Hex(0xff8787), Color::Hex(0xc92a2a)),
        {-1.3f, -2.6f, 0}, 1);
    director->gem = SpriteObject(
        "Gem", EmblemPicture(Emblem::Diamond(c, {84, 112}), Color::Hex(0x99e9f2), Color::Hex(0x1098ad)),
        {1.2f, -1.0f, 0}, 1);
    director->shield = SpriteObject(
        "Shield", EmblemPicture(Emblem::Shield(c, {96, 112}), Color::Hex(0xd0bfff), Color::Hex(0x6741d9)),
        {1.3f, -2.6f, 0}, 1);

    Label("Title", "Tilekeep", {0, 380}, 64, Color::Hex(0xffe8a3));
    Label("Subtitle", "platform demo", {0, 318}, 26, Color::Hex(0xd8f3ff));
    Label("Launches", "Launches: " + std::to_string(launches), {0, -300}, 24, Color::Hex(0xd8f3ff));
    director->pressesText = Label("Presses", "", {0, -336}, 24, Color::Hex(0xd8f3ff));
    director->ShowPresses();

    Button* button =
        MakeButton("DemoButton", "Play a sound", nullptr, {0, -410}, {300, 76}, Color::Hex(0xf59f00));
    // The listener keeps a bare pointer, so the director has to live as long as the button can be
    // clicked.
    button->onClick.AddListener([director] { director->Pressed(); });

    director->StartRoutine(Glide(director->star));
    director->StartRoutine(Orbit(director->gem));
}
