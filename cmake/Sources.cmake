# Source layout.
#  - tv3_model: the display-free library (wxBase at most, no windows, no GL): every .cpp
#    directly inside the model folders below.
#  - tv3_gui: windows, panels, dialogs and GL views: every .cpp in widgets/, app/, view/
#    and in a gui/ sub-folder of any model folder.
#  - Sources named *.variant.cpp differ between the two programs: they are compiled once
#    with TV3_WITH_HDF5=1 (tessevar3-hdf5) and once with TV3_WITH_HDF5=0 (tessevar3). The
#    libraries never call into them: a variant installs what it adds (the HDF5 library's
#    side of the reader) before main runs, so tv3_model links on its own. A variant in a
#    model folder links with the display-free library alone (tv3_variant_*); one in a
#    window folder (widgets/, app/, view/, a gui/ sub-folder) with the GUI library
#    (tv3_gui_variant_*, the HDF5 panel).
#  - app/ProgramMain.cpp is the entry point compiled into each program.
# New files are picked up by the globs; re-run cmake (done automatically on build).

# In layer order, bottom first (README "Layout", scripts/check-layers.sh).
set(TV3_MODEL_DIRS core params data viewmodel scene render filters scripting dataio pov project)
set(TV3_GUI_DIRS widgets app view)

set(TV3_MODEL_SOURCES "")
set(TV3_VARIANT_SOURCES "")
foreach(dir IN LISTS TV3_MODEL_DIRS)
  file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
  list(APPEND TV3_MODEL_SOURCES ${found})
endforeach()
set(TV3_GUI_VARIANT_SOURCES "")
foreach(dir IN LISTS TV3_MODEL_DIRS)
  file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.variant.cpp")
  list(APPEND TV3_VARIANT_SOURCES ${found})
  file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/gui/*.variant.cpp")
  list(APPEND TV3_GUI_VARIANT_SOURCES ${found})
endforeach()
foreach(dir IN LISTS TV3_GUI_DIRS)
  file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.variant.cpp")
  list(APPEND TV3_GUI_VARIANT_SOURCES ${found})
endforeach()
if(TV3_VARIANT_SOURCES)
  list(REMOVE_ITEM TV3_MODEL_SOURCES ${TV3_VARIANT_SOURCES})
endif()

# Warnings that catch real faults; not -Werror, so a newer compiler never breaks a user's build.
add_library(tv3_warnings INTERFACE)
target_compile_options(tv3_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)

add_library(tv3_model STATIC ${TV3_MODEL_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
target_include_directories(tv3_model PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(tv3_model PUBLIC tv3_wxbase tv3_lua ZLIB::ZLIB PkgConfig::LIBDEFLATE Fontconfig::Fontconfig Threads::Threads PRIVATE tv3_warnings)
tv3_unity(tv3_model)
if(TV3_PCH)
  target_precompile_headers(tv3_model PRIVATE <string> <vector> <map> <memory> <algorithm> <cstdio>)
endif()

# The display-free library links on its own: every member pulled in, nothing unresolved.
add_executable(tv3_model_links "${PROJECT_SOURCE_DIR}/cmake/ModelLinks.cpp")
target_link_libraries(tv3_model_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tv3_model>")

# The HDF5 library's side of the HDF5 reader and the title: one OBJECT library per program
# variant.
foreach(variant IN ITEMS plain hdf5)
  set(lib tv3_variant_${variant})
  add_library(${lib} OBJECT ${TV3_VARIANT_SOURCES})
  target_link_libraries(${lib} PUBLIC tv3_model PRIVATE tv3_warnings)
  if(variant STREQUAL "hdf5")
    target_compile_definitions(${lib} PUBLIC TV3_WITH_HDF5=1)
    target_link_libraries(${lib} PUBLIC hdf5::hdf5 hdf5::hdf5_cpp)
  else()
    target_compile_definitions(${lib} PUBLIC TV3_WITH_HDF5=0)
  endif()
endforeach()

# The HDF5 reader lists a file's tree in this small program next to the executables, so a
# file that crashes the HDF5 library cannot take the reading program with it.
add_executable(tessevar3-hdf5-list "${PROJECT_SOURCE_DIR}/data/hdf5list/ListerMain.cpp")
target_link_libraries(tessevar3-hdf5-list PRIVATE tv3_variant_hdf5 tv3_warnings)

# Resource folders are copied next to the executables on every build.
set(TV3_RESOURCE_DIRS GL ICONS Texture Resource locale)
add_custom_target(tv3_resources ALL)
foreach(res IN LISTS TV3_RESOURCE_DIRS)
  add_custom_command(TARGET tv3_resources POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TV3_BIN_DIR}/${res}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/${res}" "${TV3_BIN_DIR}/${res}")
endforeach()

if(TV3_BUILD_GUI)
  set(TV3_GUI_SOURCES "")
  foreach(dir IN LISTS TV3_GUI_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND TV3_GUI_SOURCES ${found})
  endforeach()
  foreach(dir IN LISTS TV3_MODEL_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/gui/*.cpp")
    list(APPEND TV3_GUI_SOURCES ${found})
  endforeach()
  list(REMOVE_ITEM TV3_GUI_SOURCES "${PROJECT_SOURCE_DIR}/app/ProgramMain.cpp")
  if(TV3_GUI_VARIANT_SOURCES)
    list(REMOVE_ITEM TV3_GUI_SOURCES ${TV3_GUI_VARIANT_SOURCES})
  endif()

  # X11: the Abort button's poll reads the toolkit's unread events (widgets/AbortButtonPoll).
  find_package(X11 REQUIRED)
  add_library(tv3_gui STATIC ${TV3_GUI_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  target_link_libraries(tv3_gui
    PUBLIC tv3_model tv3_wxgui OpenGL::GL OpenGL::GLX OpenGL::GLU GLUT::GLUT OpenEXR::OpenEXR
    PRIVATE tv3_warnings X11::X11)
  target_compile_definitions(tv3_gui PUBLIC GL_GLEXT_PROTOTYPES)
  tv3_unity(tv3_gui)
  if(TV3_PCH)
    target_precompile_headers(tv3_gui PRIVATE <wx/wx.h>)
  endif()
  add_dependencies(tv3_gui tv3_resources)

  # The window side of each program variant (the HDF5 panel). Object files are linked only
  # into the target that names an object library, so a program names both of its variants.
  foreach(variant IN ITEMS plain hdf5)
    set(lib tv3_gui_variant_${variant})
    add_library(${lib} OBJECT ${TV3_GUI_VARIANT_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    target_link_libraries(${lib} PUBLIC tv3_gui tv3_variant_${variant} PRIVATE tv3_warnings)
  endforeach()

  if(EXISTS "${PROJECT_SOURCE_DIR}/app/ProgramMain.cpp")
    foreach(variant IN ITEMS plain hdf5)
      if(variant STREQUAL "hdf5")
        set(program tessevar3-hdf5)
      else()
        set(program tessevar3)
      endif()
      add_executable(${program} "${PROJECT_SOURCE_DIR}/app/ProgramMain.cpp")
      target_link_libraries(${program} PRIVATE tv3_gui tv3_gui_variant_${variant} tv3_variant_${variant} tv3_warnings)
    endforeach()
    add_dependencies(tessevar3-hdf5 tessevar3-hdf5-list)
  endif()
endif()
