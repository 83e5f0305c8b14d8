#include "highway/menu/purchase.h"

#include <cstdint>
#include <limits>

#include "engine/prefs/player_prefs.h"
#include "player_data/pref_keys.h"

using engine::PlayerPrefs;

namespace purchase {

bool CanAfford(int price) { return price >= 0 && PlayerPrefs::GetInt(PrefKeys::Currency) >= price; }

bool Buy(int price, const std::function<void()>& grant) {
  if (!CanAfford(price)) return false;
  const int balance = PlayerPrefs::GetInt(PrefKeys::Currency);
  if (grant) grant();
  PlayerPrefs::SetInt(PrefKeys::Currency, balance - price);
  PlayerPrefs::Save();
  return true;
}

void Credit(int coins) {
  const int64_t sum = static_cast<int64_t>(PlayerPrefs::GetInt(PrefKeys::Currency)) + coins;
  const int64_t held = sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : (sum < 0 ? 0 : sum);
  PlayerPrefs::SetInt(PrefKeys::Currency, static_cast<int32_t>(held));
  PlayerPrefs::Save();
}

void Own(std::string_view key) { PlayerPrefs::SetInt(key, 1); }

}  // namespace purchase
