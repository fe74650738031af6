# The site and group dialogs: their text rules as portable code, the dialogs in the component,
# and their templates and pictures in the component's resources (and in their tests').
target_sources(autologin_store PRIVATE entry_text.cpp)

if(WIN32)
  target_sources(autologin_win PRIVATE
    entry_dialog_base_win.cpp
    site_dialog_base_win.cpp
    add_url_dlg_win.cpp
    modify_url_dlg_win.cpp
    modify_group_dlg_win.cpp
    get_group_name_dlg_win.cpp
    ${CMAKE_SOURCE_DIR}/container/dialog_colors_win.cpp)
  target_link_libraries(autologin_win PUBLIC ZoUtil KelvaraCommon)
  target_sources(KelvaraComp PRIVATE res/entry_dialogs.rc)
endif()

if(WIN32)
  # A look at each dialog over demo data (tests/autologin/entry_dialogs_screenshots.sh).
  add_executable(EntryDialogsPreview WIN32 entry_dialogs_preview_win.cpp res/entry_dialogs.rc)
  target_link_libraries(EntryDialogsPreview PRIVATE autologin_win)
endif()
