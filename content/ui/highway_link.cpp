// The display's view of the highway run: the player handler's figures and spawn event, and the
// run controller's mode.
#include <memory>

#include "content/ui/dashboard.h"
#include "highway/gameplay_handler.h"
#include "highway/player_handler.h"
#include "vehicle/ui/highway_link.h"

namespace content {

namespace {

// Adapts the highway run to the interface the vehicle display reads, so the display needs none of
// the run's types. Spawn events pass through as plain components, which the display can hand back
// to Read for a copy of the current figures.
class HighwayLink final : public TROVA_GVM_HighwayLink {
 public:
  int SubscribeSpawned(const engine::Object* owner, std::function<void(engine::Component*)> fn) override {
    // The wrapper turns the handler pointer into the base pointer the callback expects. The
    // returned id is what UnsubscribeSpawned needs.
    return TROVA_ZR_PlayerHandler::OnPlayerSpawned.Add(owner, [fn = std::move(fn)](TROVA_ZR_PlayerHandler* p) { fn(p); });
  }
  void UnsubscribeSpawned(int id) override { TROVA_ZR_PlayerHandler::OnPlayerSpawned.Remove(id); }
  bool Read(const engine::Component& player, TROVA_GVM_HighwayFigures& out) const override {
    const auto* p = dynamic_cast<const TROVA_ZR_PlayerHandler*>(&player);
    // For any other component, out stays untouched.
    if (!p) return false;
    out.score = p->score;
    out.speed = p->speed;
    out.distance = p->distance;
    out.highSpeedCurrent = p->highSpeedCurrent;
    out.oppositeDirectionCurrent = p->opposideDirectionCurrent;
    out.timeLeft = p->timeLeft;
    out.combo = p->combo;
    out.bombTriggered = p->bombTriggered;
    out.bombHealth = p->bombHealth;
    return true;
  }
  Mode mode() const override {
    const TROVA_ZR_GamePlayHandler* run = TROVA_ZR_GamePlayHandler::Instance();
    // Modes are matched by number, so both enums must keep the same order. With no run, OneWay is
    // reported.
    return run ? static_cast<Mode>(static_cast<int>(run->mode)) : Mode::OneWay;
  }
};

}  // namespace

void InstallHighwayLink() {
  // A repeated call keeps the link already in place; an empty slot or another kind of link is
  // replaced.
  if (!dynamic_cast<HighwayLink*>(TROVA_GVM_HighwayLink::installed())) TROVA_GVM_HighwayLink::Install(std::make_shared<HighwayLink>());
}

}  // namespace content
