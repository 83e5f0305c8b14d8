// The key registry: per-vehicle keys, level and best-time keys, and the first-start defaults.
#include <gtest/gtest.h>

#include <set>

#include "engine/prefs/player_prefs.h"
#include "player_data/first_start.h"
#include "player_data/player_prefs_x.h"
#include "player_data/pref_keys.h"
#include "tests/engine/prefs/prefs_test_util.h"
#include "tests/support/harness.h"

using engine::PlayerPrefs;

TEST(PrefKeysRegistry, HelpersBuildTheGamesKeyNames) {
  // The spawned name, with its "(Clone)" ending, is what the per-vehicle helpers below take, so
  // the ending is part of each key they build.
  const std::string bus = PrefKeys::SpawnedName("PlayerCar1");
  struct Row {
    std::string got;
    const char* want;
  };
  // Stored keys are found again only by exact spelling, so the irregular forms matter: FrontCamber
  // has an underscore where Owned has none, and level numbers are padded to two digits (1 gives
  // Level01) while BestTime keeps the level's name as given, space included. An index past the
  // end, such as BestScore(4) or Livery(7), gives an empty key.
  for (const Row& r : {
           Row{bus, "PlayerCar1(Clone)"},
           Row{PrefKeys::Vehicle(bus, VehicleSuffix::Owned), "PlayerCar1(Clone)Owned"},
           Row{PrefKeys::OwnedColor(bus, "Magenta"), "PlayerCar1(Clone)OwnedColorMagenta"},
           Row{PrefKeys::OwnedWheel(bus, 12), "PlayerCar1(Clone)OwnedWheel12"},
           Row{PrefKeys::Vehicle(bus, VehicleSuffix::FrontCamber), "PlayerCar1(Clone)_FrontCamber"},
           Row{PrefKeys::Vehicle(bus, VehicleSuffix::ExhaustFlame), "PlayerCar1(Clone)ExhaustFlame"},
           Row{PrefKeys::Level(1), "Level01"},
           Row{PrefKeys::Level(PrefKeys::LevelCount), "Level20"},
           Row{PrefKeys::LevelBest(7), "Level07Best"},
           Row{PrefKeys::BestTime("Level 3"), "BestTimeLevel 3"},
           Row{PrefKeys::BestTimeFloat("Level 3"), "BestTimeFloatLevel 3"},
           Row{std::string(PrefKeys::BestScore(2)), "bestScoreTimeAttack"},
           Row{std::string(PrefKeys::BestScore(4)), ""},
           Row{std::string(PrefKeys::Livery(0)), "x"},
           Row{std::string(PrefKeys::Livery(6)), "d"},
           Row{std::string(PrefKeys::Livery(7)), ""},
           Row{std::string(PrefKeys::NpcLaps(3)), "NPC3"},
           Row{std::string(PrefKeys::MusicOnOff), "MusicON/OFF"},
       }) {
    EXPECT_EQ(r.got, r.want);
  }
}

TEST(PrefKeysRegistry, NoTwoBusesOrModificationsShareAKey) {
  const std::vector<std::string_view> suffixes = {
      VehicleSuffix::Owned, VehicleSuffix::SelectedWheel, VehicleSuffix::SpeedLevel, VehicleSuffix::HandlingLevel,
      VehicleSuffix::BrakeLevel, VehicleSuffix::BodyColor, VehicleSuffix::Siren, VehicleSuffix::SirenAttached,
      VehicleSuffix::NOS, VehicleSuffix::Turbo, VehicleSuffix::FrontCamber, VehicleSuffix::DrivetrainMode,
      VehicleSuffix::ABS, VehicleSuffix::RevLimiter, VehicleSuffix::HeadlightsColor, VehicleSuffix::WheelsSmokeColor};
  std::set<std::string> keys;
  // Counts every insertion, while the set keeps equal keys once, so a single clash leaves the set
  // smaller than this count. Each bus adds 16 suffix keys, one for each paint colour and 12 for
  // wheels.
  size_t made = 0;
  for (const char* t : {"PlayerCar1", "PlayerCar2", "PlayerCar7", "BombedBus"}) {
    const std::string bus = PrefKeys::SpawnedName(t);
    for (std::string_view s : suffixes) keys.insert(PrefKeys::Vehicle(bus, s)), ++made;
    for (std::string_view c : PrefKeys::PaintColourNames) keys.insert(PrefKeys::OwnedColor(bus, c)), ++made;
    // Wheels 10 and 11 matter here: their keys begin with the whole of wheel 1's key and must
    // still count as different.
    for (int w = 0; w < 12; ++w) keys.insert(PrefKeys::OwnedWheel(bus, w)), ++made;
  }
  EXPECT_EQ(keys.size(), made);
}

TEST(FirstStart, AFreshInstallGetsItsDefaultsOnceAndStoredValuesStay) {
  lrtest::Harness h;
  // InitialiseOnce returns true when it stored the default, so this pass also proves that no
  // default key had a value beforehand.
  for (const auto& d : PrefKeys::FirstStartDefaults()) EXPECT_TRUE(PrefKeys::InitialiseOnce(d.key)) << d.key;
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1000);
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefKeys::Privacy));
  // The fallback of -1 tells a stored 0 from a missing key, which would otherwise both read as 0.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Privacy, -1), 0);  // the notice shows
  EXPECT_TRUE(TROVA_PlayerPrefsX::GetBool(PrefKeys::MusicOnOff));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::ControllerType, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::MobileControlType), "Touch");
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::SelectedPlayerCarIndex), 0);  // never written: bus 0
  for (std::string_view k : PrefKeys::LiveryBus) EXPECT_EQ(PlayerPrefs::GetInt(k, -1), 0) << k;

  // A stored value, a stored 0 included, is never overwritten.
  ASSERT_TRUE(PlayerPrefs::SetInt(PrefKeys::Currency, 0));
  ASSERT_TRUE(PlayerPrefs::SetInt(PrefKeys::sinmul, 1));
  ASSERT_TRUE(PlayerPrefs::SetInt(PrefKeys::LiveryBus[2], 4));
  // The second pass must report false for each key, both those just changed and those still
  // holding their default.
  for (const auto& d : PrefKeys::FirstStartDefaults()) EXPECT_FALSE(PrefKeys::InitialiseOnce(d.key)) << d.key;
  // A player who has spent everything has a stored 0, and must not be given the 1000 again at the
  // next start.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency, -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::sinmul), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::LiveryBus[2]), 4);
  // Without a value from the caller, a key outside the default list has nothing to store and is
  // refused.
  EXPECT_FALSE(PrefKeys::InitialiseOnce("NotADefault"));
  EXPECT_TRUE(PrefKeys::InitialiseOnce(PrefKeys::MotionBlur, 1));  // defaults that come from an asset
  EXPECT_FALSE(PrefKeys::InitialiseOnce(PrefKeys::MotionBlur, 0));
}

TEST(FirstStart, ADamagedSaveStartsOverAsAFreshInstall) {
  // Declared before the harness, so it is destroyed after it: the directory object outlives the
  // engine whose preferences use a file in it.
  prefstest::ScratchDir dir;
  const auto path = dir / "prefs.db";
  prefstest::WriteFile(path, "half a save");
  lrtest::Harness h;
  // Capturing starts before the store is opened, so the one line expected for the damaged file is
  // caught.
  engine::LogCapture cap;
  // Replaces the harness's preferences with a store on the damaged file; the PlayerPrefs calls
  // below then work on that store.
  engine::InstallPrefs(h.engine, engine::PrefsStore::Open(path));
  EXPECT_EQ(cap.lines().size(), 1u);
  for (const auto& d : PrefKeys::FirstStartDefaults()) PrefKeys::InitialiseOnce(d.key);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::Currency), 1000);
  ASSERT_TRUE(PlayerPrefs::Save());
  // Opens the file a second time, so the value comes from what Save wrote to disk and not from the
  // installed store's memory.
  EXPECT_EQ(engine::PrefsStore::Open(path)->values().at("Currency"), engine::PrefValue(int32_t{1000}));
  // The damaged file must survive under a new name, exactly once, even after Save has written a
  // good prefs.db.
  EXPECT_EQ(prefstest::FilesWith(dir.path(), "prefs.db.corrupt-").size(), 1u);
}
