# The component's pictures (skins and tree images, drawn by tools/art/make_component_art.sh) as
# resources of KelvaraComp.dll. KELVARA_COMPONENT_ART_RC names the resource file for test programs
# that draw the component's skins from their own executable; whoever compiles it also gives it
# KELVARA_COMPONENT_ART_FILES as OBJECT_DEPENDS, since the resource compiler's inputs are not
# scanned and a changed picture would otherwise leave the old one built in.
set(art_names
  CLOSE_MAIN CLOSE_BTNFAVORITY_DOWN CLOSE_BTNRESTORE_DOWN CLOSE_BTNHIDE_DOWN
  OPEN_FULLBODY OPEN_BTNFAVORITY_DOWN OPEN_BTNCOLLAPSE_DOWN OPEN_BTNHIDE_DOWN
  OPEN_NEWFAVORITY OPEN_NEWFAVORITY_DOWN OPEN_NEWGROUP OPEN_NEWGROUP_DOWN OPEN_MIDDLESPLITVBAR)
set(art_bitmaps 22010 22012 22013 22019 22020 22021 22022 22023 22024)
set(art_files "")
foreach(name IN LISTS art_names)
  list(APPEND art_files ${CMAKE_CURRENT_SOURCE_DIR}/res/images/${name}.gif)
endforeach()
foreach(id IN LISTS art_bitmaps)
  list(APPEND art_files ${CMAKE_CURRENT_SOURCE_DIR}/res/tree/${id}.bmp)
endforeach()
set(KELVARA_COMPONENT_ART_RC ${CMAKE_CURRENT_SOURCE_DIR}/res/component_art.rc CACHE INTERNAL "the component's pictures")
set(KELVARA_COMPONENT_ART_FILES "${art_files}" CACHE INTERNAL "the files component_art.rc builds in")
set_source_files_properties(${KELVARA_COMPONENT_ART_RC} PROPERTIES OBJECT_DEPENDS "${art_files}")
target_sources(KelvaraComp PRIVATE ${KELVARA_COMPONENT_ART_RC})
