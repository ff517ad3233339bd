# Third-party libraries, wrapped in targets so the rest of the build names only targets.

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
# libdeflate (Debian libdeflate-dev) ships a pkg-config file only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(Fontconfig REQUIRED)
find_package(Lua 5.3 EXACT REQUIRED)
add_library(tv3_lua INTERFACE)
target_include_directories(tv3_lua SYSTEM INTERFACE ${LUA_INCLUDE_DIR})
target_link_libraries(tv3_lua INTERFACE ${LUA_LIBRARIES})

# wxBase for the display-free library; FindwxWidgets gives variables only, so each
# component set is captured in an INTERFACE target before the next search.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
add_library(tv3_wxbase INTERFACE)
target_include_directories(tv3_wxbase SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_options(tv3_wxbase INTERFACE ${wxWidgets_CXX_FLAGS})
target_compile_definitions(tv3_wxbase INTERFACE ${wxWidgets_DEFINITIONS})
target_link_libraries(tv3_wxbase INTERFACE ${wxWidgets_LIBRARIES})

if(TV3_BUILD_GUI)
  unset(wxWidgets_LIBRARIES)
  unset(wxWidgets_INCLUDE_DIRS)
  unset(wxWidgets_CXX_FLAGS)
  unset(wxWidgets_DEFINITIONS)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS richtext html xml gl core base)
  add_library(tv3_wxgui INTERFACE)
  target_include_directories(tv3_wxgui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_options(tv3_wxgui INTERFACE ${wxWidgets_CXX_FLAGS})
  target_compile_definitions(tv3_wxgui INTERFACE ${wxWidgets_DEFINITIONS})
  target_link_libraries(tv3_wxgui INTERFACE ${wxWidgets_LIBRARIES})

  find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
  find_package(GLUT REQUIRED)
  find_package(OpenEXR 3.1 CONFIG REQUIRED)
endif()

find_package(HDF5 1.10 REQUIRED COMPONENTS C CXX)
