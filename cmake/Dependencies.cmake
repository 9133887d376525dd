# The installed libraries that the project calls; packages.txt names their Debian packages.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)   # Threads::Threads
find_package(Boost REQUIRED)     # Boost::headers
find_package(ZLIB REQUIRED)      # ZLIB::ZLIB
find_package(PNG REQUIRED)       # PNG::PNG
find_package(JPEG REQUIRED)      # JPEG::JPEG
find_package(Freetype REQUIRED)  # Freetype::Freetype
find_package(LibLZMA REQUIRED)   # LibLZMA::LibLZMA
find_package(GTest REQUIRED)     # GTest::gtest, GTest::gmock
find_package(benchmark REQUIRED) # benchmark::benchmark

# Each of these is the target PkgConfig::<first argument>.
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(Lua REQUIRED IMPORTED_TARGET lua5.1-c++)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(TinyXML REQUIRED IMPORTED_TARGET tinyxml)

find_library(MPCDEC_LIBRARY mpcdec REQUIRED)
add_library(Musepack::Decoder UNKNOWN IMPORTED)
set_target_properties(Musepack::Decoder PROPERTIES IMPORTED_LOCATION ${MPCDEC_LIBRARY})

find_package(Java REQUIRED COMPONENTS Development)
find_package(JNI REQUIRED COMPONENTS JVM) # JNI::JNI (the headers), JNI::JVM
