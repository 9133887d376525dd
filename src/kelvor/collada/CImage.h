#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/core/IReferenceCounted.h"

#include <boost/intrusive_ptr.hpp>

namespace kelvor::video {
class ITexture;
}

namespace kelvor::collada {

struct SImage;

/// An image record of a scene and the texture that it names, which the load fetched. Keeps the file loaded.
class CImage : public IReferenceCounted {
public:
    CImage(const CColladaDatabase& database, SImage* record) : m_database(database), m_record(record) {}

    SImage* getRecord() const { return m_record; }
    const char* getId() const;
    /// Null when the texture could not be loaded.
    video::ITexture* getTexture() const;

private:
    CColladaDatabase m_database;
    SImage* m_record;
};

}  // namespace kelvor::collada
