#pragma once

#include <boost/intrusive_ptr.hpp>
#include <memory>
#include <string>

namespace kelvor::collada {
class CColladaFactory;
}

namespace kelvor::video {

class CMaterialRenderer;
class IVideoDriver;

/// A scene file, kept open while its effects are built.
class IEffectFile {
public:
    virtual ~IEffectFile() = default;

    /// Builds and registers the renderer of an effect, unless it exists. Null when the file has no such effect.
    virtual boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver& driver, const char* name) = 0;
};

/// How materials reach scene files, which a higher layer reads.
class IEffectLibrary {
public:
    virtual ~IEffectLibrary() = default;

    /// Null when the file cannot be loaded for this driver. A null factory means the default one.
    virtual std::unique_ptr<IEffectFile> open(IVideoDriver* driver, const char* path,
                                              collada::CColladaFactory* factory) = 0;
    /// The first scene file loaded for this driver that has this effect; empty when none has.
    virtual std::string findEffectFile(IVideoDriver* driver, const char* effectName) const = 0;
};

/// Not owned. While it is null, no scene file can be opened.
inline IEffectLibrary* EffectLibrary = nullptr;

}  // namespace kelvor::video
