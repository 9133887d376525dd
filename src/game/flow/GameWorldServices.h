#pragma once

/// Puts the running game's answers behind the questions of the world's objects and the characters (WorldPorts.h,
/// CharacterPorts.h), the items (ItemPorts.h) and the party's records (BattleRecords.h): the game state, the scripts,
/// the quests, the trophies, the screens and the sound. Called once, at global loading.
void InstallGameWorldServices();
/// The world's and the characters' questions have their neutral answers again, as before global loading.
void ForgetGameWorldServices();
