#pragma once

#include <string>
#include <utility>
#include <vector>

/// Image files laid out by hand from their formats, each with its name: BMP of every depth, with palettes, runs and
/// channel masks; DDS of each compression, uncompressed layouts, mipmaps, a cube map and a volume; PVR of every pixel
/// type, twiddled, with mipmaps, cube faces, slices and the prefixed form; both kinds of ATC; TGA raw and in runs.
std::vector<std::pair<std::string, std::string>> handLaidImages();
