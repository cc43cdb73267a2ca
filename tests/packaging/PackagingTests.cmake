# The installed layout and the files for the desktop: each checked with the Debian tool made for it
# (desktop-file-validate, appstreamcli, man), plus a staging install of this build tree.
set(QV_CHECK_PKG ${CMAKE_CURRENT_LIST_DIR}/check.sh)
set(QV_DIST_BIN ${PROJECT_BINARY_DIR}/dist)

add_test(NAME packaging_desktop COMMAND ${QV_CHECK_PKG} desktop ${PROJECT_SOURCE_DIR}/dist/${QV_APP_ID}.desktop ${QV_APP_ID})
add_test(NAME packaging_metainfo
         COMMAND ${QV_CHECK_PKG} metainfo ${QV_DIST_BIN}/${QV_APP_ID}.metainfo.xml ${QV_APP_ID} ${PROJECT_VERSION})

# Each man page renders without a warning and names every command and option its program's usage
# text names.
foreach(row "quarnivelte.6|$<TARGET_FILE:quarnivelte>|--help"
            "qsynth.1|$<TARGET_FILE:qsynth>|"
            "qvcheck.1|$<TARGET_FILE:qvcheck>|--help")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 page)
  list(GET row 1 program)
  list(GET row 2 args)
  add_test(NAME packaging_man_${page} COMMAND ${QV_CHECK_PKG} man ${PROJECT_SOURCE_DIR}/man/${page})
  add_test(NAME packaging_usage_${page} COMMAND ${QV_CHECK_PKG} usage ${PROJECT_SOURCE_DIR}/man/${page} ${program} ${args})
endforeach()

foreach(size IN LISTS QV_ICON_SIZES)
  add_test(NAME packaging_icon_${size}
           COMMAND ${QV_CHECK_PKG} png ${QV_DIST_BIN}/icons/hicolor/${size}x${size}/apps/${QV_APP_ID}.png ${size})
endforeach()

# Installs this build tree (it must be built) into a temporary DESTDIR with the prefix /usr, as the
# Debian package does, and checks what lands where; the installed programs run on the installed data.
add_test(NAME packaging_install
         COMMAND ${QV_CHECK_PKG} install ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${QV_APP_ID} ${PROJECT_VERSION})
set_tests_properties(packaging_install PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null")
