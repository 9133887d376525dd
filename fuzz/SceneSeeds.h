#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

/// Scene files of every kind of record that the engine builds, each with its name: lights of each type, cameras of
/// each kind, billboards; materials with values of each kind, meshes in each layout, skins, morphs and a modular
/// skin, with tracks of each kind in named clips, events and segments; both generations of particle systems with
/// each kind of force. Throws where the writer refuses one.
std::vector<std::pair<std::string, std::vector<std::byte>>> handBuiltScenes();
