#pragma once
// The highway's game templates: traffic cars ("Traffic/<art car>") and road pieces
// ("Highway/Road_60", "Highway/Road_60_Trees", "Highway/Road_30"), art with their colliders,
// trigger volumes and components.
#include <string>
#include <vector>

namespace content {

// Traffic template names, in pool order (every shape, several paints, the taxi).
const std::vector<std::string>& TrafficTemplateNames();
void RegisterHighwayTemplates();

}  // namespace content
