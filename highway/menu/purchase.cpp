/*
 * Moves coins in and out of the stored balance, saving once after the grant has run; Own only sets
 * its key and leaves the saving to its caller.
 */
#include "highway/menu/purchase.h"

#include "engine/prefs/player_prefs.h"
#include "player_data/coins.h"
#include "player_data/pref_keys.h"

using engine::PlayerPrefs;

namespace purchase {

bool CanAfford(int price) { return price >= 0 && PlayerPrefs::GetInt(PrefKeys::Currency) >= price; }

bool Buy(int price, const std::function<void()>& grant) {
  if (!coins::Spend(price)) return false;
  if (grant) grant();
  PlayerPrefs::Save();
  return true;
}

void Credit(int amount) {
  coins::Earn(amount);
  PlayerPrefs::Save();
}

void Own(std::string_view key) { PlayerPrefs::SetInt(key, 1); }

}  // namespace purchase
