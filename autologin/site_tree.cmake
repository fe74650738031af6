# The site tree of the component window: its window-free rules in autologin_store (so that they
# build natively for the tests), the control itself in autologin_win.
target_sources(autologin_store PRIVATE site_tree_rules.cpp)

if(WIN32)
  target_sources(autologin_win PRIVATE site_tree_win.cpp site_tree_items_win.cpp site_tree_fill_win.cpp site_tree_input_win.cpp site_tree_paint_win.cpp)
  target_link_libraries(autologin_win PUBLIC KelvaraCommon comctl32)
endif()
