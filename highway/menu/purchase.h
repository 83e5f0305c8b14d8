#pragma once
// How the menu and the garage take and give coins: the coin helpers' spending pattern
// (player_data/coins.h: allowed when the price is not negative and the freshly read balance
// covers it, never below zero), then what it buys is written and the store saves once, so the
// coins and what they bought reach the disk together or not at all.
#include <functional>
#include <string_view>

namespace purchase {

// True when the balance covers `price` (and the price is not negative).
bool CanAfford(int price);
// Charges `price` and writes what it buys (`grant`, may be empty), then saves. False, and nothing
// written, when the balance does not cover it.
bool Buy(int price, const std::function<void()>& grant = {});
// Adds `amount` (a refund) and saves; the balance saturates at its range.
void Credit(int amount);
// Writes an item's key = 1 (the garage's ownership keys).
void Own(std::string_view key);

}  // namespace purchase
