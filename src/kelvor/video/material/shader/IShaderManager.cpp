/*
 * Implements the registry of a driver's shaders and their loading and saving as XML attribute
 * files. init must come first, because saving and loading reach the file system through the driver
 * and use the folders set there. Shaders built from files are read into text and passed to the
 * createShader overload of the concrete manager. That overload and loadShader both depend on
 * addShader to claim the name and assign the id.
 */
#include "kelvor/video/material/shader/IShaderManager.h"

#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/CXMLAttributesWriter.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <string_view>

namespace kelvor::video {
namespace {

constexpr std::string_view ShaderFileExtension = ".shd";
constexpr std::size_t MaxPathLength = 249;

std::string readText(io::IReadFile& file) {
    // Reads from the file's current position to its end, so reading the same file a second time
    // would give no text.
    const std::vector<std::byte> bytes = file.readRemaining();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

IShaderManager::~IShaderManager() {
    for (const std::uint16_t id : m_shaders) {
        // A count of 1 is the collection's own reference. Those shaders die with m_shaders after
        // this body and still call onShaderDestroyed, so the driver must be able to take that
        // call.
        IShader& shader = *getShader(id);
        // Held by a renderer that outlives the driver.
        if (shader.getReferenceCount() > 1) shader.m_driver = nullptr;
    }
}

void IShaderManager::init(IVideoDriver* driver, bool addToSearchFolders) {
    m_driver = driver;
    // Without a file system the folder stays as it was, at first ".".
    if (const io::IFileSystem* files = driver->getFileSystem()) m_currentFolder = files->getWorkingDirectory();
    const bool isListed =
        std::find(m_searchFolders.begin(), m_searchFolders.end(), m_currentFolder) != m_searchFolders.end();
    if (addToSearchFolders && !isListed) m_searchFolders.push_back(m_currentFolder);
}

std::uint16_t IShaderManager::removeUnusedShaders() {
    return m_shaders.removeUnused();
}

void IShaderManager::clearDriverSpecificResources() {
    for (const std::uint16_t id : m_shaders) getShader(id)->releaseDriverSpecificResources();
}

boost::intrusive_ptr<IShader> IShaderManager::createShader(const char* name, io::IReadFile* vertexFile,
                                                           const char* vertexDefines, io::IReadFile* fragmentFile,
                                                           const char* fragmentDefines) {
    // The name is looked up before the files are checked, so a registered shader is returned even
    // when both files are null.
    if (const auto& existing = getShader(getShaderID(name))) return existing;
    if (!vertexFile || !fragmentFile) return nullptr;
    const std::string vertexSource = readText(*vertexFile);
    // One file may hold both stages. Its text is reused, as the first read has already consumed
    // it.
    const std::string fragmentSource = fragmentFile == vertexFile ? vertexSource : readText(*fragmentFile);
    return createShader(name, vertexSource.c_str(), vertexDefines, fragmentSource.c_str(), fragmentDefines);
}

bool IShaderManager::addShader(const boost::intrusive_ptr<IShader>& shader) {
    const std::uint16_t id = m_shaders.insert(shader->getName(), shader);
    if (id == InvalidShaderID) return false;
    // The collection decides the id, which replaces the one given at construction, such as the 0
    // of an empty null shader.
    shader->m_id = id;
    return true;
}

bool IShaderManager::serializeShader(const boost::intrusive_ptr<IShader>& shader, const char* name) {
    std::string path = m_currentFolder + '/' + name;
    // With the folder ".", both "water" and "water.shd" give "./water.shd".
    if (!path.ends_with(ShaderFileExtension)) path += ShaderFileExtension;
    // Checked before the file is created, so a null shader leaves no empty file behind.
    if (!shader || path.size() > MaxPathLength) return false;

    io::IFileSystem& files = *m_driver->getFileSystem();
    const auto file = files.createAndWriteFile(path.c_str());
    if (!file) return false;
    const auto attributes = files.createEmptyAttributes(m_driver);
    shader->serializeAttributes(attributes.get());
    return io::CXMLAttributesWriter(files.createXMLWriter(file.get()), true).write(attributes.get());
}

bool IShaderManager::loadShader(const char* name) {
    if (!std::string_view(name).ends_with(ShaderFileExtension)) return false;
    io::IFileSystem& files = *m_driver->getFileSystem();
    boost::intrusive_ptr<io::IReadFile> file;
    for (const std::string& folder : m_searchFolders) {
        const std::string path = folder + '/' + name;
        // A folder of 240 characters and a name of 8 give 249 with the slash and still pass; one
        // more character and the folder is skipped.
        if (path.size() <= MaxPathLength && files.existFile(path)) file = files.createAndOpenFile(path.c_str());
    }
    if (!file) return false;

    const auto attributes = files.createEmptyAttributes(m_driver);
    if (!io::CXMLAttributesReader(files.createXMLReader(file.get())).read(attributes.get())) return false;
    const auto shader = createEmptyShader(name);
    shader->deserializeAttributes(attributes.get());
    // Registration has to follow deserialization, which replaces the shader's name with the stored
    // one. If that name is taken, the shader is dropped.
    return addShader(shader);
}

}  // namespace kelvor::video
