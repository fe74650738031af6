# Tests of the site tree: its window-free rules natively; the control itself under Wine in a small
# host window that answers its actions from a table.
kelvara_add_test(autologin_site_tree_rules_test SOURCES site_tree_rules_test.cpp LIBS autologin_store)
