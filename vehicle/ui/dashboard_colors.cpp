/*
 * Writes one shared colour to the listed images every frame, taking it from the sliders when all
 * three are set.
 */
#include "vehicle/ui/dashboard_colors.h"

#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

using namespace engine;

void TROVA_GVM_DashboardColors::Start() {
  if (huds.empty()) {
    SetEnabled(false);
    return;
  }
  // Seeds the sliders first; otherwise Update would overwrite hudColor with whatever they held.
  if (HasSliders()) {
    hudColor_R->SetValue(hudColor.r);
    hudColor_G->SetValue(hudColor.g);
    hudColor_B->SetValue(hudColor.b);
  }
}

void TROVA_GVM_DashboardColors::Update() {
  if (HasSliders()) hudColor = Color{hudColor_R->value(), hudColor_G->value(), hudColor_B->value(), 1};
  for (const Handle<ui::Image>& h : huds) {
    ui::Image* image = h;
    if (!image) continue;
    image->color = Color{hudColor.r, hudColor.g, hudColor.b, image->color.a};
  }
}
