#pragma once

/// Puts the running game's answers behind the world's objects (WorldServices): the application's services, the game
/// state, the scripts, the quests, the trophies, the texts and the sound. Called once, at global loading.
void InstallGameWorldServices();
