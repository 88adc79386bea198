# The workspace's English catalogue (lrelease), embedded where the application loads the product's
# translations (:/translate/Translations/hushwright_<language>.qm).
find_program(QORVA_LRELEASE NAMES lrelease lrelease-qt5 HINTS /usr/lib/qt5/bin REQUIRED)
set(QORVA_WORKSPACE_QM ${CMAKE_CURRENT_BINARY_DIR}/hushwright_en.qm)
add_custom_command(OUTPUT ${QORVA_WORKSPACE_QM}
  COMMAND ${QORVA_LRELEASE} -silent ${CMAKE_CURRENT_SOURCE_DIR}/translations/hushwright_en.ts -qm ${QORVA_WORKSPACE_QM}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/translations/hushwright_en.ts
  VERBATIM)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/workspace_translations.qrc CONTENT
"<RCC>\n  <qresource prefix=\"/translate/Translations\">\n    <file alias=\"hushwright_en.qm\">${QORVA_WORKSPACE_QM}</file>\n  </qresource>\n</RCC>\n")
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/workspace_translations.qrc PROPERTIES SKIP_AUTORCC ON)
qt5_add_resources(QORVA_WORKSPACE_RESOURCES ${CMAKE_CURRENT_BINARY_DIR}/workspace_translations.qrc
  OPTIONS -name workspace_translations)
set_source_files_properties(${QORVA_WORKSPACE_RESOURCES} PROPERTIES OBJECT_DEPENDS ${QORVA_WORKSPACE_QM})
