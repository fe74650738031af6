# KelvaraContainer.exe: start-up, the main dialog, the option manager and the settings dialog.
# The command line and option rules are portable (container_logic) and run natively in the tests.
add_library(container_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/start_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_logic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sign_in_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/component_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_edges.cpp)
target_include_directories(container_logic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(container_logic PUBLIC Zoksmp kelvara_common_text fw_text)
# The resident registration number check: ZoUtil's on Windows, its pure part natively.
if(WIN32)
  target_link_libraries(container_logic PUBLIC ZoUtil)
else()
  target_link_libraries(container_logic PUBLIC zoutil_text)
endif()

if(WIN32)
  # Everything but the entry point, so tests can host the dialogs in their own process.
  add_library(container_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/about_dlg_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/after_dialog_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container_commands_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container_components_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container_dlg_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container_options_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container_tray_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialog_colors_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/login_dlg_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/login_steps_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/regist_dlg_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/option_dlg_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/option_manager_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/web_page_win.cpp)
  target_link_libraries(container_ui PUBLIC container_logic clientsocket Zoksmp ZoUtil KelvaraCommon fw_win shell32 ole32)

  # The pictures of the dialogs, in the Images folder beside the programs.
  set(CONTAINER_IMAGES ${CMAKE_CURRENT_LIST_DIR}/res/images/Login.gif)
  add_custom_target(container_images
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/Images
    COMMAND ${CMAKE_COMMAND} -E copy ${CONTAINER_IMAGES} ${CMAKE_BINARY_DIR}/bin/Images
    VERBATIM)
  add_dependencies(container_ui container_images)
  install(FILES ${CONTAINER_IMAGES} DESTINATION Images)

  add_executable(KelvaraContainer WIN32
    ${CMAKE_CURRENT_LIST_DIR}/container_main_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container.rc)
  target_link_libraries(KelvaraContainer PRIVATE container_ui)
  kelvara_deliverable(KelvaraContainer)
endif()

if(WIN32)
  # A look at the settings dialog on screen; not installed.
  add_executable(OptionPreview WIN32
    ${CMAKE_CURRENT_LIST_DIR}/option_preview_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container.rc)
  target_link_libraries(OptionPreview PRIVATE container_ui)
  # A look at the sign-in and registration dialogs on screen; not installed.
  add_executable(SignInPreview WIN32
    ${CMAKE_CURRENT_LIST_DIR}/sign_in_preview_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container.rc)
  target_link_libraries(SignInPreview PRIVATE container_ui)
  # Sign-in time against the stand-in service (bench/container/run_sign_in_bench.sh).
  add_executable(sign_in_bench ${CMAKE_SOURCE_DIR}/bench/container/sign_in_bench_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/container.rc)
  target_link_libraries(sign_in_bench PRIVATE container_ui)
  # Enters the demo account into the running container's sign-in dialog for the main job.
  add_executable(SignInTypist WIN32 ${CMAKE_CURRENT_LIST_DIR}/sign_in_typist_win.cpp)
  target_include_directories(SignInTypist PRIVATE ${CMAKE_SOURCE_DIR})
endif()
