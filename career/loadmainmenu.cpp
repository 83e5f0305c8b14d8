/*
 * Waits three seconds, then loads scene 1; Invoke names the method by string, which must match the
 * entry in methods().
 */
#include "career/loadmainmenu.h"

#include "engine/core/engine.h"

using namespace engine;

const MethodTable* TROVA_loadmainmenu::methods() const {
  static const MethodTable t = MethodTable().Message("loadingmainmenu", &TROVA_loadmainmenu::loadingmainmenu);
  return &t;
}

void TROVA_loadmainmenu::Start() { Invoke("loadingmainmenu", 3); }

void TROVA_loadmainmenu::loadingmainmenu() { SceneManager::LoadScene(1); }
