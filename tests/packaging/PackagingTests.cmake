# The installed layout and the files for the desktop: each checked with the Debian tool made for it
# (desktop-file-validate, appstreamcli, man), plus a staging install of this build tree.
set(QV_CHECK_PKG ${CMAKE_CURRENT_LIST_DIR}/check.sh)
set(QV_DIST_BIN ${PROJECT_BINARY_DIR}/dist)

add_test(NAME packaging_desktop COMMAND ${QV_CHECK_PKG} desktop ${PROJECT_SOURCE_DIR}/dist/${QV_APP_ID}.desktop ${QV_APP_ID})
add_test(NAME packaging_metainfo
         COMMAND ${QV_CHECK_PKG} metainfo ${QV_DIST_BIN}/${QV_APP_ID}.metainfo.xml ${QV_APP_ID} ${PROJECT_VERSION})

# Each man page renders without a warning and names every command and option its program's usage
# text (its --help) names. Each program answers --help and --version on standard output with status
# 0, and takes an unknown option for a usage error (stderr, status 2).
foreach(row "quarnivelte.6|quarnivelte" "qsynth.1|qsynth" "qvcheck.1|qvcheck")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 page)
  list(GET row 1 program)
  add_test(NAME packaging_man_${page} COMMAND ${QV_CHECK_PKG} man ${PROJECT_SOURCE_DIR}/man/${page})
  add_test(NAME packaging_usage_${page}
           COMMAND ${QV_CHECK_PKG} usage ${PROJECT_SOURCE_DIR}/man/${page} $<TARGET_FILE:${program}> --help)
  add_test(NAME packaging_options_${program}
           COMMAND ${QV_CHECK_PKG} options $<TARGET_FILE:${program}> ${program} ${PROJECT_VERSION})
endforeach()

# The package's changelog has an entry for this version, dated the day of its release.
add_test(NAME packaging_changelog
         COMMAND ${QV_CHECK_PKG} changelog ${PROJECT_SOURCE_DIR}/dist/changelog ${PROJECT_VERSION} ${QV_RELEASE_DATE})

foreach(size IN LISTS QV_ICON_SIZES)
  add_test(NAME packaging_icon_${size}
           COMMAND ${QV_CHECK_PKG} png ${QV_DIST_BIN}/icons/hicolor/${size}x${size}/apps/${QV_APP_ID}.png ${size})
endforeach()

# Installs this build tree (it must be built) into a temporary DESTDIR with the prefix /usr, as the
# Debian package does, and checks what lands where; the installed programs run on the installed data.
add_test(NAME packaging_install
         COMMAND ${QV_CHECK_PKG} install ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${QV_APP_ID} ${PROJECT_VERSION}
                 ${QV_GAME_BINDIR})
set_tests_properties(packaging_install PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null")

# The Debian package as tools/package.sh makes it (a Release build in build/package, reused from one
# run to the next): what lands where, the hardening of the programs, and lintian without an error or a
# warning. From scratch it builds the whole game: a high COST starts it first, so that its build runs
# beside the other tests instead of after them. Label "package": `ctest -LE package` leaves it out.
add_test(NAME packaging_deb COMMAND ${QV_CHECK_PKG} deb ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(packaging_deb PROPERTIES TIMEOUT 1800 COST 1000 LABELS package)
