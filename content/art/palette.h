#pragma once
// The one palette every generated piece draws from, so buses, traffic, road and scenery read as
// one world: saturated paints on the vehicles, muted greys and greens around them, warm lamps.
// Colours are written as 8-bit sRGB values the way an artist picks them.
#include "engine/core/math/color.h"

namespace content::art::palette {

using engine::Color;

// Vehicle paints. Each bus has its own paint so the garage can repaint one without the others.
inline constexpr Color kCityBusRed = Color::FromBytes(206, 44, 38);
inline constexpr Color kCoachWhite = Color::FromBytes(236, 238, 240);
inline constexpr Color kSchoolYellow = Color::FromBytes(247, 181, 0);
inline constexpr Color kDeckerRed = Color::FromBytes(190, 24, 32);
inline constexpr Color kVanWhite = Color::FromBytes(228, 230, 226);
inline constexpr Color kTruckBlue = Color::FromBytes(34, 86, 164);
inline constexpr Color kBombOrange = Color::FromBytes(240, 112, 22);

// Liveries: a second colour for stripes and bands.
inline constexpr Color kAccentWhite = Color::FromBytes(244, 244, 240);
inline constexpr Color kAccentBlue = Color::FromBytes(24, 92, 178);
inline constexpr Color kAccentBlack = Color::FromBytes(28, 28, 30);
inline constexpr Color kAccentYellow = Color::FromBytes(255, 206, 40);
inline constexpr Color kAccentCream = Color::FromBytes(238, 226, 190);
inline constexpr Color kAccentTeal = Color::FromBytes(0, 150, 150);
inline constexpr Color kCargoBoxWhite = Color::FromBytes(240, 240, 236);

// The five liveries a bus can wear on its bands (livery index 0..4): blue, cyan, green, red,
// yellow.
inline constexpr Color kLiveries[] = {
    Color::FromBytes(24, 92, 178),   // blue
    Color::FromBytes(0, 176, 206),   // cyan
    Color::FromBytes(46, 150, 74),   // green
    Color::FromBytes(206, 36, 40),   // red
    Color::FromBytes(255, 200, 30),  // yellow
};
inline constexpr int kLiveryCount = 5;

// The racing motorbike and its rider.
inline constexpr Color kMotorbikeBlue = Color::FromBytes(22, 104, 214);
inline constexpr Color kRiderSuit = Color::FromBytes(36, 38, 44);
inline constexpr Color kRiderHelmet = Color::FromBytes(250, 206, 30);

// Traffic paints, in the order the colour variants are numbered.
inline constexpr Color kCarPaints[] = {
    Color::FromBytes(200, 36, 40),    // red
    Color::FromBytes(32, 96, 196),    // blue
    Color::FromBytes(236, 236, 232),  // white
    Color::FromBytes(40, 42, 46),     // black
    Color::FromBytes(168, 172, 178),  // silver
    Color::FromBytes(46, 132, 74),    // green
};
inline constexpr const char* kCarPaintNames[] = {"Red", "Blue", "White", "Black", "Silver", "Green"};
inline constexpr int kCarPaintCount = 6;
inline constexpr Color kTaxiYellow = Color::FromBytes(250, 196, 20);

// Shared vehicle materials.
inline constexpr Color kTrim = Color::FromBytes(34, 36, 40);      // bumpers, skirts, pillars
inline constexpr Color kChrome = Color::FromBytes(200, 204, 212);
inline constexpr Color kGlass = Color::FromBytes(22, 34, 46);      // dark tinted glass
inline constexpr Color kRubber = Color::FromBytes(26, 26, 28);
inline constexpr Color kWheelDark = Color::FromBytes(14, 14, 16);  // seen between spokes
inline constexpr Color kRimSteel = Color::FromBytes(196, 198, 200);
inline constexpr Color kRimSilver = Color::FromBytes(214, 218, 224);
inline constexpr Color kRimGunmetal = Color::FromBytes(84, 88, 96);
inline constexpr Color kRimGold = Color::FromBytes(206, 160, 62);
inline constexpr Color kRimBlack = Color::FromBytes(30, 30, 32);
inline constexpr Color kRimWhite = Color::FromBytes(240, 240, 240);

// Lamps: the colour of the lit glass. Emission strengths live with the materials.
inline constexpr Color kLampHead = Color::FromBytes(255, 246, 220);
inline constexpr Color kLampBrake = Color::FromBytes(255, 30, 20);
inline constexpr Color kLampReverse = Color::FromBytes(245, 245, 245);
inline constexpr Color kLampIndicator = Color::FromBytes(255, 150, 20);
inline constexpr Color kSirenRed = Color::FromBytes(255, 20, 30);
inline constexpr Color kSirenBlue = Color::FromBytes(30, 80, 255);
inline constexpr Color kBombDisplay = Color::FromBytes(255, 40, 30);
inline constexpr Color kDynamite = Color::FromBytes(178, 32, 28);

// Road.
inline constexpr Color kAsphalt = Color::FromBytes(62, 64, 68);
inline constexpr Color kShoulder = Color::FromBytes(84, 84, 86);
inline constexpr Color kLaneWhite = Color::FromBytes(236, 236, 228);
inline constexpr Color kLaneYellow = Color::FromBytes(244, 196, 48);
inline constexpr Color kConcrete = Color::FromBytes(178, 176, 168);
inline constexpr Color kGuardRail = Color::FromBytes(170, 176, 182);
inline constexpr Color kLampPost = Color::FromBytes(120, 126, 132);
inline constexpr Color kLampGlow = Color::FromBytes(255, 214, 150);
inline constexpr Color kKerbRed = Color::FromBytes(214, 34, 34);
inline constexpr Color kKerbWhite = Color::FromBytes(240, 240, 240);

// Landscape.
inline constexpr Color kGrass = Color::FromBytes(84, 128, 62);
inline constexpr Color kGrassDry = Color::FromBytes(150, 160, 82);
inline constexpr Color kGravel = Color::FromBytes(150, 140, 120);
inline constexpr Color kSand = Color::FromBytes(214, 186, 130);
inline constexpr Color kHillLow = Color::FromBytes(78, 122, 58);
inline constexpr Color kHillHigh = Color::FromBytes(124, 136, 80);
inline constexpr Color kRock = Color::FromBytes(130, 124, 116);
inline constexpr Color kFoliage[] = {
    Color::FromBytes(52, 120, 52),
    Color::FromBytes(78, 140, 48),
    Color::FromBytes(36, 96, 60),
};
inline constexpr Color kBark = Color::FromBytes(104, 72, 46);
inline constexpr Color kFacades[] = {
    Color::FromBytes(214, 196, 170),  // sandstone
    Color::FromBytes(176, 186, 196),  // blue-grey concrete
    Color::FromBytes(196, 120, 92),   // brick
    Color::FromBytes(232, 228, 218),  // white render
};
inline constexpr Color kRoof = Color::FromBytes(92, 92, 96);
inline constexpr Color kWindowDark = Color::FromBytes(40, 58, 80);
inline constexpr Color kWindowLit = Color::FromBytes(255, 222, 160);

// Weather: the road and land as rain and snow leave them.
inline constexpr Color kAsphaltWet = Color::FromBytes(38, 40, 44);   // darker, and glossy
inline constexpr Color kShoulderWet = Color::FromBytes(56, 57, 60);
inline constexpr Color kGrassWet = Color::FromBytes(62, 100, 48);
inline constexpr Color kSnow = Color::FromBytes(236, 240, 246);
inline constexpr Color kSnowShade = Color::FromBytes(206, 212, 222);   // trodden snow, gravel under snow
inline constexpr Color kAsphaltSnow = Color::FromBytes(150, 154, 162); // packed snow and slush on the lanes
inline constexpr Color kTyreTrack = Color::FromBytes(72, 74, 80);      // where the tyres wore through to the road
// Lamps' light on a wet road, as bright as it is drawn (added to the road's colour).
inline constexpr Color kLampReflection = Color::FromBytes(191, 142, 82);
inline constexpr Color kTailReflection = Color::FromBytes(217, 34, 20);
inline constexpr Color kHeadReflection = Color::FromBytes(115, 108, 94);

// Sky, for whoever clears the screen (the renderer draws the gradient).
inline constexpr Color kSkyTop = Color::FromBytes(78, 140, 214);
inline constexpr Color kSkyHorizon = Color::FromBytes(192, 218, 238);
inline constexpr Color kSun = Color::FromBytes(255, 244, 226);

// Showroom.
inline constexpr Color kTurntable = Color::FromBytes(58, 60, 66);
inline constexpr Color kTurntableRing = Color::FromBytes(255, 170, 40);
inline constexpr Color kShowroomFloor = Color::FromBytes(120, 124, 130);

// The garage of the main menu: a dark workshop lit from its ceiling, the studio's orange on its
// stripes and tool chests.
inline constexpr Color kGarageFloor = Color::FromBytes(74, 78, 86);
inline constexpr Color kGarageWall = Color::FromBytes(46, 52, 64);
inline constexpr Color kGaragePanel = Color::FromBytes(62, 70, 86);
inline constexpr Color kGarageLight = Color::FromBytes(235, 240, 255);
inline constexpr Color kGarageStripe = Color::FromBytes(247, 170, 30);
inline constexpr Color kGarageChest = Color::FromBytes(200, 46, 36);
inline constexpr Color kGarageSteel = Color::FromBytes(150, 156, 166);
inline constexpr Color kGarageDoor = Color::FromBytes(92, 100, 112);

}  // namespace content::art::palette
