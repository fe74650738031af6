# Tests of the site tree: its window-free rules natively; the control itself under Wine in a small
# host window that answers its actions from a table.
kelvara_add_test(autologin_site_tree_rules_test SOURCES site_tree_rules_test.cpp LIBS autologin_store)

if(WIN32)
  # The tree's pictures come from the component's resources, here linked into the test program.
  # Its drags move the real cursor and draw their picture on the screen itself, outside any window:
  # tests reading the screen take turns with it (kelvara_session).
  kelvara_add_test(autologin_site_tree_test
    SOURCES site_tree_fixture_win.cpp site_tree_test_win.cpp ${KELVARA_COMPONENT_ART_RC}
    LIBS autologin_win ZoUtil kelvara_test_win
    PROPERTIES RESOURCE_LOCK kelvara_session)
endif()

if(WIN32)
  # SiteTreePreview.exe: the tree as the component shows it, for screenshots; not installed.
  add_executable(SiteTreePreview WIN32 site_tree_preview_win.cpp ${KELVARA_COMPONENT_ART_RC})
  target_link_libraries(SiteTreePreview PRIVATE autologin_win)
endif()
