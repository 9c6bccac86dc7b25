/*
 * Paints the enemies and the marks shown over them with shape calls, and keeps each picture in a
 * static so that later requests share it. A request for an enemy packs class and boss flag into
 * one number and looks it up in a map; on a miss it sets up a deferred picture whose callback
 * paints the figure from the class's row in kLooks. Icons use the same lookup, while the bars and
 * the ice are single statics built on first use. Figures are laid out on one grid about 128 wide
 * with y growing downwards, and bosses reuse it at double scale.
 */
#include "enemies/enemy_art.h"

#include "core/palette.h"
#include "platform/art.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
using Classes = EnemyBase::EnemyClasses;

// Every picture here is made at this one density, so its pixel size alone sets its size in the
// world: a 128 px soldier is 1 unit, a 256 px boss 2 units, a 64 px icon half a unit.
constexpr float kPixelsPerUnit = float(kEnemyPixels);
constexpr Color kShadow{0, 0, 0, 0.4f};
constexpr Color kSkin = Color::Hex(0xf1c7a0);
constexpr Color kSteel = Color::Hex(0xc9d1dc);
constexpr Color kDarkSteel = Color::Hex(0x7d8898);
constexpr Color kWood = Color::Hex(0x9a6a3a);
constexpr Color kBoot = Color::Hex(0x3a2f2a);
// In grid units, not pixels: Figure multiplies it by the scale, so a soldier gets 3 px and a boss
// 6 px.
constexpr float kOutline = 3.0f;

// Several classes share a hat (Magician, SpearMan and Wizard are all Pointed), so a hat narrows
// the class down but does not settle it. A new value needs a case in DrawHat, or the figure is
// drawn bareheaded.
enum class Hat
{
    Straw,
    Helmet,
    Pointed,
    Hood,
    Leaves,
    Bandana,
    Horned,
    Tricorn,
    Cap,
    Plumed,
    Goggles,
    Lamp,
    Flat,
    Feathers,
    Beret,
    Bare,
};

// In kLooks each weapon belongs to exactly one class, which makes it the surest mark of the class.
// Giving two classes the same weapon would leave those that also share a hat with only their
// colours to tell them apart. A new value needs a case in DrawWeapon.
enum class Weapon
{
    Rake,
    Sword,
    OrbStaff,
    Bow,
    Vine,
    Daggers,
    Axe,
    Spyglass,
    Cutlass,
    Club,
    Spear,
    Lantern,
    Bomb,
    Pickaxe,
    Hammer,
    Crossbow,
    Halberd,
    Sickle,
    Wand,
    Totem,
    RuneHammer,
    TwinAxes,
};

// The kLooks rows fill this by position, so reordering the fields means reordering every row.
struct Look
{
    // Also colours the boss's banner and, darkened, the belt.
    Color tunic;
    Hat hat;
    // The main colour handed to DrawHat, which adds its own accents. For Bare it is the hair, for
    // Goggles the strap.
    Color hatColor;
    Weapon weapon;
};

// By class: the hat and the weapon tell the class without colour; the tunic colour helps.
constexpr std::array<Look, EnemyBase::kEnemyClassCount> kLooks{{
    {Color::Hex(0xb59a63), Hat::Straw, Color::Hex(0xe7c75e), Weapon::Rake},       // Farmer
    {Color::Hex(0x4f74c8), Hat::Helmet, kSteel, Weapon::Sword},                   // SwordMan
    {Color::Hex(0x7a4fc8), Hat::Pointed, Color::Hex(0x5a37a0), Weapon::OrbStaff}, // Magician
    {Color::Hex(0x3f9a4f), Hat::Hood, Color::Hex(0x2e7a3c), Weapon::Bow},         // Archer
    {Color::Hex(0x6fbf5a), Hat::Leaves, Color::Hex(0x3f8f2f), Weapon::Vine},      // Dryad
    {Color::Hex(0xd0508a), Hat::Bandana, Color::Hex(0xf07ab0), Weapon::Daggers},  // WarDancer
    {Color::Hex(0x8a5a3a), Hat::Horned, kDarkSteel, Weapon::Axe},                 // Marauder
    {Color::Hex(0x6d8a5a), Hat::Cap, Color::Hex(0x4d6a3a), Weapon::Spyglass},     // Scout
    {Color::Hex(0x3a3a4a), Hat::Tricorn, Color::Hex(0x22222c), Weapon::Cutlass},  // Pirate
    {Color::Hex(0xa88a5a), Hat::Flat, Color::Hex(0x8a6a3a), Weapon::Club},        // Militia
    {Color::Hex(0x3fb0a0), Hat::Pointed, kSteel, Weapon::Spear},                  // SpearMan
    {Color::Hex(0xe8e0cc), Hat::Hood, Color::Hex(0xcfc4a8), Weapon::Lantern},     // Pilgrim
    {Color::Hex(0xd08a2a), Hat::Goggles, Color::Hex(0x6a4a2a), Weapon::Bomb},     // Engineer
    {Color::Hex(0x8a6a4a), Hat::Lamp, Color::Hex(0xd0a030), Weapon::Pickaxe},     // Miner
    {Color::Hex(0x9a3a3a), Hat::Helmet, Color::Hex(0xb08a4a), Weapon::Hammer},    // Hammerer
    {Color::Hex(0x5a6a8a), Hat::Flat, kSteel, Weapon::Crossbow},                  // Quarreller
    {Color::Hex(0xc83a3a), Hat::Plumed, kGold, Weapon::Halberd},                  // RoyalGuard
    {Color::Hex(0x4a7a3a), Hat::Leaves, Color::Hex(0x8a5a2a), Weapon::Sickle},    // Druid
    {Color::Hex(0x3a4ac8), Hat::Pointed, Color::Hex(0x2a3090), Weapon::Wand},     // Wizard
    {Color::Hex(0xb06a3a), Hat::Feathers, Color::Hex(0xe04a3a), Weapon::Totem},   // Shaman
    {Color::Hex(0x6a6a7a), Hat::Beret, Color::Hex(0x3a8ad0), Weapon::RuneHammer}, // RuneSmith
    {Color::Hex(0x5a7ab0), Hat::Bare, Color::Hex(0xd0602a), Weapon::TwinAxes},    // Berserker
}};

// Blends towards the outline ink: 0 keeps the colour and 1 gives pure ink. Brims, bands and belts
// are derived this way, so they follow when a colour in kLooks changes.
Color Darker(Color c, float by = 0.35f)
{
    return Color::Lerp(c, kFigureInk, by);
}

// The hand that holds the weapon is at (90, 78); weapons stand upright beside the body.
void DrawWeapon(const Pen& pen, Weapon weapon)
{
    // There is no default, so a compiler that checks enum switches can point out a weapon without
    // a drawing. Within a case later shapes cover earlier ones, which is why shafts mostly come
    // before the heads fixed to them.
    switch (weapon)
    {
    case Weapon::Rake:
        pen.Line({92, 30}, {92, 100}, 4, kWood);
        pen.Line({82, 30}, {102, 30}, 4, kWood);
        for (float x : {83.0f, 92.0f, 101.0f})
            pen.Line({x, 30}, {x, 22}, 3, kWood);
        break;
    case Weapon::Sword:
        pen.Fill({{88, 34}, {96, 34}, {96, 72}, {92, 80}, {88, 72}}, kSteel);
        pen.Line({84, 78}, {100, 78}, 5, kGold);
        pen.Line({92, 80}, {92, 90}, 4, kWood);
        break;
    case Weapon::OrbStaff:
        pen.Line({94, 30}, {94, 108}, 4, kWood);
        pen.Circle({94, 26}, 8, Color::Hex(0x6fd8ff));
        pen.Circle({91, 23}, 3, Color::White());
        break;
    case Weapon::Bow:
        pen.Arc({84, 70}, 30, 25, 20, 160, kWood);
        // The string runs from y 43 to 97, 27 above and below the arc's centre at y 70, so it
        // meets both ends of the bow. Moving the arc means moving the string with it.
        pen.Line({96, 43}, {96, 97}, 1.5f, Color::Hex(0xeeeeee));
        break;
    case Weapon::Vine:
        pen.Line({92, 34}, {94, 104}, 4, Color::Hex(0x5a8a2a));
        for (float y : {40.0f, 56.0f, 72.0f})
            pen.Ellipse({100, y}, {7, 4}, Color::Hex(0x7fd05a));
        pen.Circle({92, 32}, 6, Color::Hex(0xf08ac0));
        break;
    case Weapon::Daggers:
        // One dagger per hand: the hands are painted later at x 40 and 90, and the blades stand
        // just outside them.
        for (float x : {30.0f, 96.0f})
        {
            pen.Fill({{x - 3, 58}, {x + 3, 58}, {x, 46}}, kSteel);
            pen.RoundRect({x - 3, 58, 6, 3}, 1, kGold);
            pen.Line({x, 61}, {x, 72}, 3, kWood);
        }
        break;
    case Weapon::Axe:
        pen.Line({92, 36}, {92, 98}, 4, kWood);
        pen.Fill({{92, 38}, {108, 30}, {110, 56}, {92, 50}}, kSteel);
        break;
    case Weapon::Spyglass:
        pen.Line({88, 76}, {106, 56}, 7, kGold);
        pen.Line({100, 62}, {110, 51}, 9, Color::Hex(0xb08a3a));
        break;
    case Weapon::Cutlass:
        // A short curved blade, wide near the tip.
        pen.Fill({{90, 72}, {95, 72}, {104, 52}, {100, 36}, {94, 44}, {96, 54}}, kSteel);
        pen.Line({86, 74}, {98, 74}, 5, kGold);
        break;
    case Weapon::Club:
        pen.Line({92, 86}, {96, 50}, 6, kWood);
        pen.Ellipse({97, 42}, {9, 14}, Color::Hex(0x7a5230));
        break;
    case Weapon::Spear:
        pen.Line({94, 22}, {94, 112}, 3.5f, kWood);
        pen.Fill({{94, 8}, {100, 24}, {94, 28}, {88, 24}}, kSteel);
        break;
    case Weapon::Lantern:
        pen.Line({94, 30}, {94, 110}, 4, kWood);
        pen.Line({94, 32}, {104, 36}, 3, kWood);
        pen.RoundRect({99, 38, 12, 16}, 3, Color::Hex(0xffd86a));
        pen.RoundRect({99, 36, 12, 3}, 1, kDarkSteel);
        break;
    case Weapon::Bomb:
        pen.Circle({98, 76}, 12, Color::Hex(0x2a2a33));
        pen.Circle({94, 72}, 3, Color::Hex(0x777788));
        pen.Line({104, 66}, {110, 58}, 2.5f, kWood);
        pen.Fill(Emblem::Star({111, 55}, 6, 2.5f, 5), Color::Hex(0xffb020));
        break;
    case Weapon::Pickaxe:
        pen.Line({92, 38}, {92, 100}, 4, kWood);
        pen.Arc({92, 52}, 20, 15, -75, 75, kDarkSteel);
        break;
    case Weapon::Hammer:
        pen.Line({92, 40}, {92, 100}, 5, kWood);
        pen.RoundRect({78, 26, 28, 18}, 3, kDarkSteel);
        break;
    case Weapon::Crossbow:
        pen.Line({80, 66}, {110, 66}, 5, kWood);
        pen.Arc({104, 74}, 14, 10, -60, 60, kDarkSteel);
        pen.Line({104, 62}, {104, 62}, 1, kFigureInk);
        break;
    case Weapon::Halberd:
        pen.Line({94, 18}, {94, 112}, 3.5f, kWood);
        pen.Fill({{94, 6}, {98, 20}, {90, 20}}, kSteel);
        pen.Fill({{96, 24}, {112, 18}, {112, 40}, {96, 36}}, kSteel);
        pen.Fill({{92, 26}, {84, 30}, {92, 34}}, kSteel);
        break;
    case Weapon::Sickle:
        pen.Line({92, 62}, {92, 92}, 4, kWood);
        pen.Fill(Emblem::Crescent({96, 54}, 13, 5, 180), kSteel);
        break;
    case Weapon::Wand:
        pen.Line({88, 80}, {100, 44}, 3.5f, Color::Hex(0x3a2a5a));
        pen.Fill(Emblem::Star({101, 38}, 10, 4.5f, 5), kGold);
        break;
    case Weapon::Totem:
        pen.Line({94, 36}, {94, 110}, 4, kWood);
        pen.Fill(Emblem::Diamond({94, 30}, {18, 22}), Color::Hex(0xe05a3a));
        pen.Circle({94, 30}, 3, Color::Hex(0xfff0c0));
        pen.Line({86, 40}, {82, 50}, 2, Color::Hex(0xe8e0cc));
        break;
    case Weapon::RuneHammer:
        pen.Line({92, 42}, {92, 100}, 4, kWood);
        pen.RoundRect({80, 28, 24, 16}, 2, Color::Hex(0x566070));
        pen.Line({88, 32}, {92, 40}, 2, Color::Hex(0x7fd8ff));
        pen.Line({92, 40}, {96, 32}, 2, Color::Hex(0x7fd8ff));
        break;
    case Weapon::TwinAxes:
        for (float side : {-1.0f, 1.0f})
        {
            // side mirrors the axe about the body's middle at x 64: the shafts stand at 32 and 96,
            // and the blades reach outwards to 20 and 108. Multiplying the blade's offsets by side
            // keeps both edges facing away from the body.
            float x = 64 + side * 32;
            pen.Line({x, 52}, {x, 88}, 3.5f, kWood);
            pen.Fill({{x, 52}, {x + side * 12, 46}, {x + side * 12, 64}, {x, 60}}, kSteel);
        }
        break;
    }
}

// Fits the hats to the head Figure has already painted, a circle of radius 16 around (64, 46).
// Moving or resizing that head means adjusting the coordinates here too.
void DrawHat(const Pen& pen, Hat hat, Color c)
{
    switch (hat)
    {
    case Hat::Straw:
        pen.Ellipse({64, 36}, {26, 6}, c);
        pen.Ellipse({64, 30}, {13, 9}, c);
        pen.Line({52, 33}, {76, 33}, 2, Darker(c));
        break;
    case Hat::Helmet:
        pen.Arc({64, 44}, 19, 0, -90, 90, c);
        pen.RoundRect({44, 40, 40, 6}, 2, Darker(c, 0.2f));
        pen.Line({64, 42}, {64, 52}, 4, Darker(c, 0.2f));
        break;
    case Hat::Pointed:
        pen.Fill({{46, 36}, {82, 36}, {70, 4}}, c);
        // Painted after the cone so that the brim covers the cone's straight lower edge at y 36.
        pen.Ellipse({64, 37}, {22, 5}, Darker(c, 0.2f));
        break;
    case Hat::Hood:
        // The ring shares the head's centre, and its inner radius of 15 lies just inside the
        // head's 16, so the cloth overlaps the edge of the face without a gap and leaves the eyes
        // clear.
        pen.Arc({64, 46}, 21, 15, -100, 100, c);
        pen.Fill({{56, 27}, {72, 27}, {64, 16}}, c);
        break;
    case Hat::Leaves:
        for (int i = 0; i < 5; ++i)
        {
            // Angles count from straight up, hence sine for x and minus cosine for y. The five
            // leaves stand at -60, -30, 0, 30 and 60 degrees: the first is centred near (51,
            // 32.5), the middle one at (64, 25).
            float a = (-60 + i * 30) * kDegToRad;
            pen.Ellipse({64 + std::sin(a) * 15, 40 - std::cos(a) * 15}, {6, 8}, c);
        }
        break;
    case Hat::Bandana:
        pen.Arc({64, 44}, 17, 0, -90, 90, c);
        pen.Fill({{78, 38}, {92, 32}, {90, 44}}, c);
        break;
    case Hat::Horned:
        pen.Arc({64, 44}, 18, 0, -90, 90, c);
        pen.Fill({{48, 36}, {36, 16}, {52, 30}}, Color::Hex(0xf0e6cc));
        pen.Fill({{80, 36}, {92, 16}, {76, 30}}, Color::Hex(0xf0e6cc));
        break;
    case Hat::Tricorn:
        pen.Fill({{40, 38}, {88, 38}, {78, 22}, {64, 28}, {50, 22}}, c);
        pen.Circle({64, 31}, 4, Color::White());
        break;
    case Hat::Cap:
        pen.Arc({64, 40}, 16, 0, -90, 90, c);
        pen.RoundRect({64, 36, 22, 5}, 2, Darker(c, 0.2f));
        break;
    case Hat::Plumed:
        pen.Arc({64, 44}, 19, 0, -90, 90, c);
        pen.RoundRect({46, 40, 36, 6}, 2, Darker(c, 0.25f));
        pen.Ellipse({64, 16}, {6, 13}, kRuby);
        break;
    case Hat::Goggles:
        pen.RoundRect({46, 36, 36, 6}, 2, c);
        pen.Circle({56, 38}, 6, Color::Hex(0x9ad8f0));
        pen.Circle({72, 38}, 6, Color::Hex(0x9ad8f0));
        break;
    case Hat::Lamp:
        pen.Arc({64, 42}, 18, 0, -90, 90, c);
        pen.RoundRect({58, 28, 12, 8}, 2, Color::Hex(0xfff3a0));
        break;
    case Hat::Flat:
        pen.Ellipse({64, 36}, {22, 5}, c);
        pen.RoundRect({52, 26, 24, 10}, 3, c);
        break;
    case Hat::Feathers:
        for (int i = 0; i < 3; ++i)
            pen.Ellipse({float(54 + i * 10), 22}, {4, 12}, i == 1 ? kGold : c);
        // The feathers reach down to y 34 (22 + 12), so the band from 32 to 38 must come after
        // them to hide their lower ends.
        pen.RoundRect({48, 32, 32, 6}, 2, Color::Hex(0x7a4a2a));
        break;
    case Hat::Beret:
        pen.Ellipse({62, 32}, {18, 7}, c);
        pen.Circle({68, 25}, 3, Darker(c));
        break;
    case Hat::Bare:
        // Wild hair and a fierce brow band.
        for (int i = 0; i < 5; ++i)
            pen.Fill({{48.0f + i * 8, 36}, {52.0f + i * 8, 20}, {56.0f + i * 8, 36}}, c);
        pen.RoundRect({47, 36, 34, 4}, 2, Color::Hex(0x3a3a3a));
        break;
    }
}

// Paints one figure from back to front; the order of the calls is the layering. The caller has to
// pass a size that matches the scale, since the bitmap is not enlarged here.
Bitmap Figure(const Look& look, int size, Vec2 origin, float scale, bool boss)
{
    Bitmap bitmap(size, size);
    Painter painter(bitmap);
    Pen pen(painter, origin, scale);
    if (boss)
    {
        // A banner on a pole behind the boss, in the class colour.
        pen.Line({30, 14}, {30, 112}, 3, kWood);
        pen.Fill({{30, 16}, {10, 20}, {14, 34}, {10, 48}, {30, 44}}, look.tunic);
        pen.Fill(Emblem::Star({21, 32}, 6, 2.5f, 5), kGold);
    }
    // Boots go before the tunic, whose lower edge at y 100 overlaps their tops at 94, so the legs
    // seem to come out from under it.
    pen.RoundRect({52, 94, 10, 20}, 4, kBoot);
    pen.RoundRect({66, 94, 10, 20}, 4, kBoot);
    pen.RoundRect({44, 58, 40, 42}, 12, look.tunic);
    pen.RoundRect({44, 84, 40, 6}, 2, Darker(look.tunic, 0.45f)); // belt
    pen.Circle({64, 46}, 16, kSkin);
    pen.Circle({58, 47}, 2.2f, kFigureInk);
    pen.Circle({70, 47}, 2.2f, kFigureInk);
    DrawHat(pen, look.hat, look.hatColor);
    DrawWeapon(pen, look.weapon);
    // The hands follow the weapon so that the right one closes over the grip; painted earlier, it
    // would vanish behind the shaft.
    pen.Circle({40, 78}, 6, kSkin);
    pen.Circle({90, 78}, 6, kSkin);
    if (boss)
        pen.Fill(Emblem::Crown({64, 8}, {34, 18}, 3), kGold);
    // Runs once everything is painted, so a single line surrounds body, hat and weapon together.
    // The shadow must come after it: it then falls from the outlined shape, and the outline does
    // not trace the shadow.
    Outline(bitmap, kOutline * scale, kFigureInk);
    DropShadow(bitmap, {0, 2.5f * scale}, 2.0f, kShadow);
    return bitmap;
}

// Returns the picture stored under key, calling make only on a miss. The picture is made before
// anything is inserted, so a make that throws leaves no empty entry behind. Entries are not
// removed, and callers with the same key share one picture.
PictureRef Cached(std::map<int, PictureRef>& cache, int key, PictureRef (*make)(int))
{
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, make(key)).first;
    return it->second;
}

// Undoes the key packed by EnemyPicture: with 22 classes, key 8 is the ordinary Pirate and key 30
// the boss Pirate, as 30 is at least 22 and 30 % 22 is 8.
PictureRef MakeEnemyPicture(int key)
{
    const bool boss = key >= EnemyBase::kEnemyClassCount;
    const Look& look = kLooks[size_t(key % EnemyBase::kEnemyClassCount)];
    // A boss is drawn twice as tall, with its crown above the head.
    const int size = boss ? 2 * kEnemyPixels : kEnemyPixels;
    // The callback may run after this function has returned. look refers into the static kLooks
    // table and stays valid, while size and boss are locals and are therefore captured by value.
    return MakeDeferredPicture(
        size, size,
        [&look, size, boss] {
            return Figure(look, size, boss ? Vec2{0, 8} : Vec2{0, 2}, boss ? 2.0f : 1.0f, boss);
        },
        kPixelsPerUnit);
}

// The blank shape shared by both health bar pictures, so that fill and back match in size and
// corners.
Bitmap Bar(Color fill)
{
    // Whole-number arithmetic from left to right: 128 * 8 / 10 gives 102 px, about 0.8 of a unit.
    // Writing 8 / 10 first would give 0.
    constexpr int w = kEnemyPixels * 8 / 10, h = 13;
    Bitmap bitmap(w, h);
    Painter painter(bitmap);
    painter.FillRoundRect({0, 0, float(w), float(h)}, 4, fill);
    return bitmap;
}

// Takes the resistance as an int because Cached works with int keys. Unlike the figures, icons are
// painted at once, on the first request.
PictureRef MakeIcon(int key)
{
    using Reg = EnemyBase::RegistryTypes;
    Bitmap bitmap(64, 64);
    Painter p(bitmap);
    const Vec2 c{32, 32};
    switch (Reg(key))
    {
    case Reg::Burn:
        // The gradient runs from y 8 to 56, 24 either side of the centre at 32, which matches the
        // flame's height of 48: yellow at the tip, red at the base.
        p.FillPolygon(Emblem::Flame(c, {40, 48}),
                      Paint::Linear({32, 8}, {32, 56}, Color::Hex(0xffd04a), Color::Hex(0xe8452a)));
        break;
    case Reg::Darkness:
        p.FillPolygon(Emblem::Crescent(c, 22, 10, 60), Color::Hex(0x8a5ad8));
        break;
    case Reg::Water:
        p.FillPolygon(Emblem::Teardrop(c, {34, 46}), Color::Hex(0x3aa0f0));
        p.FillCircle({26, 38}, 4, Color::Hex(0xc8ecff));
        break;
    case Reg::Physics:
        p.FillPolygon(Emblem::Shield(c, {40, 46}), Color::Hex(0xb8c0cc));
        p.Line({32, 18}, {32, 46}, 4, Color::Hex(0x6a7484));
        break;
    case Reg::Poison:
        p.FillCircle({26, 40}, 13, Color::Hex(0x6ad84a));
        p.FillCircle({42, 28}, 9, Color::Hex(0x8ae86a));
        p.FillCircle({30, 16}, 5, Color::Hex(0xaaf08a));
        break;
    case Reg::None:
        break;
    }
    // Shared by all the icons, so a new case only paints its shape and gets the same ink edge.
    Outline(bitmap, 2.5f, kFigureInk);
    return MakePicture(std::move(bitmap), kPixelsPerUnit);
}
} // namespace

// Bosses take the keys from kEnemyClassCount upwards, so both forms of a class fit in one map
// without clashing. MakeEnemyPicture relies on exactly this packing.
PictureRef EnemyPicture(EnemyBase::EnemyClasses cls, bool boss)
{
    // Separate from the map in ResistanceIcon, because both count their keys from the same low
    // numbers and a shared map would mix icons with enemies.
    static std::map<int, PictureRef> cache;
    return Cached(cache, int(cls) + (boss ? EnemyBase::kEnemyClassCount : 0), MakeEnemyPicture);
}

// The red layer that shows wherever the fill has shrunk away. Only this one gets the ink outline,
// so the frame keeps its width while the fill is scaled.
PictureRef HpBarBackPicture()
{
    static PictureRef picture = []
    {
        Bitmap b = Bar(Color::Hex(0xc8333a));
        Outline(b, 2, kFigureInk);
        return MakePicture(std::move(b), kPixelsPerUnit);
    }();
    return picture;
}

PictureRef HpBarFillPicture()
{
    // The pivot {0, 0.5} holds the left edge in place when EnemyBase::SetHpBarValue sets the x
    // scale: at 250 of 1000 health the scale is 0.25, and about 25 of the 102 px remain, at the
    // left. A centred pivot would shrink the bar from both ends.
    static PictureRef picture = MakePicture(Bar(Color::Hex(0x5cd26f)), kPixelsPerUnit, {0, 0.5f});
    return picture;
}

PictureRef ResistanceIcon(EnemyBase::RegistryTypes type)
{
    // Answered before the cache, so callers get null and can tell that there is no icon; MakeIcon
    // would hand back a picture with nothing painted on it.
    if (type == EnemyBase::RegistryTypes::None)
        return nullptr;
    static std::map<int, PictureRef> cache;
    return Cached(cache, int(type), MakeIcon);
}

PictureRef IcePicture()
{
    static PictureRef picture = []
    {
        Bitmap b(144, 144);
        Painter p(b);
        // A six-sided block of radius 62 in the middle of 144 px leaves 10 px around it, enough
        // for the 3 px edge stroke.
        Contour block = Emblem::RegularPolygon({72, 72}, 62, 6, 30);
        // Both ends of the gradient have an alpha below 1, so the enemy stays visible through the
        // ice; opaque colours would hide it.
        p.FillPolygon(block, Paint::Linear({20, 10}, {124, 134}, Color::Hex(0xdff6ff, 0.75f),
                                           Color::Hex(0x7cc8f0, 0.55f)));
        p.StrokePolygon(block, 3, Color::Hex(0xf4fcff, 0.9f));
        p.Line({40, 44}, {62, 30}, 4, Color::Hex(0xffffff, 0.8f));
        p.Line({92, 110}, {106, 96}, 3, Color::Hex(0xffffff, 0.6f));
        return MakePicture(std::move(b), kPixelsPerUnit);
    }();
    return picture;
}
