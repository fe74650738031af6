# The site tree of the component window: its window-free rules in autologin_store (so that they
# build natively for the tests), the control itself in autologin_win.
target_sources(autologin_store PRIVATE site_tree_rules.cpp)
