#pragma once
// Traffic cars: hatchback, sedan, SUV, pickup and taxi, each (but the taxi) in every traffic
// paint. Same object layout as the buses (vehicle_kit.h) without the driver's fittings: a body,
// glass, head, brake and signal lamps and four wheels to spin for show.
#include <string>

#include "content/art/wheels.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace content::art {

enum class CarKind { Hatchback, Sedan, Suv, Pickup, Taxi };
inline constexpr CarKind kCarKinds[] = {CarKind::Hatchback, CarKind::Sedan, CarKind::Suv, CarKind::Pickup, CarKind::Taxi};

struct CarInfo {
  CarKind kind;
  const char* name;  // "Sedan"
  float length, width, height;  // metres, bumper to bumper, body side to side, ground to roof
  WheelSize wheel;
  float track;
  float frontAxle, rearAxle;  // z of the axle centres
};

const CarInfo& GetCarInfo(CarKind kind);
// How many paints a kind comes in (the taxi only in its own yellow).
int CarPaintCount(CarKind kind);
// "Art/Car_Sedan_Red", "Art/Car_Taxi".
std::string CarTemplateName(CarKind kind, int paint);
void BuildCar(engine::GameObject& root, CarKind kind, int paint);
engine::Template CarModel(CarKind kind, int paint);

}  // namespace content::art
