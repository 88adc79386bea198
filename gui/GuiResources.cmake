# Resources of the gui library made at build time: the English translation (lrelease) and the
# interface font, Roboto Regular and Bold from Debian's fonts-roboto-unhinted (Apache-2.0, see
# /usr/share/doc/fonts-roboto-unhinted/copyright), embedded as :/fonts/ and never committed.
find_program(QORVA_LRELEASE NAMES lrelease lrelease-qt5 HINTS /usr/lib/qt5/bin REQUIRED)
set(QORVA_ROBOTO_DIR /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF CACHE PATH "Folder of Roboto-Regular.ttf")
foreach(face Regular Bold)
  if(NOT EXISTS ${QORVA_ROBOTO_DIR}/Roboto-${face}.ttf)
    message(FATAL_ERROR "Roboto-${face}.ttf not found in ${QORVA_ROBOTO_DIR}: install fonts-roboto-unhinted")
  endif()
endforeach()

set(QORVA_GUI_QM ${CMAKE_CURRENT_BINARY_DIR}/gui_en.qm)
add_custom_command(OUTPUT ${QORVA_GUI_QM}
  COMMAND ${QORVA_LRELEASE} -silent ${CMAKE_CURRENT_SOURCE_DIR}/translations/gui_en.ts -qm ${QORVA_GUI_QM}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/translations/gui_en.ts
  VERBATIM)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/resources/generated.qrc.in ${CMAKE_CURRENT_BINARY_DIR}/gui_generated.qrc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/gui_generated.qrc PROPERTIES SKIP_AUTORCC ON)
qt5_add_resources(QORVA_GUI_GENERATED_RESOURCES ${CMAKE_CURRENT_BINARY_DIR}/gui_generated.qrc
  OPTIONS -name gui_generated)
set_source_files_properties(${QORVA_GUI_GENERATED_RESOURCES} PROPERTIES OBJECT_DEPENDS ${QORVA_GUI_QM})
