#pragma once
// Tells the player, on screen, that progress is not being saved (a read-only or full disk, a save
// file another program holds): a strip across the top that stays for a while each time saving
// stops working, and goes when it works again. Its text is one of the report's texts
// ("SaveNotice"), so a headless run shows it too.
namespace content {

// Once per engine, as the save is opened: the notice lives in the persistent scene.
void InstallSaveNotice();

}  // namespace content
