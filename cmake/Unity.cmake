# Unity builds (-DTV3_UNITY=ON; CI builds this way): a target's sources are compiled in
# batches, so the toolkit's and the test framework's headers are parsed once a batch instead
# of once a file; on two cores that is most of the build's time. Off by default: an edit
# then recompiles one file, not its batch.
#
# A file stays out of the batches when
#  - it includes the X11 headers (directly or through GL/glx.h or wx/glcanvas.h): their
#    macros (None, Bool, Status, WhitePixel, CurrentTime, ...) break the files after it;
#  - its file-local names clash with those of another file of its target (listed below;
#    renaming one of the two takes it off the list).
set(TV3_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

set(TV3_UNITY_ALONE
  core/ShortcutTable.cpp          # kBlockBegin (Preference.cpp)
  data/SnapFrame.cpp              # NewZeroed (SnapData.cpp)
  render/GLAttribute.cpp          # EvaluatorMutex, EvaluatorSlot (ColorCurve.cpp)
  view/ShaderProgram.cpp          # Gl (ShaderCtrl.cpp)
  view/ShaderSelect.cpp           # Gl (ShaderCtrl.cpp)
  widgets/MultiInputItem.cpp      # PositionOf (MultiInputBase.cpp)
  params/gui/GraphEditorPanel.cpp # MakeToggle (ParamGroupGUI.cpp)
  tests/data/BinarySnapReaderTest.cpp
  tests/data/SnapFrameTest.cpp
  tests/data/ThreadFileReaderTest.cpp
  tests/data/SpecialFileTest.cpp
  tests/data/ParticleInfoTest.cpp
  tests/data/hdf5/HDF5MutationTest.cpp
)

function(tv3_unity target)
  if(NOT TV3_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TV3_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${src}")
    file(STRINGS "${src}" x11 REGEX "#include [<\"](X11/|GL/glx\\.h|wx/glcanvas\\.h)")
    if(x11 OR rel IN_LIST TV3_UNITY_ALONE)
      set_source_files_properties("${src}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
