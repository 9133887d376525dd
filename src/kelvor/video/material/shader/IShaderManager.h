#pragma once

#include "kelvor/core/SIDedCollection.h"
#include "kelvor/video/material/shader/IShader.h"

#include <string>
#include <vector>

namespace kelvor::io {
class IReadFile;
}

namespace kelvor::video {

/// A driver's shaders, by name and by id. Owned by the driver.
class IShaderManager {
public:
    using ShaderCollection = core::detail::SIDedCollection<boost::intrusive_ptr<IShader>>;

    /// How far a driver's regeneration of the shaders has come, after a lost context.
    struct SIterator {
        std::uint32_t position = 0;
    };

    IShaderManager() = default;
    IShaderManager(const IShaderManager&) = delete;
    IShaderManager& operator=(const IShaderManager&) = delete;
    virtual ~IShaderManager();

    /// Shaders are saved into the working directory; with the flag they are also searched there.
    virtual void init(IVideoDriver* driver, bool addToSearchFolders);
    /// Removes the shaders that nothing else holds, and says how many.
    virtual std::uint16_t removeUnusedShaders();
    virtual void clearDriverSpecificResources();
    /// An unregistered shader for `loadShader` to read into.
    virtual boost::intrusive_ptr<IShader> createEmptyShader(const char* name) = 0;

    /// The registered shader of that name, or else a new one from these texts. Null when it does not build.
    virtual boost::intrusive_ptr<IShader> createShader(const char* name, const char* vertexSource,
                                                       const char* vertexDefines, const char* fragmentSource,
                                                       const char* fragmentDefines) = 0;
    /// The same with the sources in files. Null when a file is null.
    boost::intrusive_ptr<IShader> createShader(const char* name, io::IReadFile* vertexFile, const char* vertexDefines,
                                               io::IReadFile* fragmentFile, const char* fragmentDefines);

    /// InvalidShaderID and null when there is none.
    std::uint16_t getShaderID(const char* name) const { return name ? m_shaders.getId(name) : InvalidShaderID; }
    const boost::intrusive_ptr<IShader>& getShader(std::uint16_t id) const { return m_shaders.get(id); }
    const ShaderCollection& getShaders() const { return m_shaders; }

    /// Writes the shader's description to "<name>.shd". False when the file cannot be created.
    bool serializeShader(const boost::intrusive_ptr<IShader>& shader, const char* name);
    /// Registers the shader that a ".shd" file describes, under the name stored in it. The last search folder that
    /// has the file wins. False when there is no such file, or the name is taken.
    bool loadShader(const char* name);

protected:
    IVideoDriver* getDriver() const { return m_driver; }
    /// The id to construct the next shader with; InvalidShaderID when all are in use.
    std::uint16_t getNextShaderID() const { return m_shaders.getNextId(); }
    /// False when the shader's name is taken or the ids have run out.
    bool addShader(const boost::intrusive_ptr<IShader>& shader);

private:
    ShaderCollection m_shaders;
    IVideoDriver* m_driver = nullptr;
    std::vector<std::string> m_searchFolders;
    std::string m_currentFolder = ".";
};

}  // namespace kelvor::video
