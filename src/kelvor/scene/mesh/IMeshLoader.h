#pragma once

#include "kelvor/scene/mesh/IAnimatedMesh.h"

namespace kelvor::io {
class IReadFile;
}

namespace kelvor::scene {

/// Reads one mesh file format for CSceneManager::getMesh.
class IMeshLoader : public IReferenceCounted {
public:
    /// The name is the file's whole name, in lower case.
    virtual bool isALoadableFileExtension(const char* fileName) const = 0;
    /// Null passes the file on to the next loader.
    virtual boost::intrusive_ptr<IAnimatedMesh> createMesh(io::IReadFile* file) = 0;
};

}  // namespace kelvor::scene
