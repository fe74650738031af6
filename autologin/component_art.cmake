# The component's pictures (skins and tree images, drawn by tools/art/make_component_art.sh) as
# resources of KelvaraComp.dll. KELVARA_COMPONENT_ART_RC names the resource file for test programs
# that draw the component's skins from their own executable.
set(KELVARA_COMPONENT_ART_RC ${CMAKE_CURRENT_SOURCE_DIR}/res/component_art.rc CACHE INTERNAL "the component's pictures")
target_sources(KelvaraComp PRIVATE ${KELVARA_COMPONENT_ART_RC})
