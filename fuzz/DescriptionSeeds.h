#pragma once

#include <string>
#include <utility>
#include <vector>

/// Scene description files laid out by hand, each with its name: the elements in every place and form the reader
/// meets (empty, unknown, out of place, nested past the bound), a camera over a terrain and rows of meshes in each
/// culling mode, lights of each type, meshes named by file, every animator with ways that end and textures to show,
/// rotations in both forms and a camera that looks along its up vector.
std::vector<std::pair<std::string, std::string>> handLaidSceneDescriptions();
